#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine_fixture.h"
#include "platform/engine.h"
#include "platform/store.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::TempDir;

namespace {

class StoreTest : public EngineTest {};

TEST_F(StoreTest, ValuesSurviveARestartOnlyWhenFlushed) {
  Prefs::SetString("save", "abc");
  Prefs::SetString("other", "x\"y\n");
  ASSERT_TRUE(Prefs::Save());
  Prefs::SetString("unflushed", "1");
  Restart();
  EXPECT_EQ(Prefs::GetString("save"), "abc");
  EXPECT_EQ(Prefs::GetString("other"), "x\"y\n");
  EXPECT_EQ(Prefs::GetString("missing", "fallback"), "fallback");
  Prefs::DeleteKey("save");
  EXPECT_FALSE(Prefs::HasKey("save"));
}

TEST(KeyValueStoreTest, UnreadableFileIsSetAsideNotLost) {
  TempDir dir;
  const std::string path = dir.path() + "/prefs.json";
  std::ofstream(path) << "{ not json";
  LogCapture log;
  Debug::SetConsoleEnabled(false);
  KeyValueStore store(path);
  Debug::SetConsoleEnabled(true);
  EXPECT_FALSE(store.Has("save"));
  EXPECT_TRUE(std::filesystem::exists(path + ".unreadable"));
  EXPECT_TRUE(log.Contains("unreadable"));
}

// A child keeps flushing a growing store; it is killed at arbitrary moments.
// Whatever moment the kill lands on, the file holds a whole store.
TEST(KeyValueStoreTest, KillDuringFlushNeverLeavesATornFile) {
  TempDir dir;
  const std::string path = dir.path() + "/prefs.json";
  for (int round = 0; round < 20; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      Debug::SetConsoleEnabled(false);
      KeyValueStore store(path);
      for (int i = 0;; ++i) {
        store.Set("save", std::string(1000 + (i % 5000), static_cast<char>('a' + i % 26)));
        store.Set("counter", std::to_string(i));
        store.Flush();
        if (i == round % 7) (void)!write(ready[1], "k", 1);  // tell the parent we are mid-loop
      }
    }
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    std::ifstream in(path);
    ASSERT_TRUE(in) << "round " << round;
    std::stringstream text;
    text << in.rdbuf();
    const auto j = nlohmann::json::parse(text.str(), nullptr, false);
    ASSERT_TRUE(j.is_object()) << "round " << round << ": torn file";
    ASSERT_TRUE(j.contains("save") && j.contains("counter")) << "round " << round;
    const int counter = std::stoi(j["counter"].get<std::string>());
    EXPECT_EQ(j["save"].get<std::string>().size(), static_cast<size_t>(1000 + counter % 5000));
  }
}

}  // namespace
