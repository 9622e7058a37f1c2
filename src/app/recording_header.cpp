/*
 * Builds the comment lines that open a recording, from the run's options, its seed and the saved
 * game in the engine's store.
 */
#include "app/app.h"
#include "app/play_recorder.h"
#include "persistence/save_manager.h"
#include "platform/store.h"

namespace app {

std::vector<std::string> RecordingHeader(const Options& options, uint32_t seed, const std::string& where) {
  std::vector<std::string> header = {"sharkgame " SHARKGAME_VERSION ": a play recorded " + where};
  std::string replay = "play it again: sharkgame --headless --seed " + std::to_string(seed);
  if (!options.scene.empty()) replay += " --scene " + Printable(options.scene);
  // N and THIS_FILE are printed as they stand, for the tester to fill in.
  replay += " --frames N --input THIS_FILE";
  header.push_back(replay);
  header.push_back("data folder: " +
                   Printable(options.dataDir.empty() ? std::string("(the default)") : options.dataDir));
  // Read at the moment of the call, so call this before play changes the save.
  const std::string saved = engine::Prefs::GetString(game::SaveManager::kSaveKey);
  header.push_back(saved.empty() ? std::string("saved game at the start: none (a new game)")
                                 : "saved game at the start (sharkgame save decode reads it): " + Printable(saved));
  return header;
}

}  // namespace app
