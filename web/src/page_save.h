#pragma once
// The saved game of the page: the engine's store file in a folder that the
// toolchain's file system keeps in IndexedDB, copied there after each save;
// its export as the stored string `sharkgame save decode` reads, and import.

#include <sys/stat.h>

#include <string>

namespace page {

// Mounts `dir` on IndexedDB and reads what the browser kept there, then
// starts the game (sharkgame_start).
void MountStorage(const char* dir);
// Copies the file system's changes to IndexedDB (one copy at a time; a copy
// asked for meanwhile runs after it).
void KeepStorage();
// The game's record into the store, and the store into IndexedDB; nothing
// after an import, which the page's reload must find as it was written.
void SaveNow();

// Tells when the store file was written since the last look.
class StoreWatch {
 public:
  bool Changed(const std::string& path);

 private:
  struct stat _seen {};
};

}  // namespace page
