// The demo bay played by the shipped program from outside, as a tester
// replays it: the scene, a tap, the shipped drag script, and what the event
// lines and the hierarchy dumps show of the meals.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/child_process.h"
#include "app/run_dumps.h"
#include "engine_fixture.h"

namespace {

using nlohmann::json;

using Event = testing_support::RunEvent;

// Frames the dumps are taken after: during the dive for the swimmer ahead,
// before and after the spawn point of the first fish fills again, while the
// boat lies in pieces, and after the rival shark was eaten.
constexpr int kDuringDive = 440;
constexpr int kBeforeRefill = 580;
constexpr int kAfterRefill = 600;
constexpr int kBoatInPieces = 700;
constexpr int kAfterRival = 1000;
// The first meal (a fish, 10 money) ends in frame 227: its icon leaves, flies
// and lands, and the counter has counted it by frame 420.
constexpr int kFirstMeal = 227;
constexpr int kIconInFlight = 262;
constexpr int kFirstMealCounted = 420;

class DemoLevelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const testing_support::TempDir data;
    testing_support::ChildLaunch run;
    const std::string assets = testing_support::SourceDir() + "/assets/";
    run.argv = {testing_support::SharkgameBinary(),
                "--headless",
                "--data-dir",
                data.path(),
                "--scene",
                assets + "scenes/Bay.json",
                "--tap-at",
                "30",
                "--input",
                assets + "scripts/bay_drag.txt",
                "--events",
                "--frames",
                "1000"};
    for (int f : {kFirstMeal, kIconInFlight, kFirstMealCounted, kDuringDive, kBeforeRefill, kAfterRefill, kBoatInPieces,
                  kAfterRival}) {
      run.argv.push_back("--dump-at");
      run.argv.push_back(std::to_string(f));
    }
    result = new testing_support::ChildResult(testing_support::RunChild(run));
    testing_support::RunDumps read = testing_support::RunDumps::Parse(result->out);
    events = std::move(read.events);
    dumps = std::move(read.dumps);
  }
  static void TearDownTestSuite() {
    delete result;
    result = nullptr;
    events.clear();
    dumps.clear();
  }

  // The object at `path` (names from the roots, "/" between) in the dump after `frame`.
  static const json* Object(int frame, const std::string& path) {
    return testing_support::RunDumps::ObjectIn(dumps, frame, path);
  }
  static bool Active(const json& o) { return o.value("active", true); }
  static const json* Component(const json& o, const std::string& type) {
    return testing_support::RunDumps::ComponentOf(&o, type);
  }
  static std::vector<float> World(const json& o) { return testing_support::RunDumps::World(o); }

  // Whether a world point lies behind the camera's picture plane, so that no
  // part of the screen shows it.
  static bool BehindCamera(const json& camera, const std::vector<float>& point) {
    const std::vector<float> at = World(camera);
    const auto euler = camera["transform"]["rotation"].get<std::vector<float>>();
    const float pitch = euler[0] * 3.14159265f / 180.0f, yaw = euler[1] * 3.14159265f / 180.0f;
    const float forward[3] = {std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
    float ahead = 0.0f;
    for (int i = 0; i < 3; ++i) ahead += (point[static_cast<size_t>(i)] - at[static_cast<size_t>(i)]) * forward[i];
    return ahead < 0.0f;
  }

  // Where the main camera of a dump shows a world point on the 1080 x 1920
  // screen (y up), for a camera that pitches and turns but does not roll.
  static std::vector<float> OnScreen(int frame, const std::vector<float>& point) {
    const json* camera = Object(frame, "Main Camera");
    if (!camera) return {};
    const std::vector<float> at = World(*camera);
    const auto euler = (*camera)["transform"]["rotation"].get<std::vector<float>>();
    const float pitch = euler[0] * 3.14159265f / 180.0f, yaw = euler[1] * 3.14159265f / 180.0f;
    const float f[3] = {std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
    const float r[3] = {std::cos(yaw), 0.0f, -std::sin(yaw)};
    const float u[3] = {f[1] * r[2] - f[2] * r[1], f[2] * r[0] - f[0] * r[2], f[0] * r[1] - f[1] * r[0]};
    float d[3], ahead = 0, right = 0, up = 0;
    for (int i = 0; i < 3; ++i) d[i] = point[static_cast<size_t>(i)] - at[static_cast<size_t>(i)];
    for (int i = 0; i < 3; ++i) ahead += d[i] * f[i], right += d[i] * r[i], up += d[i] * u[i];
    const float fov = (*Component(*camera, "Camera"))["fields"]["fieldOfView"].get<float>() * 3.14159265f / 180.0f;
    const float scale = 960.0f / std::tan(fov / 2.0f);
    return {540.0f + right / ahead * scale, 960.0f + up / ahead * scale};
  }
  static std::string TextOf(int frame, const std::string& path) {
    const json* o = Object(frame, path);
    const json* text = o ? Component(*o, "Text") : nullptr;
    return text ? (*text)["fields"]["text"].get<std::string>() : std::string();
  }
  // The money pop-up showing `text`, or null.
  static const json* PopUp(int frame, const std::string& text) {
    const json* pool = Object(frame, "[PopUpMoneyText]");
    if (!pool) return nullptr;
    for (const json& popUp : (*pool)["children"]) {
      const json* t = Component(popUp, "Text");
      if (Active(popUp) && t && (*t)["fields"]["text"] == text) return &popUp;
    }
    return nullptr;
  }

  static testing_support::ChildResult* result;
  static std::vector<Event> events;
  static std::map<int, json> dumps;
};

testing_support::ChildResult* DemoLevelTest::result = nullptr;
std::vector<Event> DemoLevelTest::events;
std::map<int, json> DemoLevelTest::dumps;

TEST_F(DemoLevelTest, TheRunEndsWellWithEveryDumpTaken) {
  ASSERT_EQ(result->status, 0) << result->err;
  EXPECT_EQ(dumps.size(), 8u);
}

// A dive takes the input away for its leap and gives it back as it pays; a
// bite pays without touching it.
TEST_F(DemoLevelTest, MealsAreBitesAndDivesEachPaidByThePreysPoints) {
  std::vector<int> paid;
  int bites = 0, dives = 0;
  bool inLeap = false;
  for (const Event& e : events) {
    if (e.frame <= 30) continue;  // the pause before the tap
    if (e.name == "StopUserInput") inLeap = true;
    if (e.name == "StartUserInput") inLeap = false;
    if (e.name != "CreateFlyingCurrency") continue;
    paid.push_back(e.payload["amount"].get<int>());
    // A dive's money comes in the frame of its StartUserInput, after it.
    const bool afterLeap = &e != &events.front() && (&e - 1)->name == "StartUserInput" && (&e - 1)->frame == e.frame;
    ++(afterLeap ? dives : bites);
    EXPECT_FALSE(inLeap) << "money paid in the middle of a leap at frame " << e.frame;
  }
  // Two fish, the swimmer ahead, the boat and, steered by the script, the rival shark.
  EXPECT_EQ(paid, (std::vector<int>{10, 10, 10, 40, 25}));
  EXPECT_EQ(bites, 2);
  EXPECT_EQ(dives, 3);
}

// What a player sees of a bite paying: blood where it bit, "+10" rising over
// it, an icon leaving from where the bite was seen and the counter counting up
// once it has landed.
TEST_F(DemoLevelTest, ABitesMoneyRisesOverItAndFliesFromItToTheCounter) {
  const Event* meal = nullptr;
  for (const Event& e : events)
    if (!meal && e.name == "CreateFlyingCurrency") meal = &e;
  ASSERT_TRUE(meal);
  ASSERT_EQ(meal->frame, kFirstMeal);
  EXPECT_EQ(meal->payload["amount"], 10);
  const auto bite = meal->payload["position"].get<std::vector<float>>();

  // The flight starts where the camera shows the meal, with one icon per 10.
  const json* start = Object(kFirstMeal, "Canvas/Game/FlyingMoneyStart");
  ASSERT_TRUE(start);
  const std::vector<float> seen = OnScreen(kFirstMeal, bite), from = World(*start);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NEAR(from[0], seen[0], 12.0f);
  EXPECT_NEAR(from[1], seen[1], 12.0f);
  const json* icon = Object(kFirstMeal, "Canvas/Game/FlyingMoneyStart/MoneyIcon(Clone)");
  ASSERT_TRUE(icon);
  EXPECT_EQ((*start)["children"].size(), 1u);

  // Blood: the hit effect in the blood's colour.
  const json* hit = Object(kFirstMeal, "Shark/Hit");
  const json* blood = Object(kFirstMeal, "Shark/Blood");
  ASSERT_TRUE(hit && blood);
  EXPECT_EQ((*Component(*hit, "ParticleSystem"))["fields"]["main"]["startColor"],
            (*Component(*blood, "FluidEmitter"))["fields"]["color"]);

  // "+10" over the bite, rising.
  const json* popUp = PopUp(kFirstMeal, "+10");
  ASSERT_TRUE(popUp);
  const std::vector<float> over = World(*popUp);
  EXPECT_LT(std::hypot(over[0] - bite[0], over[2] - bite[2]), 6.0f) << "over the bite";
  EXPECT_GT(over[1], bite[1]);
  const json* risen = PopUp(kIconInFlight, "+10");
  ASSERT_TRUE(risen);
  EXPECT_GT(World(*risen)[1], over[1] + 1.0f);

  // The icon on its way; the counter waits for it, then counts to the money.
  const json* flying = Object(kIconInFlight, "Canvas/Game/FlyingMoneyStart/MoneyIcon(Clone)");
  if (!flying) flying = Object(kIconInFlight, "Canvas/Game/MoneyHolder/MoneyIcon(Clone)");
  ASSERT_TRUE(flying);
  EXPECT_NE(World(*flying), World(*icon)) << "the icon moves";
  EXPECT_EQ(TextOf(kIconInFlight, "Canvas/Game/MoneyHolder/Amount"), "0");
  EXPECT_EQ(TextOf(kFirstMealCounted, "Canvas/Game/MoneyHolder/Amount"), "10");
}

TEST_F(DemoLevelTest, ADiveLeapsOutOfTheWaterAndAnEatenFishLeavesItsSkeleton) {
  const json* shark = Object(kDuringDive, "Shark");
  ASSERT_TRUE(shark);
  EXPECT_GT(World(*shark)[1], 1.0f) << "the shark is in the air during its dive";
  // The dump's private state says the same: mid-meal, carrying a prey that
  // knows it is being eaten.
  const json* eating = Component(*shark, "EatingController");
  ASSERT_TRUE(eating && eating->contains("state"));
  EXPECT_EQ((*eating)["state"]["_inAnimation"], true);
  const json& carried = (*eating)["state"]["_currentEaten"];
  ASSERT_TRUE(carried.is_object()) << carried;
  const json* prey = Object(kDuringDive, carried["ref"].get<std::string>());
  ASSERT_TRUE(prey) << carried;
  const json* preySide = Component(*prey, "GetEatenController");
  ASSERT_TRUE(preySide);
  EXPECT_EQ((*preySide)["state"]["_beingEaten"], true);

  for (int frame : {kDuringDive, kAfterRival}) {
    SCOPED_TRACE(frame);
    const json* bones = Object(frame, "[FishBone]");
    ASSERT_TRUE(bones);
    // The hunters' meals far off leave skeletons of their own.
    const json* player = Object(frame, "Shark");
    ASSERT_TRUE(player);
    const std::vector<float> at = World(*player);
    int out = 0;
    for (const json& skeleton : (*bones)["children"]) {
      const std::vector<float> bone = World(skeleton);
      out += Active(skeleton) && std::hypot(bone[0] - at[0], bone[2] - at[2]) < 20.0f ? 1 : 0;
    }
    EXPECT_EQ(out, 1) << "the skeleton of the last fish or shark eaten lies in the water";
  }
}

TEST_F(DemoLevelTest, TheEatenBoatLiesInPieces) {
  const json* boat = Object(kBoatInPieces, "Boat(Clone)");
  ASSERT_TRUE(boat) << "a broken boat leaves its spawn point";
  const json* hull = Object(kBoatInPieces, "Boat(Clone)/Hull");
  ASSERT_TRUE(hull);
  EXPECT_FALSE(Active(*hull));
  for (const char* piece : {"Bow", "Stern", "Cabin"}) {
    const json* p = Object(kBoatInPieces, std::string("Boat(Clone)/Pieces/") + piece);
    ASSERT_TRUE(p) << piece;
    EXPECT_TRUE(Active(*p)) << piece;
  }
}

TEST_F(DemoLevelTest, TheFirstFishsSpawnPointFillsAgainBehindTheCamera) {
  const json* before = Object(kBeforeRefill, "Spawners/FishNear");
  const json* after = Object(kAfterRefill, "Spawners/FishNear");
  ASSERT_TRUE(before && after);
  EXPECT_TRUE(before->value("children", json::array()).empty()) << "its fish was eaten and taken back";
  const json* fish = Object(kAfterRefill, "Spawners/FishNear/Fish(Clone)");
  ASSERT_TRUE(fish);
  EXPECT_TRUE(Active(*fish));
  EXPECT_EQ(World(*fish), World(*after));
  for (int frame : {kBeforeRefill, kAfterRefill}) {
    const json* camera = Object(frame, "Main Camera");
    ASSERT_TRUE(camera);
    EXPECT_TRUE(BehindCamera(*camera, World(*after))) << "the point is on screen at frame " << frame;
  }
}

}  // namespace
