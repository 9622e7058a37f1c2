#pragma once
// Key-value store of strings in one file of the user data folder.
//
// Set and delete change memory only; Flush writes the whole store to a
// temporary file, syncs it and renames it over the old one, so a crash at any
// moment leaves either the old or the new content whole.

#include <map>
#include <string>

namespace engine {

class KeyValueStore {
 public:
  // Reads `path` if it exists. An unreadable file is logged and set aside as
  // `path`.unreadable, never silently overwritten.
  explicit KeyValueStore(std::string path);

  bool Has(const std::string& key) const { return _values.count(key) != 0; }
  // The value, or `fallback` when the key is absent.
  std::string Get(const std::string& key, const std::string& fallback = "") const;
  void Set(const std::string& key, const std::string& value);
  void Delete(const std::string& key);
  void DeleteAll();
  // Writes the store to disk; returns false (and logs) when it could not.
  bool Flush();
  // Flush without the fsync calls; for benchmarks only.
  bool FlushWithoutSync();
  const std::string& path() const { return _path; }
  const std::map<std::string, std::string>& values() const { return _values; }

 private:
  bool Write(bool sync);
  std::string _path;
  std::map<std::string, std::string> _values;
};

// The engine's store, as game code reaches it.
class Prefs {
 public:
  static bool HasKey(const std::string& key);
  static std::string GetString(const std::string& key, const std::string& fallback = "");
  static void SetString(const std::string& key, const std::string& value);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static bool Save();
};

}  // namespace engine
