/*
 * Races real game processes for one data folder. The test stores a save with a known amount of
 * money, then in each round starts six headless games, waits for them all and reads the store
 * back. A round passes when at least one game exits with 0, none above 1, and the save still
 * decodes with no less money than at first. The folder is kept from round to round, so each one
 * starts from what the last left.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "persistence/helper.h"
#include "persistence/save_manager.h"
#include "persistence/save_state.h"
#include "platform/log.h"
#include "platform/store.h"

extern char** environ;

namespace {

// Starts the built game, quiet, and returns its process id.
pid_t StartGame(const std::vector<std::string>& args) {
  std::vector<std::string> all = {SHARKGAME_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  // These pointers reach into the strings of `all`, which must be complete before they are taken
  // and must live until the spawn.
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // posix_spawn returns an error number instead of setting errno; a failure becomes -1, which the
  // caller's check for a positive id catches.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Several games started together on one data folder, again and again: one of
// them saves, the others run without saving, and the player's progress is
// never lost or reset.
TEST(SharedDataFolderTest, GamesStartedTogetherNeverLoseTheSave) {
  constexpr int kRounds = 100;
  constexpr int kGames = 6;
  constexpr int32_t kMoney = 4321;
  testing_support::TempDir dir;
  const std::string path = dir.path() + "/prefs.json";
  {
    game::SaveState saved;
    saved.LoadPreCreatedSaveState();
    saved.currentCurrencyAmount = kMoney;
    engine::KeyValueStore store(path);
    store.Set(game::SaveManager::kSaveKey, game::Helper::Encrypt(game::Helper::Serialize(saved)));
    ASSERT_TRUE(store.Flush());
  }
  for (int round = 0; round < kRounds; ++round) {
    std::vector<pid_t> games;
    for (int i = 0; i < kGames; ++i) {
      games.push_back(StartGame({"--headless", "--frames", "3", "--data-dir", dir.path()}));
      ASSERT_GT(games.back(), 0);
    }
    int saving = 0;
    for (pid_t pid : games) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status)) << "round " << round;
      // 1: it ran while another game held the folder, and saved nothing.
      EXPECT_LE(WEXITSTATUS(status), 1) << "round " << round;
      saving += WEXITSTATUS(status) == 0;
    }
    EXPECT_GE(saving, 1) << "round " << round;
    // Opened only after every game of the round has been waited for, so none of them can still be
    // writing.
    const engine::KeyValueStore store(path, engine::KeyValueStore::Access::ReadOnly);
    ASSERT_EQ(store.readProblem(), "") << "round " << round;
    const std::optional<game::SaveState> state = game::SaveManager::ReadStored(store.Get(game::SaveManager::kSaveKey));
    ASSERT_TRUE(state) << "round " << round;
    ASSERT_GE(state->currentCurrencyAmount, kMoney) << "round " << round;
    ASSERT_FALSE(std::filesystem::exists(path + ".unreadable")) << "round " << round;
  }
}

}  // namespace
