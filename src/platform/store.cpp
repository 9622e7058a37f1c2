#include "platform/store.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "platform/crypto.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/paths.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// Part of the file format: with another name here, byte values in existing files would no longer
// be recognised.
constexpr const char* kBytesMember = "base64";
// Bounds the search in SetAside, which ends in a refusal when no name is free.
constexpr int kMaxSetAsideSlots = 10000;

// What the reader refuses to take as a store, found while it parses: values
// nested past kMaxStoreNesting (writing them back would recurse as deep) and a
// key given twice in one object (one of the two would be lost unseen).
struct StoreShapeProblem {
  std::string why;
};

json ParseCheckingShape(const std::string& text) {
  int depth = 0;
  std::vector<std::set<std::string>> keys;  // one per open object or array
  const json::parser_callback_t check = [&](int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start:
        if (++depth > kMaxStoreNesting)
          throw StoreShapeProblem{"its values nest more than " + std::to_string(kMaxStoreNesting) + " levels deep"};
        keys.emplace_back();
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        --depth;
        keys.pop_back();
        break;
      case json::parse_event_t::key:
        if (!keys.back().insert(parsed.get<std::string>()).second)
          throw StoreShapeProblem{"it holds the key \"" + parsed.get<std::string>() + "\" twice in one object"};
        break;
      case json::parse_event_t::value: break;
    }
    return true;
  };
  return json::parse(text, check, false);
}

bool IsUtf8(const std::string& text) {
  // Plain ASCII (every Base64 text, so every saved game) is UTF-8 as it
  // stands; only other text is worth handing to the JSON writer to check,
  // which escapes it whole on the way.
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return true;
  try {
    (void)json(text).dump();
    return true;
  } catch (const json::type_error&) {
    return false;
  }
}

// A string value written as {"base64": ...} because it is not valid UTF-8.
// Only what Write makes reads back as bytes; any other object stays a value
// of its own.
bool ReadBytesValue(const json& value, std::string& out) {
  // Exactly one member is required, so an object that merely has a "base64" entry among others is
  // kept as it is.
  if (!value.is_object() || value.size() != 1 || !value.contains(kBytesMember)) return false;
  const json& text = value[kBytesMember];
  if (!text.is_string()) return false;
  std::optional<std::string> bytes = crypto::Base64Decode(text.get<std::string>());
  // Write encodes only what is not UTF-8, so {"base64": "aGk="}, which decodes to the plain text
  // "hi", was not made by it and stays an object.
  if (!bytes || IsUtf8(*bytes)) return false;
  out = std::move(*bytes);
  return true;
}

std::string Folder(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  // A bare file name has no parent part; its folder is the current one. An empty path gives "."
  // too, which is why Open tests the path itself.
  return parent.empty() ? "." : parent.string();
}

std::string RandomSuffix() {
  unsigned char bytes[8];
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // Only the uniqueness matters, and O_EXCL guards it anyway.
    const auto seed = static_cast<unsigned long long>(::getpid()) ^ reinterpret_cast<uintptr_t>(&bytes);
    std::memcpy(bytes, &seed, sizeof bytes);
  }
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    // High half first: 0xaf gives "af", so eight bytes make 16 characters.
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    // write may take only part of the data. If 4 of 10 bytes were taken, the next call starts at
    // byte 4 with 6 left.
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      // A signal came before anything was written, so the same piece is tried again. Other errors
      // leave errno for the caller to report.
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Moves `from` to `to` only when nothing is at `to`: EEXIST otherwise.
bool RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef __EMSCRIPTEN__
  // The page's file system has neither the flag nor hard links, and the page
  // is its only user: looking first cannot race.
  struct stat seen {};
  if (::lstat(to.c_str(), &seen) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
#else
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link cannot replace either.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  if (::unlink(from.c_str()) != 0) {
    const int err = errno;
    ::unlink(to.c_str());
    errno = err;
    return false;
  }
  return true;
#endif
}
}  // namespace

KeyValueStore::KeyValueStore(std::string path, Access access) : _path(std::move(path)), _access(access) { Open(); }

KeyValueStore::~KeyValueStore() {
  if (_lockFd >= 0) ::close(_lockFd);
  if (_lockFileFd >= 0) ::close(_lockFileFd);
}

void KeyValueStore::Lock(const std::string& folder) {
  // The folder itself holds the lock: a lock file can be deleted under a
  // running game, and the next game would then lock a new one. The lock file
  // is still taken, for builds that only look at it.
  _lockFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (_lockFd < 0) {
    _refusal = "cannot open the data folder " + folder + " to lock it: " + std::strerror(errno);
    return;
  }
  const std::string lock = _path + ".lock";
  _lockFileFd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (_lockFileFd < 0) {
    _refusal = "cannot open the lock " + lock + ": " + std::strerror(errno);
  } else {
    for (const auto& [fd, what] : {std::pair{_lockFd, folder}, std::pair{_lockFileFd, lock}}) {
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) continue;
      _refusal = errno == EWOULDBLOCK ? "another game is running on the data folder " + folder
                                      : "cannot lock " + what + ": " + std::strerror(errno);
      break;
    }
  }
  if (_refusal.empty()) return;
  ::close(_lockFd);
  _lockFd = -1;
  if (_lockFileFd >= 0) ::close(_lockFileFd);
  _lockFileFd = -1;
}

void KeyValueStore::Open() {
  if (_access == Access::ReadOnly) _refusal = "it is open for reading only";
  if (_access == Access::ReadWrite) {
    const std::string folder = Folder(_path);
    if (_path.empty()) {
      _refusal = "there is no data folder (no home folder was found)";
      Debug::LogError("The store has no data folder (no home folder was found); nothing will be saved");
      return;
    }
    if (std::string why = PreparePrivateFolder(folder); !why.empty()) {
      _refusal = "the data folder " + folder + " is refused: " + why;
      Debug::LogError("The data folder " + folder + " cannot hold the store (" + why + "); nothing will be saved");
    } else {
      Lock(folder);
      if (!_refusal.empty())
        Debug::LogError("The store " + _path + " stays as it is: " + _refusal + "; nothing will be saved");
    }
  }

  struct stat link {};
  const bool isLink = ::lstat(_path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
  if (isLink && writable()) {
    // Writing would replace the link by a file here, and whatever it points
    // to would no longer be the store: keep both as they are.
    _refusal = "the store " + _path + " is a symbolic link";
    Debug::LogError("The store " + _path + " is a symbolic link; it is kept as it is and nothing will be saved");
  }
  std::string text;
  const ReadResult read = ReadRegularFile(_path, kMaxStoreFileBytes, text);
  if (read.status == ReadStatus::Missing && !isLink) return;
  if (!read.ok()) {
    _readProblem = read.status == ReadStatus::Missing ? "it is a link to nothing" : read.reason;
    if (writable()) {
      _refusal = "the store " + _path + " cannot be read (" + _readProblem + ")";
      Debug::LogError("The store " + _path + " cannot be read (" + _readProblem +
                      "); it is kept as it is and nothing will be saved");
    }
    return;
  }
  Parse(text);
}

void KeyValueStore::Parse(const std::string& text) {
  json j;
  try {
    j = ParseCheckingShape(text);
  } catch (const StoreShapeProblem& problem) {
    _readProblem = problem.why;
    if (_access == Access::ReadWrite && writable()) SetAside(_readProblem);
    return;
  }
  if (!j.is_object()) {
    _readProblem = j.is_discarded() ? "it is not JSON" : "it is not a JSON object";
    if (_access == Access::ReadWrite && writable()) SetAside(_readProblem);
    return;
  }
  std::string others;
  for (const auto& [key, value] : j.items()) {
    if (value.is_string()) {
      _values[key] = value.get<std::string>();
      continue;
    }
    std::string bytes;
    if (ReadBytesValue(value, bytes)) {
      _values[key] = std::move(bytes);
      continue;
    }
    _otherValues[key] = value.dump();
    others += (others.empty() ? "" : ", ") + key;
  }
  if (!others.empty())
    Debug::LogWarning("The store " + _path + " holds values that are not text (" + others +
                      "); they are kept as they are");
}

void KeyValueStore::SetAside(const std::string& why) {
  const std::string base = _path + ".unreadable";
  std::string failure = "every name for a copy is taken";
  for (int n = 1; n <= kMaxSetAsideSlots; ++n) {
    // The first copy has no number and the second ends in ".2".
    const std::string slot = n == 1 ? base : base + "." + std::to_string(n);
    if (RenameNoReplace(_path, slot)) {
      Debug::LogError("The store " + _path + " is unreadable (" + why + "); it was kept as " + slot +
                      " and a new store was started");
      return;
    }
    // An earlier copy (a file or a folder) holds this name: never over it.
    if (errno == EEXIST || errno == ENOTEMPTY) continue;
    // Another name would not help against errors such as a missing permission, so the search
    // stops.
    failure = std::string("it cannot be moved: ") + std::strerror(errno);
    break;
  }
  // Without this refusal the next Flush would rename a new file over the unreadable one.
  _refusal = "the unreadable store " + _path + " could not be set aside (" + failure + ")";
  Debug::LogError("The store " + _path + " is unreadable (" + why + ") and could not be set aside (" + failure +
                  "); it is kept as it is and nothing will be saved");
}

std::string KeyValueStore::Get(const std::string& key, const std::string& fallback) const {
  // Only strings are searched: a key whose value on disk is a number or an object gives the
  // fallback.
  auto it = _values.find(key);
  return it == _values.end() ? fallback : it->second;
}

bool KeyValueStore::Set(const std::string& key, const std::string& value) {
  // Checked here because an invalid key would make the dump in Write throw, and then no entry
  // could be saved.
  if (!IsUtf8(key)) {
    Debug::LogError("A store key must be UTF-8 text; the value was not stored");
    return false;
  }
  // A key stands in one map at a time; the new string takes the place of a value of another kind.
  _otherValues.erase(key);
  _values[key] = value;
  return true;
}

void KeyValueStore::Delete(const std::string& key) {
  _values.erase(key);
  // An entry left here would be written back by the next Flush and so come back.
  _otherValues.erase(key);
}

void KeyValueStore::DeleteAll() {
  _values.clear();
  _otherValues.clear();
}

bool KeyValueStore::Flush() { return Write(true); }

bool KeyValueStore::FlushWithoutSync() { return Write(false); }

bool KeyValueStore::Write(bool sync) {
  if (!writable()) {
    if (!_refusalLogged) Debug::LogWarning("Nothing was saved to " + _path + ": " + _refusal);
    _refusalLogged = true;
    return false;
  }
  json j = json::object();
  for (const auto& [k, v] : _otherValues) j[k] = json::parse(v, nullptr, false);
  for (const auto& [k, v] : _values) {
    if (IsUtf8(v)) {
      j[k] = v;
    } else {
      j[k] = json::object({{kBytesMember, crypto::Base64Encode(v)}});
    }
  }
  // Compact, so that what is written is never larger than what was read: a
  // store the reader would refuse must never replace one it takes.
  const std::string data = j.dump();
  if (data.size() > kMaxStoreFileBytes) {
    Debug::LogError("Cannot write " + _path + ": the store would be " + std::to_string(data.size()) +
                    " bytes, more than the limit of " + std::to_string(kMaxStoreFileBytes) +
                    "; the store on disk is kept as it was");
    ++_failedFlushes;
    return false;
  }

  const std::string folder = Folder(_path);
  auto fail = [&](const std::string& what) {
    Debug::LogError("Cannot write " + what + ": " + std::strerror(errno));
    ++_failedFlushes;
    return false;
  };
  if (std::string why = PreparePrivateFolder(folder); !why.empty()) {
    // The folder went missing and came back as something else.
    Debug::LogError("Cannot write " + _path + ": the data folder " + why);
    ++_failedFlushes;
    return false;
  }
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    tmp = _path + ".tmp." + RandomSuffix();
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return fail(tmp);
  bool ok = WriteAll(fd, data);
  if (ok && sync) ok = ::fsync(fd) == 0;
  int err = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    errno = err;
    return fail(tmp);
  }
  if (::rename(tmp.c_str(), _path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    errno = err;
    return fail(_path);
  }
  if (sync) {
    // The rename itself must reach the disk too.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  return true;
}

namespace {
KeyValueStore& S() { return Engine::Get().store(); }
}  // namespace

bool Prefs::HasKey(const std::string& key) { return S().Has(key); }
std::string Prefs::GetString(const std::string& key, const std::string& fallback) { return S().Get(key, fallback); }
void Prefs::SetString(const std::string& key, const std::string& value) { S().Set(key, value); }
void Prefs::DeleteKey(const std::string& key) { S().Delete(key); }
void Prefs::DeleteAll() { S().DeleteAll(); }
bool Prefs::Save() { return S().Flush(); }

}  // namespace engine
