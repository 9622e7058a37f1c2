/*
 * Exercises the publisher SDK's ready signal and the JSON lines it appends to a file in the test's
 * data folder. Tests initialise the SDK, step frames and count listener calls, or send level
 * notifications and read the file back through the shared fixture. The later, parameterised tests
 * first put a link, a pipe or an unsuitable folder in the way and then expect a logged refusal
 * with nothing written elsewhere. What is in place at the path when a notification is sent decides
 * the outcome, so each such test prepares it beforehand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine_fixture.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/packages/publisher_sdk.h"
#include "platform/time.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class PublisherSdkTest : public EngineTest {
 protected:
  std::string AnalyticsPath() const { return (std::filesystem::path(_dataDir.path()) / "analytics.jsonl").string(); }
  // Parsing throws on a malformed line, so reading the file also proves that each line is a
  // complete JSON value. A file that does not exist yields an empty list. The file is read anew on
  // each call.
  std::vector<nlohmann::json> Lines() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(AnalyticsPath());
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
};

TEST_F(PublisherSdkTest, ReadyOnTheNextFrameAndEveryNotificationIsOneJsonLine) {
  PublisherSdk& sdk = PublisherSdk::Get();
  int readyCalls = 0;
  sdk.AddReadyListener([&] { ++readyCalls; });
  Step();
  // This step is frame 1, which is why the initialize line below carries frame 1 and the ready
  // line frame 2.
  EXPECT_EQ(0, readyCalls) << "not ready before it is initialised";
  sdk.Initialize();
  EXPECT_EQ(0, readyCalls) << "never from inside Initialize";
  EXPECT_FALSE(sdk.isReady());
  Step();
  EXPECT_EQ(1, readyCalls);
  sdk.Initialize();
  Step();
  EXPECT_EQ(1, readyCalls) << "a second initialise does not call the listeners again";
  sdk.AddReadyListener([&] { ++readyCalls; });
  EXPECT_EQ(2, readyCalls) << "a listener added once ready runs at once";

  // Moves on to frame 4, so the level lines can be told apart from the earlier ones by their frame
  // number.
  Step();
  sdk.NotifyLevelStarted(3);
  sdk.NotifyLevelCompleted(3);

  const auto lines = Lines();
  // Four lines for two Initialize calls: the repeated one adds neither an initialize nor a ready
  // line.
  ASSERT_EQ(4u, lines.size());
  EXPECT_EQ("initialize", lines[0]["event"]);
  EXPECT_EQ(1, lines[0]["frame"]);
  EXPECT_EQ("ready", lines[1]["event"]);
  EXPECT_EQ(2, lines[1]["frame"]);
  EXPECT_EQ("level_started", lines[2]["event"]);
  EXPECT_EQ(3, lines[2]["level"]);
  EXPECT_EQ(4, lines[2]["frame"]);
  EXPECT_EQ("level_completed", lines[3]["event"]);
  EXPECT_EQ(3, lines[3]["level"]);
}

TEST_F(PublisherSdkTest, AnSdkThatIsNotReadyCallsNoListenerUntilItIs) {
  // With false as the second argument the SDK does not become ready by itself, as the ten steps
  // below confirm; readiness then comes only from SignalReady.
  auto sdk = std::make_unique<HeadlessPublisherSdk>("", false);
  // Taken before the pointer is moved away, because SignalReady is called on the concrete type
  // later. It stays usable only while the installed implementation is alive.
  HeadlessPublisherSdk& headless = *sdk;
  PublisherSdk::SetImplementation(std::move(sdk));
  int readyCalls = 0;
  PublisherSdk::Get().AddReadyListener([&] { ++readyCalls; });
  PublisherSdk::Get().Initialize();
  Step(10);
  EXPECT_EQ(0, readyCalls);
  EXPECT_FALSE(PublisherSdk::Get().isReady());
  // The listener has run by the time this returns; no further frame is needed.
  headless.SignalReady();
  EXPECT_EQ(1, readyCalls);
  ASSERT_EQ(2u, Lines().size());
  EXPECT_EQ("ready", Lines()[1]["event"]);
}

// Initialised from an Update, the SDK must not answer later in that same frame.
class InitializesOnUpdate final : public Behaviour {
 public:
  const char* TypeName() const override { return "InitializesOnUpdate"; }
  void Update() override {
    // The exact frame number makes this fire once, in the middle of frame 3.
    if (Time::frameCount() == 3) PublisherSdk::Get().Initialize();
  }
};

TEST_F(PublisherSdkTest, InitialisedInsideAFrameIsReadyOnTheFrameAfter) {
  // No frame has the number -1, so it stands for not called yet.
  int readyOnFrame = -1;
  PublisherSdk::Get().AddReadyListener([&] { readyOnFrame = Time::frameCount(); });
  GameObject::Create("Starter")->AddComponent<InitializesOnUpdate>();
  // Runs through the frame in which Update initialises the SDK. An answer given at the end of that
  // same frame would already have stored 3 here.
  Step(3);
  EXPECT_EQ(-1, readyOnFrame);
  Step();
  EXPECT_EQ(4, readyOnFrame);
}

TEST_F(PublisherSdkTest, LinesAreAppendedAcrossRuns) {
  // Level notifications are written without a call to Initialize, so the file holds just these two
  // lines. Opening it afresh after the restart must append; truncating would leave only level 2.
  PublisherSdk::Get().NotifyLevelCompleted(1);
  Restart();
  PublisherSdk::Get().NotifyLevelCompleted(2);
  const auto lines = Lines();
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ(1, lines[0]["level"]);
  EXPECT_EQ(2, lines[1]["level"]);
}

TEST_F(PublisherSdkTest, UnwritableFileIsLoggedAndTheGameGoesOn) {
  // A directory cannot be opened for writing, not even by root, so this fails the same way under
  // any user.
  std::filesystem::create_directories(AnalyticsPath());  // a folder where the file should be
  PublisherSdk::Get().NotifyLevelStarted(1);
  EXPECT_TRUE(log.Contains("Publisher SDK: cannot append to"));
}

TEST_F(PublisherSdkTest, TheLogFileIsTheOwnersAlone) {
  PublisherSdk::Get().NotifyLevelStarted(1);
  const auto perms = std::filesystem::status(AnalyticsPath()).permissions();
  // Compared for equality, so any extra bit for group or others fails as well as a missing one.
  EXPECT_EQ(perms, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// What a planted path must not do: make the game append to a file elsewhere,
// create one through a dangling link, or stall on a FIFO without a reader.
struct PlantedPath {
  const char* name;
  // Called before the first notification. It receives the path the SDK will write to and a second
  // path that must not gain any data.
  void (*plant)(const std::filesystem::path& log, const std::filesystem::path& elsewhere);
  // The text expected after the path in the log message.
  const char* reason;
  const char* elsewhereAfter;  // what the other file holds afterwards; null: it does not exist
};
// Test listings show the case by its name, not its bytes.
void PrintTo(const PlantedPath& c, std::ostream* os) { *os << c.name; }

// The pipe's reason is the system's text for ENXIO, which a non-blocking open for writing gives
// when a FIFO has no reader. A blocking open would wait there and hang the test.
const PlantedPath kPlantedPaths[] = {
    {"LinkToAFile",
     [](const std::filesystem::path& log, const std::filesystem::path& elsewhere) {
       // The temporary stream is closed at the end of this statement, so the text is on disk
       // before the link is made. Anything appended through the link would show up after it.
       std::ofstream(elsewhere) << "keep\n";
       std::filesystem::create_symlink(elsewhere, log);
     },
     "it is a symbolic link", "keep\n"},
    {"DanglingLink",
     [](const std::filesystem::path& log, const std::filesystem::path& elsewhere) {
       // The target is deliberately not created: an open that follows the link and creates missing
       // files would bring it into being.
       std::filesystem::create_symlink(elsewhere, log);
     },
     "it is a symbolic link", nullptr},
    {"Fifo",
     [](const std::filesystem::path& log, const std::filesystem::path&) { ASSERT_EQ(0, ::mkfifo(log.c_str(), 0600)); },
     "No such device or address", nullptr},
};

class PublisherSdkPlantedPathTest : public PublisherSdkTest, public testing::WithParamInterface<PlantedPath> {};

TEST_P(PublisherSdkPlantedPathTest, IsRefusedWithOneLineAndLeftAlone) {
  const std::filesystem::path elsewhere = std::filesystem::path(_dataDir.path()) / "elsewhere.txt";
  GetParam().plant(AnalyticsPath(), elsewhere);
  PublisherSdk::Get().NotifyLevelStarted(1);
  EXPECT_EQ(1, log.Count("Publisher SDK: cannot append to " + AnalyticsPath() + ": " + GetParam().reason));
  // Checked first, so that the file is opened below only when it should exist.
  ASSERT_EQ(std::filesystem::exists(elsewhere), GetParam().elsewhereAfter != nullptr);
  if (!GetParam().elsewhereAfter) return;
  std::ifstream in(elsewhere);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), GetParam().elsewhereAfter);
}

// GoogleTest allows only letters, digits and underscores in these suffixes, so the case names have
// no spaces.
INSTANTIATE_TEST_SUITE_P(Packages, PublisherSdkPlantedPathTest, testing::ValuesIn(kPlantedPaths),
                         [](const testing::TestParamInfo<PlantedPath>& info) { return std::string(info.param.name); });

// The lines go only where the store would go: a folder that is a link or
// belongs to another user gets none, and the refusal is said once.
struct RefusedFolder {
  const char* name;
  // Makes the folder the lines are aimed at from a real one the test owns.
  std::string (*make)(const std::filesystem::path& real);
  const char* reason;
  // Giving a folder to another user needs root; such a case is skipped otherwise.
  bool needsRoot;
};
void PrintTo(const RefusedFolder& c, std::ostream* os) { *os << c.name; }

const RefusedFolder kRefusedFolders[] = {
    {"ASymbolicLink",
     [](const std::filesystem::path& real) {
       std::filesystem::create_symlink(real, real.string() + "-link");
       return real.string() + "-link";
     },
     "it is a symbolic link", false},
    {"AnotherUsersFolder",
     [](const std::filesystem::path& real) {
       // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be
       // used in a function that returns a string.
       EXPECT_EQ(0, ::chown(real.c_str(), 65534, 65534));
       return real.string();
     },
     "it belongs to another user", true},
};

class PublisherSdkRefusedFolderTest : public PublisherSdkTest, public testing::WithParamInterface<RefusedFolder> {};

TEST_P(PublisherSdkRefusedFolderTest, GetsNoLine) {
  if (GetParam().needsRoot && ::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  const std::filesystem::path real = std::filesystem::path(_dataDir.path()) / "real";
  std::filesystem::create_directory(real);
  const std::string folder = GetParam().make(real);
  // Built directly with its own path, so the installed SDK and its file play no part.
  HeadlessPublisherSdk sdk(folder + "/analytics.jsonl");
  sdk.NotifyLevelStarted(1);
  // The second notification is what proves that the refusal is logged once, not once per line.
  sdk.NotifyLevelCompleted(1);
  // Looks in the real folder, where a line written through the link would also end up.
  EXPECT_FALSE(std::filesystem::exists(real / "analytics.jsonl"));
  EXPECT_EQ(1, log.Count("Publisher SDK: nothing is written to " + folder +
                         "/analytics.jsonl: the folder is refused (" + GetParam().reason));
}

INSTANTIATE_TEST_SUITE_P(Packages, PublisherSdkRefusedFolderTest, testing::ValuesIn(kRefusedFolders),
                         [](const testing::TestParamInfo<RefusedFolder>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
