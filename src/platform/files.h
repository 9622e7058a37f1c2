#pragma once
// Reading outside files safely: only regular files, never more than a bound.
//
// Scene files, saves and stores come from the user's disk, where a path can
// name a FIFO (which would block forever), a device such as /dev/zero (which
// never ends) or a file far larger than anything the game writes. Every read of
// such a file goes through ReadRegularFile: it opens the path, checks with
// fstat that it is a regular file, and refuses it when it is larger than the
// limit, before reading a byte.

#include <cstddef>
#include <string>

namespace engine {

// Upper bounds a designer or a player never reaches; past them a file is refused.
inline constexpr size_t kMaxSceneFileBytes = 64u * 1024u * 1024u;  // 64 MiB: a level is a few hundred KiB
inline constexpr size_t kMaxStoreFileBytes = 16u * 1024u * 1024u;  // 16 MiB: a save is a few KiB

enum class ReadStatus {
  Ok,
  Missing,     // no file at that path
  Unreadable,  // exists but cannot be opened or read (permissions, I/O error)
  NotRegular,  // a folder, FIFO, device or socket
  TooLarge,    // larger than the limit
};

struct ReadResult {
  ReadStatus status = ReadStatus::Ok;
  // Why it failed, in words fit for a log line ("permission denied", "is a FIFO").
  std::string reason;
  bool ok() const { return status == ReadStatus::Ok; }
};

// Reads the whole of `path` into `out` when it is a regular file of at most
// `maxBytes` bytes. `out` is left empty on failure.
ReadResult ReadRegularFile(const std::string& path, size_t maxBytes, std::string& out);

// Why a file the game writes for the user (a picture) must not go to `path`:
// it is a symbolic link, or something other than a regular file. "" when
// nothing is there yet or it is a regular file that may be replaced.
std::string ReplaceProblem(const std::string& path);

// Writes `data` to `path` as the store is written: into a new file of its
// own in the same folder (created exclusively, never through a link), synced,
// then renamed over `path`; a reader sees the old file or the whole new one.
// Returns why it failed ("" when it worked); nothing is left behind then.
std::string WriteFileReplacing(const std::string& path, const std::string& data);

}  // namespace engine
