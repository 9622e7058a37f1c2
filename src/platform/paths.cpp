/*
 * Picks the assets and data folders from the environment, with the account database as a last
 * resort for the home folder, and prepares a folder for private use. Failures travel as strings:
 * an empty path from DefaultDataDir means no place was found, and PreparePrivateFolder refuses
 * that same empty path with a reason.
 */
#include "platform/paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

std::string DefaultAssetsDir() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("SHARKGAME_ASSETS"); env && *env) return env;
  return SHARKGAME_ASSETS_DIR;
}

namespace {
bool Absolute(const char* path) { return path && path[0] == '/'; }

// The home folder of the account, for when the environment names none.
std::string AccountHome() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // ERANGE means the buffer was too small: 16384 bytes double up to 1048576, where one last try is
  // made before giving up.
  while (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
         buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  // The entry's strings lie in the local buffer, so the path is copied into the returned string
  // before that goes away.
  if (!found || !Absolute(found->pw_dir)) return "";
  return found->pw_dir;
}
}  // namespace

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); Absolute(xdg)) return (fs::path(xdg) / "sharkgame").string();
  std::string home;
  if (const char* env = std::getenv("HOME"); Absolute(env)) home = env;
  if (home.empty()) home = AccountHome();
  if (home.empty()) return "";
  return (fs::path(home) / ".local" / "share" / "sharkgame").string();
}

std::string PreparePrivateFolder(const std::string& dir) {
  if (dir.empty()) return "no folder is given";
  // The system calls stop at the first NUL and would act on a shorter path than the one given.
  if (dir.find('\0') != std::string::npos) return "the path holds a NUL byte";
  fs::path target = fs::path(dir).lexically_normal();
  // "dir/" would make lstat follow a link at the end.
  if (!target.has_filename() && target.has_parent_path() && target != target.root_path()) target = target.parent_path();
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) {
    if (errno != ENOENT) return std::strerror(errno);
    // Missing folders on the way are made private too, as the XDG rules ask.
    fs::path partial;
    // Grows the path one part at a time, /home, then /home/u and so on. A part that already exists
    // is accepted, and the checks below judge only the last one.
    for (const fs::path& part : target) {
      partial /= part;
      if (part.empty() || part == "/" || part == "." || part == "..") continue;
      if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
        return "cannot make " + partial.string() + ": " + std::strerror(errno);
    }
    // The first lstat failed and left nothing to judge, so the new folder is read again.
    if (::lstat(target.c_str(), &st) != 0) return std::strerror(errno);
  }
  if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
  if (!S_ISDIR(st.st_mode)) return "it is not a folder";
  if (st.st_uid != ::geteuid()) return "it belongs to another user (uid " + std::to_string(st.st_uid) + ")";
  return "";
}

}  // namespace engine
