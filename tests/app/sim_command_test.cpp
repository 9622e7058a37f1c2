// sharkgame sim on a build list of our own: a start-up scene and two small
// seas in its level order, so that a run can buy its way from one to the next.

#include "app/sim_command.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/app.h"
#include "app/child_process.h"
#include "engine_fixture.h"
#include "platform/log.h"
#include "app/sea_assets.h"

namespace {

using nlohmann::json;

class SimCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetConsoleEnabled(false);
    app::SimWorkerBinary() = testing_support::SharkgameBinary();
  }
  void TearDown() override { engine::Debug::SetConsoleEnabled(true); }

  struct Result {
    int status;
    std::string out, err;
  };
  Result Sim(std::vector<std::string> args) {
    args.insert(args.begin(), "sim");
    std::ostringstream out, err;
    const int status = app::Main(args, out, err);
    return {status, out.str(), err.str()};
  }

  testing_support::SeaAssets _assets;
};

const json* Metric(const json& level, const std::string& name) {
  for (const json& m : level["metrics"])
    if (m["name"] == name) return &m;
  ADD_FAILURE() << "no " << name;
  return nullptr;
}

TEST_F(SimCommandTest, RunsSideBySideGiveTheTableThatOneAfterAnotherGives) {
  const Result alone = Sim({"--levels", "2", "--runs", "3", "--seed", "5", "--jobs", "1", "--json"});
  const Result together = Sim({"--levels", "2", "--runs", "3", "--seed", "5", "--jobs", "3", "--json"});
  ASSERT_EQ(alone.status, 0) << alone.err;
  ASSERT_EQ(together.status, 0) << together.err;
  EXPECT_EQ(alone.out, together.out);

  const json table = json::parse(alone.out);
  ASSERT_EQ(table["levels"].size(), 2u);
  const json& first = table["levels"][0];
  EXPECT_EQ(first["scene"], "SeaA");
  EXPECT_EQ(first["runs"], 3);
  EXPECT_GT((*Metric(first, "money earned"))["median"].get<double>(), 0.0);
  EXPECT_GT((*Metric(first, "meals Fish"))["median"].get<double>(), 0.0);
  EXPECT_GE((*Metric(first, "upgrades SharkSize"))["median"].get<double>(), 1.0);
  // Every run bought its way on, and the second sea is where they went.
  EXPECT_EQ(first["nextAreaBought"], 3);
  EXPECT_EQ((*Metric(first, "next area shown after (s)"))["runs"], 3);
  EXPECT_EQ(table["levels"][1]["scene"], "SeaB");
  EXPECT_EQ(table["levels"][1]["runs"], 3);
}

TEST_F(SimCommandTest, PrintsTheTableForPeopleOrForSpreadsheets) {
  const Result text = Sim({"--runs", "2", "--jobs", "2"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("sim: 2 runs\n\nlevel 1: SeaA, 2 runs reached it"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("  money earned "), std::string::npos) << text.out;
  // No progress bar where stderr is not a terminal.
  EXPECT_EQ(text.err, "");

  const Result csv = Sim({"--runs", "2", "--jobs", "2", "--csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out.rfind("level,scene,metric,runs,median,p10,p90\n1,SeaA,runs reaching it,2,", 0), 0u) << csv.out;
  EXPECT_NE(csv.out.find("\n1,SeaA,money earned,2,"), std::string::npos) << csv.out;
}

TEST_F(SimCommandTest, RefusesBadUsage) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--json", "--csv"}, "give one"},
      {{"--runs", "0"}, "--runs needs at least 1"},
      {{"--levels", "two"}, "--levels needs a whole number"},
      {{"--jobs", "0"}, "--jobs needs at least 1"},
  };
  for (const auto& [args, message] : cases) {
    const Result r = Sim(args);
    EXPECT_EQ(r.status, 2) << args.front();
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  }
}

}  // namespace

namespace {

// Processes that carry `marker` in their environment: the sim and its runs.
int ProcessesMarked(const std::string& marker) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream environ(entry.path() / "environ", std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(environ), {});
    count += text.find(marker) != std::string::npos ? 1 : 0;
  }
  return count;
}

int ScratchFolders(const std::string& base) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(base))
    count += entry.path().filename().string().rfind("sharkgame-sim-", 0) == 0 ? 1 : 0;
  return count;
}

// Stopped while its runs play, sim stops them too, waits for them, removes
// every scratch folder and exits as the signal asks: from the shell's Ctrl-C
// (the whole group) as from a kill of sim alone.
TEST_F(SimCommandTest, AnInterruptedSimLeavesNothingBehind) {
  struct Case {
    int signal;
    bool toTheGroup;
    int status;
  };
  for (const Case& c : {Case{SIGTERM, false, 143}, Case{SIGINT, true, 130}, Case{SIGINT, false, 130}}) {
    const testing_support::TempDir scratch;
    const std::string marker = "SHARKGAME_SIM_STOP_TEST=" + std::to_string(::getpid()) + "-" + std::to_string(c.signal);
    testing_support::ChildLaunch launch;
    launch.argv = {testing_support::SharkgameBinary(), "sim", "--levels", "2", "--runs", "8", "--jobs", "2"};
    launch.setEnv = {"TMPDIR=" + scratch.path(), marker};
    launch.ownGroup = true;
    testing_support::RunningChild sim(launch);
    // Both runs have made their folders: sim is in the middle of its work.
    for (int i = 0; i < 20000 && ScratchFolders(scratch.path()) < 2; ++i) ::usleep(1000);
    ASSERT_EQ(ScratchFolders(scratch.path()), 2);
    ASSERT_EQ(::kill(c.toTheGroup ? -sim.pid() : sim.pid(), c.signal), 0);
    const testing_support::ChildResult r = sim.Wait();
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find("sharkgame: sim: stopped by SIG"), std::string::npos) << r.err;
    EXPECT_EQ(ScratchFolders(scratch.path()), 0);
    EXPECT_EQ(ProcessesMarked(marker), 0);
  }
}

}  // namespace
