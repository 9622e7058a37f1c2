// A whole round of the bay played by the shipped program from outside, as a
// tester plays it: from the build list, with the shipped round script, two
// processes on one data folder. Each dump is read as the player sees the HUD.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/child_process.h"
#include "app/run_dumps.h"
#include "engine_fixture.h"

namespace {

using testing_support::RunDumps;

// The fixture runs the program twice before the first test and keeps both parsed outputs in
// statics, which the tests then only read. The first run plays the script and writes seven dumps.
// The second starts on the same data folder, so whatever it knows of the round must have come from
// there. The static helpers turn a frame number into a single value from the first run, so a test
// can compare two moments of one round without playing it again.
class LevelLoopTest : public ::testing::Test {
 protected:
  // Frames of the round script (assets/scripts/bay_loop.txt) the dumps follow.
  static constexpr int kBeforeUpgrade = 765;  // 70 money from the first four meals, the last in the air
  // The constants have to follow the script's timing. This pair brackets the upgrade click of
  // frame 770, so moving that step in the script means moving the dumps around it too.
  static constexpr int kAfterUpgrade = 900;   // the size upgrade of frame 770 has grown the shark
  static constexpr int kTimeUp = 3640;        // the minute is up
  static constexpr int kSuccessShown = 3700;  // a second later
  static constexpr int kReplayed = 3790;      // the success button opened the bay again
  static constexpr int kAreaOffered = 3855;   // four more size upgrades on developer money
  static constexpr int kNextArea = 3900;      // the next area is bought

  // Nothing is asserted here. If a child fails, its status and stderr are kept and
  // BothProcessesEndWell reports them.
  static void SetUpTestSuite() {
    data = std::make_unique<testing_support::TempDir>();
    testing_support::ChildLaunch first;
    first.argv = {testing_support::SharkgameBinary(),
                  "--headless",
                  "--data-dir",
                  data->path(),
                  "--input",
                  testing_support::SourceDir() + "/assets/scripts/bay_loop.txt",
                  "--events",
                  "--frames",
                  std::to_string(kNextArea)};
    // Each frame adds two arguments, the flag and its number. The list holds seven frames, the
    // count BothProcessesEndWell expects, so the two change together.
    for (int f : {kBeforeUpgrade, kAfterUpgrade, kTimeUp, kSuccessShown, kReplayed, kAreaOffered, kNextArea}) {
      first.argv.push_back("--dump-at");
      first.argv.push_back(std::to_string(f));
    }
    firstResult = std::make_unique<testing_support::ChildResult>(testing_support::RunChild(first));
    round = std::make_unique<RunDumps>(RunDumps::Parse(firstResult->out));

    // This launch comes after the first result is in and gets no input script. The level it shows
    // at frame 60 is therefore the one it opened by itself from the shared folder.
    testing_support::ChildLaunch second;
    second.argv = {testing_support::SharkgameBinary(),
                   "--headless",
                   "--data-dir",
                   data->path(),
                   "--frames",
                   "60",
                   "--dump-at",
                   "60"};
    secondResult = std::make_unique<testing_support::ChildResult>(testing_support::RunChild(second));
    restart = std::make_unique<RunDumps>(RunDumps::Parse(secondResult->out));
  }
  static void TearDownTestSuite() {
    round.reset();
    restart.reset();
    firstResult.reset();
    secondResult.reset();
    data.reset();
  }

  static std::string Money(int frame) { return round->TextOf(frame, "Canvas/Game/MoneyHolder/Amount"); }
  // Returns the component's state by value, or a null json when the dump has no such component. A
  // null never equals the expected level or price, so a missing upgrader cannot pass for a right
  // one.
  static nlohmann::json SizeUpgrader(int frame) {
    const nlohmann::json* u = round->Component(frame, "Canvas/Game/SizeUpgrade", "Upgrader");
    return u ? (*u)["state"] : nlohmann::json();
  }
  // A missing component gives -1, which is no valid alpha. EatPoints and BodyScale use the same
  // marker.
  static float SizeButtonAlpha(int frame) {
    const nlohmann::json* g = round->Component(frame, "Canvas/Game/SizeUpgrade", "CanvasGroup");
    return g ? (*g)["fields"]["alpha"].get<float>() : -1.0f;
  }
  static float EatPoints(int frame) {
    const nlohmann::json* e = round->Component(frame, "Shark", "EvolutionController");
    return e ? (*e)["fields"]["_eatPointsGathered"].get<float>() : -1.0f;
  }
  static float BodyScale(int frame) {
    const nlohmann::json* body = round->Object(frame, "Shark/Form0");
    return body ? (*body)["transform"]["scale"][0].get<float>() : -1.0f;
  }

  // These are static because SetUpTestSuite is static and googletest builds a new fixture object
  // for each test. The pointers stay empty until the suite starts, so no process is launched while
  // the test program loads.
  static std::unique_ptr<testing_support::TempDir> data;
  static std::unique_ptr<testing_support::ChildResult> firstResult, secondResult;
  static std::unique_ptr<RunDumps> round, restart;
};

std::unique_ptr<testing_support::TempDir> LevelLoopTest::data;
std::unique_ptr<testing_support::ChildResult> LevelLoopTest::firstResult;
std::unique_ptr<testing_support::ChildResult> LevelLoopTest::secondResult;
std::unique_ptr<RunDumps> LevelLoopTest::round;
std::unique_ptr<RunDumps> LevelLoopTest::restart;

TEST_F(LevelLoopTest, BothProcessesEndWell) {
  ASSERT_EQ(firstResult->status, 0) << firstResult->err;
  ASSERT_EQ(secondResult->status, 0) << secondResult->err;
  EXPECT_EQ(round->dumps.size(), 7u);
}

TEST_F(LevelLoopTest, MealsFlyToTheHudAndAreCreditedThreeQuartersOfASecondLater) {
  int paid = 0;
  for (const auto& e : round->events) {
    // Leaving the loop here relies on the events being listed in frame order.
    if (e.frame > kBeforeUpgrade) break;
    if (e.name == "CreateFlyingCurrency") {
      paid += e.payload["amount"].get<int>();
      // The credit's text update follows 45 frames after the meal.
      bool credited = false;
      // The whole list is searched for an exact frame: a meal of frame 600 needs a text update at
      // frame 645, and one at 644 or 646 does not count.
      for (const auto& later : round->events)
        credited |= later.name == "UpdateMoneyAmountText" && later.frame == e.frame + 45;
      EXPECT_TRUE(credited) << "meal of frame " << e.frame;
    }
  }
  EXPECT_EQ(paid, 70);
  // The fourth meal's 40 is credited but still in the air: four icons on
  // their way to the counter, which shows what had landed.
  int flying = 0;
  // The icons are clones that share one path, so a lookup by path could not count them. Walking
  // through the objects of the dump does.
  round->Walk(kBeforeUpgrade, [&](const std::string& path, const nlohmann::json&) {
    flying += path == "Canvas/Game/MoneyHolder/MoneyIcon(Clone)" ? 1 : 0;
  });
  EXPECT_EQ(flying, 4);
  // 70 paid less the 40 still in the air leaves 30 on the counter.
  EXPECT_EQ(Money(kBeforeUpgrade), "30");
}

TEST_F(LevelLoopTest, TheSizeUpgradeGrowsTheSharkAndMovesThePriceOn) {
  const nlohmann::json before = SizeUpgrader(kBeforeUpgrade), after = SizeUpgrader(kAfterUpgrade);
  EXPECT_EQ(before["_currentLevelNo"], 1);
  EXPECT_EQ(before["_priceOfNextLevel"], 40);
  // The counter shows only 30 at this frame, yet the button is lit: what can be bought depends on
  // the credited 70, not on the money that has landed.
  EXPECT_FLOAT_EQ(SizeButtonAlpha(kBeforeUpgrade), 1.0f) << "70 money pays for 40";
  EXPECT_EQ(after["_currentLevelNo"], 2);
  EXPECT_EQ(after["_priceOfNextLevel"], 80);
  EXPECT_EQ(round->TextOf(kAfterUpgrade, "Canvas/Game/SizeUpgrade/Cost"), "80");
  EXPECT_FLOAT_EQ(SizeButtonAlpha(kAfterUpgrade), 0.5f) << "30 money left does not pay for 80: dimmed";
  // The same text as before the upgrade, for another reason: all 70 have landed by now and 40 were
  // spent.
  EXPECT_EQ(Money(kAfterUpgrade), "30");
  // The equality is exact, so it also fails if anything besides the upgrade adds points between
  // the two dumps.
  EXPECT_FLOAT_EQ(EatPoints(kAfterUpgrade), EatPoints(kBeforeUpgrade) + 1.0f);
  EXPECT_GT(BodyScale(kAfterUpgrade), BodyScale(kBeforeUpgrade));
}

TEST_F(LevelLoopTest, TheTimerRunsOutIntoTheSuccessPanel) {
  EXPECT_EQ(round->TextOf(kBeforeUpgrade, "Canvas/Game/Timer"), "0:47");
  EXPECT_FALSE(round->Active(kBeforeUpgrade, "Canvas/Game/TimesUp"));
  EXPECT_EQ(round->TextOf(kTimeUp, "Canvas/Game/Timer"), "0:00");
  EXPECT_TRUE(round->Active(kTimeUp, "Canvas/Game/TimesUp"));
  // Sixty frames lie between this dump and the next, and the panel has to open within them.
  EXPECT_FALSE(round->Active(kTimeUp, "Canvas/LevelSuccess")) << "the panel waits for its delay";
  EXPECT_TRUE(round->Active(kSuccessShown, "Canvas/LevelSuccess"));
}

TEST_F(LevelLoopTest, TheSuccessButtonResetsMoneyAndSizeAndOpensTheSameLevel) {
  EXPECT_EQ(round->LevelId(kReplayed), round->LevelId(kBeforeUpgrade));
  EXPECT_EQ(Money(kReplayed), "0");
  EXPECT_EQ(SizeUpgrader(kReplayed)["_currentLevelNo"], 1);
  EXPECT_EQ(round->TextOf(kReplayed, "Canvas/Game/Timer"), "1:00");
  // The dump before the upgrade serves as the measure of size level 1, so no scale is written into
  // the test.
  EXPECT_FLOAT_EQ(BodyScale(kReplayed), BodyScale(kBeforeUpgrade));
}

TEST_F(LevelLoopTest, BuyingTheNextAreaOpensTheNextLevelAndASecondProcessGoesOnThere) {
  EXPECT_FALSE(round->Active(kReplayed, "Canvas/Game/NextArea"));
  // The replay began at level 1, and four upgrades make it 5, the level at which the next-area
  // button shows.
  EXPECT_EQ(SizeUpgrader(kAreaOffered)["_currentLevelNo"], 5);
  EXPECT_TRUE(round->Active(kAreaOffered, "Canvas/Game/NextArea"));
  EXPECT_EQ(round->LevelId(kNextArea), round->LevelId(kBeforeUpgrade) + 1);
  EXPECT_EQ(restart->LevelId(60), round->LevelId(kNextArea));
  // Finding nothing is the pass here: the second process must not have reported that it started
  // without a save.
  EXPECT_EQ(secondResult->err.find("No save file found"), std::string::npos);
}

}  // namespace
