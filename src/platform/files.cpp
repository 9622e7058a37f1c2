#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

namespace {
const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder";
  if (S_ISFIFO(mode)) return "is a FIFO";
  if (S_ISCHR(mode)) return "is a character device";
  if (S_ISBLK(mode)) return "is a block device";
  if (S_ISSOCK(mode)) return "is a socket";
  return "is not a regular file";
}

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};
}  // namespace

ReadResult ReadRegularFile(const std::string& path, size_t maxBytes, std::string& out) {
  out.clear();
  if (path.find('\0') != std::string::npos) return {ReadStatus::Unreadable, "the path holds a NUL byte"};
  // O_NONBLOCK: opening a FIFO with no writer must not wait; it is refused below.
  Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (file.fd < 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return {ReadStatus::Missing, std::strerror(err)};
    return {ReadStatus::Unreadable, std::strerror(err)};
  }
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) return {ReadStatus::Unreadable, std::strerror(errno)};
  if (!S_ISREG(st.st_mode)) return {ReadStatus::NotRegular, KindOf(st.st_mode)};
  if (static_cast<unsigned long long>(st.st_size) > maxBytes)
    return {ReadStatus::TooLarge,
            "is " + std::to_string(st.st_size) + " bytes, more than the limit of " + std::to_string(maxBytes)};
  // A regular file never blocks; clear the flag anyway so reads behave plainly.
  ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
  std::string data;
  data.resize(static_cast<size_t>(st.st_size));
  size_t have = 0;
  // The file may grow between fstat and the read: read up to one byte past the
  // limit to notice, and never more.
  while (true) {
    if (have == data.size()) {
      if (data.size() > maxBytes) break;
      data.resize(std::min(maxBytes + 1, data.size() + 4096));
    }
    const ssize_t n = ::read(file.fd, data.data() + have, data.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      return {ReadStatus::Unreadable, std::strerror(errno)};
    }
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  if (have > maxBytes)
    return {ReadStatus::TooLarge, "is more than the limit of " + std::to_string(maxBytes) + " bytes"};
  data.resize(have);
  out = std::move(data);
  return {};
}

std::string ReplaceProblem(const std::string& path) {
  if (path.find('\0') != std::string::npos) return "the path holds a NUL byte";
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? "" : std::strerror(errno);
  if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
  if (!S_ISREG(st.st_mode)) return std::string("it ") + KindOf(st.st_mode);
  return "";
}

std::string WriteFileReplacing(const std::string& path, const std::string& data) {
  if (std::string why = ReplaceProblem(path); !why.empty()) return why;
  const std::string folder = std::filesystem::path(path).parent_path().string();
  std::string tmp = (folder.empty() ? std::string(".") : folder) + "/." +
                    std::filesystem::path(path).filename().string() + ".tmp.XXXXXX";
  // mkostemp creates with O_EXCL: a link planted under the name fails it.
  Fd file{::mkostemp(tmp.data(), O_CLOEXEC)};
  if (file.fd < 0) return std::string("cannot make a file beside it: ") + std::strerror(errno);
  ::fchmod(file.fd, 0644);
  int error = 0;
  for (size_t done = 0; done < data.size() && error == 0;) {
    const ssize_t n = ::write(file.fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      error = n < 0 ? errno : EIO;
    else
      done += static_cast<size_t>(n);
  }
  if (error == 0 && ::fsync(file.fd) != 0) error = errno;
  if (::close(file.fd) != 0 && error == 0) error = errno;
  file.fd = -1;
  // Checked again just before the rename, which would replace a link itself.
  std::string why = error != 0 ? std::strerror(error) : ReplaceProblem(path);
  if (why.empty() && ::rename(tmp.c_str(), path.c_str()) != 0) why = std::strerror(errno);
  if (!why.empty()) ::unlink(tmp.c_str());
  return why;
}

}  // namespace engine
