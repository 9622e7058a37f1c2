#pragma once
// Key-value store of strings in one file of the user data folder.
//
// Set and delete change memory only; Flush writes the whole store to a new
// temporary file (a name of its own, never an existing file or link), syncs it
// and renames it over the old one, so a crash at any moment leaves either the
// old or the new content whole.
//
// The store is the player's progress, so it is never replaced by something
// that knows less than the file on disk:
// - A writing store locks its folder (flock on the folder itself, and on
//   `path`.lock) for as long as it lives; a second one on the same folder
//   reads but writes nothing.
// - The folder is made private (0700) when missing, and refused when it is a
//   symbolic link or belongs to another user.
// - A file that exists but cannot be read (no permission, a folder, a FIFO, a
//   device, larger than kMaxStoreFileBytes) and a store that is a symbolic link
//   are kept as they are; the store then writes nothing: the game runs without
//   saving, and says so at error level once when it opens.
// - A file that is read but is not a JSON object, nests values deeper than
//   kMaxStoreNesting or holds a key twice in one object is set aside under a
//   name no file has yet (`path`.unreadable, then `path`.unreadable.2, ...),
//   and a new store starts; when it cannot be set aside the store writes
//   nothing.
// - Flush writes compact JSON and refuses (keeping the file on disk) a store
//   that would be larger than kMaxStoreFileBytes, which the reader refuses.
// - Entries whose value is not a string are kept as they are, beside the
//   strings, and written back unchanged.
// - Every string value is kept byte for byte: one that is not valid UTF-8
//   (which JSON text cannot carry) is written as {"base64": "..."}, and read
//   back to the same bytes. Keys must be valid UTF-8.

#include <map>
#include <string>

namespace engine {

// How deep values that are not text may nest (the store's own object is level
// 1); a deeper store is unreadable.
inline constexpr int kMaxStoreNesting = 64;

class KeyValueStore {
 public:
  enum class Access {
    ReadOnly,   // looks only: no lock, nothing set aside, Flush refuses
    ReadWrite,  // locks the folder and may write
  };

  // Reads `path` if it exists (see above for what happens when it cannot be read).
  explicit KeyValueStore(std::string path, Access access = Access::ReadWrite);
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  bool Has(const std::string& key) const { return _values.count(key) != 0; }
  // The value, or `fallback` when the key is absent.
  std::string Get(const std::string& key, const std::string& fallback = "") const;
  // False (and logged) when the key is not valid UTF-8; the store is unchanged then.
  bool Set(const std::string& key, const std::string& value);
  void Delete(const std::string& key);
  // Every entry goes, those that are not strings too.
  void DeleteAll();
  // Writes the store to disk; returns false (and logs) when it could not or
  // when this store writes nothing (see writable()).
  bool Flush();
  // Flush without the fsync calls; for benchmarks only.
  bool FlushWithoutSync();

  // Whether Flush writes to disk at all.
  bool writable() const { return _refusal.empty(); }
  // Why this store writes nothing, fit for a log line; empty when it writes.
  const std::string& refusal() const { return _refusal; }
  // Why the file on disk could not be read; empty when it was read or is missing.
  const std::string& readProblem() const { return _readProblem; }
  // Flushes of a writable store that failed.
  int failedFlushes() const { return _failedFlushes; }

  const std::string& path() const { return _path; }
  const std::map<std::string, std::string>& values() const { return _values; }
  // Entries whose value is not a string, as JSON text.
  const std::map<std::string, std::string>& otherValues() const { return _otherValues; }

 private:
  void Open();
  // Takes the folder's lock, or sets _refusal.
  void Lock(const std::string& folder);
  void Parse(const std::string& text);
  void SetAside(const std::string& why);
  bool Write(bool sync);

  std::string _path;
  Access _access;
  std::map<std::string, std::string> _values;
  std::map<std::string, std::string> _otherValues;
  std::string _refusal;
  std::string _readProblem;
  int _lockFd = -1;      // the data folder, flocked
  int _lockFileFd = -1;  // `path`.lock, flocked too
  int _failedFlushes = 0;
  bool _refusalLogged = false;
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
