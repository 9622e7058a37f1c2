#include "platform/store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine.h"
#include "platform/log.h"

namespace engine {

namespace fs = std::filesystem;

KeyValueStore::KeyValueStore(std::string path) : _path(std::move(path)) {
  std::ifstream in(_path, std::ios::binary);
  if (!in) return;
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  bool ok = j.is_object();
  if (ok) {
    for (auto& [key, value] : j.items()) {
      if (!value.is_string()) {
        ok = false;
        break;
      }
      _values[key] = value.get<std::string>();
    }
  }
  if (!ok) {
    _values.clear();
    std::error_code ec;
    fs::rename(_path, _path + ".unreadable", ec);
    Debug::LogError("The key-value store " + _path + " is unreadable; it was kept as " + _path + ".unreadable");
  }
}

std::string KeyValueStore::Get(const std::string& key, const std::string& fallback) const {
  auto it = _values.find(key);
  return it == _values.end() ? fallback : it->second;
}

void KeyValueStore::Set(const std::string& key, const std::string& value) { _values[key] = value; }

void KeyValueStore::Delete(const std::string& key) { _values.erase(key); }

void KeyValueStore::DeleteAll() { _values.clear(); }

bool KeyValueStore::Flush() { return Write(true); }

bool KeyValueStore::FlushWithoutSync() { return Write(false); }

namespace {
bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}
}  // namespace

bool KeyValueStore::Write(bool sync) {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [k, v] : _values) j[k] = v;
  // Invalid UTF-8 is kept byte for byte rather than refused.
  const std::string data = j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);

  const fs::path target(_path);
  const std::string tmp = _path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 && errno == ENOENT && target.has_parent_path()) {
    // The data folder went missing (or was never made): make it and try again.
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  }
  if (fd < 0) {
    Debug::LogError("Cannot write " + tmp + ": " + std::strerror(errno));
    return false;
  }
  bool ok = WriteAll(fd, data);
  if (ok && sync) ok = ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(tmp.c_str(), _path.c_str()) != 0) {
    Debug::LogError("Cannot write " + _path + ": " + std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  if (sync && target.has_parent_path()) {
    // The rename itself must reach the disk too.
    const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
std::string Prefs::GetString(const std::string& key, const std::string& fallback) {
  return S().Get(key, fallback);
}
void Prefs::SetString(const std::string& key, const std::string& value) { S().Set(key, value); }
void Prefs::DeleteKey(const std::string& key) { S().Delete(key); }
void Prefs::DeleteAll() { S().DeleteAll(); }
bool Prefs::Save() { return S().Flush(); }

}  // namespace engine
