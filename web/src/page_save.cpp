#include "page_save.h"

#include <emscripten.h>

#include <string>
#include <string_view>

#include "persistence/save_manager.h"
#include "platform/engine.h"
#include "platform/store.h"

namespace page {

namespace {

bool g_imported = false;

std::string_view Trimmed(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

void MountStorage(const char* dir) {
  EM_ASM(
      {
        const dir = UTF8ToString($0);
        FS.mkdir(dir);
        FS.mount(IDBFS, {}, dir);
        FS.syncfs(
            true, function(err) {
              if (err) console.error('sharkgame: the browser storage cannot be read: ' + err);
              Module.ccall('sharkgame_start', null, [], []);
            });
      },
      dir);
}

void KeepStorage() {
  EM_ASM({ Module.keepStorage(); });
}

void SaveNow() {
  if (g_imported || !engine::Engine::Exists()) return;
  if (game::SaveManager* save = game::SaveManager::Instance.get()) save->Save();
  KeepStorage();
}

bool StoreWatch::Changed(const std::string& path) {
  struct stat now {};
  if (::stat(path.c_str(), &now) != 0) return false;
  const bool changed = now.st_ino != _seen.st_ino || now.st_size != _seen.st_size ||
                       now.st_mtim.tv_sec != _seen.st_mtim.tv_sec || now.st_mtim.tv_nsec != _seen.st_mtim.tv_nsec;
  _seen = now;
  return changed;
}

}  // namespace page

extern "C" {

// The stored string of the saved game as it is now, for a download; empty
// when there is none.
EMSCRIPTEN_KEEPALIVE const char* sharkgame_exported_save() {
  static std::string text;
  page::SaveNow();
  text.clear();
  if (!engine::Engine::Exists()) return text.c_str();
  const engine::KeyValueStore& store = engine::Engine::Get().store();
  if (store.Has(game::SaveManager::kSaveKey)) text = store.Get(game::SaveManager::kSaveKey) + "\n";
  return text.c_str();
}

// Replaces the saved game by an exported one; empty on success (the page
// reloads to play it), else why it was refused. Only a stored string that
// decrypts to a saved state is taken.
EMSCRIPTEN_KEEPALIVE const char* sharkgame_import_save(const char* text) {
  static std::string why;
  why.clear();
  if (!engine::Engine::Exists()) return (why = "the game has not started").c_str();
  const std::string stored(page::Trimmed(text));
  if (!game::SaveManager::ReadStored(stored, &why)) return (why = "not a saved game: " + why).c_str();
  engine::KeyValueStore& store = engine::Engine::Get().store();
  if (!store.Set(game::SaveManager::kSaveKey, stored) || !store.Flush())
    return (why = "the browser storage cannot be written").c_str();
  page::g_imported = true;
  if (game::SaveManager* save = game::SaveManager::Instance.get()) save->preventSaving = true;
  page::KeepStorage();
  return why.c_str();
}

// The record in play, for the page's tests: {"money": N, "level": L}.
EMSCRIPTEN_KEEPALIVE const char* sharkgame_progress() {
  static std::string json;
  const game::SaveManager* save = game::SaveManager::Instance.get();
  if (!save) return "{}";
  json = "{\"money\":" + std::to_string(save->state.currentCurrencyAmount) +
         ",\"level\":" + std::to_string(save->state.levelCounter) + "}";
  return json.c_str();
}
}

// The page is going away (or out of sight): what was earned is kept.
extern "C" EMSCRIPTEN_KEEPALIVE void sharkgame_save_now() { page::SaveNow(); }
