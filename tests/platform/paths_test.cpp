/*
 * Checks where the game keeps its data and how carefully the folder is created. The first test
 * changes environment variables for one case at a time and compares DefaultDataDir with the
 * expected path. The others write through KeyValueStore into temporary folders, then inspect
 * permission bits, the result of Flush and the captured log.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine_fixture.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/store.h"

using namespace engine;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the life of the object (unset: nullopt).
class EnvVar {
 public:
  // The old value is copied into a string, since the buffer getenv returns may change once setenv
  // runs.
  EnvVar(const char* name, std::optional<std::string> value) : _name(name) {
    if (const char* old = std::getenv(name)) _old = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  // A variable that was not set before is removed again rather than left empty, so absent and
  // empty stay distinct for later tests.
  ~EnvVar() {
    if (_old)
      ::setenv(_name, _old->c_str(), 1);
    else
      ::unsetenv(_name);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; string literals do.
  const char* _name;
  std::optional<std::string> _old;
};

// Asks the password database for the effective user and ignores HOME, which gives the test an
// independent answer for the cases where HOME is missing or relative.
std::string AccountHome() {
  const passwd* entry = ::getpwuid(::geteuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

TEST(DataFolderTest, FollowsTheXdgRulesAndNeverFallsBackToASharedFolder) {
  struct Case {
    const char* name;
    std::optional<std::string> xdg, home;
    std::string expected;
  };
  const std::string account = AccountHome() + "/.local/share/sharkgame";
  // A relative or empty XDG_DATA_HOME counts as unset and HOME is used; a missing or relative HOME
  // gives way to the account's own folder.
  const Case cases[] = {
      {"absolute XDG_DATA_HOME", "/data/x", "/home/p", "/data/x/sharkgame"},
      {"relative XDG_DATA_HOME", "data/x", "/home/p", "/home/p/.local/share/sharkgame"},
      {"empty XDG_DATA_HOME", "", "/home/p", "/home/p/.local/share/sharkgame"},
      {"no HOME", std::nullopt, std::nullopt, account},
      {"relative HOME", std::nullopt, "p", account},
  };
  for (const Case& c : cases) {
    // Both variables are restored at the end of each round, so no case sees the values of the one
    // before.
    EnvVar xdg("XDG_DATA_HOME", c.xdg);
    EnvVar home("HOME", c.home);
    EXPECT_EQ(DefaultDataDir(), c.expected) << c.name;
  }
}

TEST(DataFolderTest, AMissingFolderIsMadePrivateWithItsParents) {
  TempDir dir;
  // Neither "share" nor "sharkgame" exists yet, so the store has to create two levels.
  const std::string data = dir.path() + "/share/sharkgame";
  {
    KeyValueStore store(data + "/prefs.json");
    store.Set("save", "x");
    ASSERT_TRUE(store.Flush());
  }
  for (const std::string& folder : {dir.path() + "/share", data}) {
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
  }
  struct stat st {};
  ASSERT_EQ(::stat((data + "/prefs.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A data folder that someone else could have made or pointed elsewhere is
// not written to: the game runs without saving.
TEST(DataFolderTest, ALinkedOrForeignFolderIsRefused) {
  TempDir dir;
  const std::string real = dir.path() + "/real";
  fs::create_directory(real);
  fs::create_directory_symlink(real, dir.path() + "/linked");
  std::vector<std::string> refused = {dir.path() + "/linked"};
  // Giving a folder to another user needs root, so this case joins the list only then.
  if (::geteuid() == 0) {
    const std::string foreign = dir.path() + "/foreign";
    fs::create_directory(foreign);
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    refused.push_back(foreign);
  }
  for (const std::string& folder : refused) {
    // Captured anew for each folder, so a message about the first cannot satisfy the check for the
    // second.
    LogCapture log;
    Debug::SetConsoleEnabled(false);
    {
      KeyValueStore store(folder + "/prefs.json");
      store.Set("save", "x");
      EXPECT_FALSE(store.Flush()) << folder;
    }
    Debug::SetConsoleEnabled(true);
    EXPECT_TRUE(log.Contains("cannot hold the store")) << folder;
    // For the linked folder this shows that nothing was written through the link into its target.
    EXPECT_TRUE(fs::is_empty(real));
  }
  if (::geteuid() != 0) std::cout << "[ note ] a folder of another user is checked only when run as root\n";
}

}  // namespace
