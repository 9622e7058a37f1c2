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
#include "app/sea_assets.h"
#include "engine_fixture.h"
#include "platform/log.h"

namespace {

using nlohmann::json;

// app::Main runs inside the test process here, with its output caught in string streams, while the
// games it plays run as processes of the built binary. The console log is off during each test so
// that it does not mix with the test's own output.
class SimCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetConsoleEnabled(false);
    // The running executable is the test, so sim has to be told which binary to start for its
    // runs.
    app::SimWorkerBinary() = testing_support::SharkgameBinary();
  }
  void TearDown() override { engine::Debug::SetConsoleEnabled(true); }

  struct Result {
    int status;
    std::string out, err;
  };
  // Puts the subcommand in front, so `args` holds only what follows `sim` on a command line.
  Result Sim(std::vector<std::string> args) {
    args.insert(args.begin(), "sim");
    std::ostringstream out, err;
    const int status = app::Main(args, out, err);
    return {status, out.str(), err.str()};
  }

  // Made before SetUp and destroyed after TearDown, so SHARKGAME_ASSETS points at the two seas for
  // the whole test, in child processes as well.
  testing_support::SeaAssets _assets;
};

// Finds a metric by its name. The pointer reaches into `level`, which must outlive it; a missing
// name records a failure and gives null.
const json* Metric(const json& level, const std::string& name) {
  for (const json& m : level["metrics"])
    if (m["name"] == name) return &m;
  ADD_FAILURE() << "no " << name;
  return nullptr;
}

// The two calls differ in --jobs alone. Comparing the raw text shows that neither the order in
// which runs finish nor the number of jobs leaks into the table.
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
  // This metric has its own count of runs, so it is checked apart from its values: all three runs
  // were shown the next area.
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
  // rfind with position 0 can match only at the start, so this asks that the output begins with
  // the header and the first row.
  EXPECT_EQ(csv.out.rfind("level,scene,metric,runs,median,p10,p90\n1,SeaA,runs reaching it,2,", 0), 0u) << csv.out;
  EXPECT_NE(csv.out.find("\n1,SeaA,money earned,2,"), std::string::npos) << csv.out;
}

// A level's runs: one bought its way on in its second play, one in its fourth,
// one never did; only the first counts within three plays.
TEST(SimTableTest, CountsTheRunsThatBoughtTheNextAreaWithinThreePlays) {
  // One play as a run records it, 60 seconds long, with empty meals and upgrades. A play that
  // bought the next area has the result "none", the others "success".
  auto play = [](const char* scene, bool bought) {
    return nlohmann::ordered_json{{"scene", scene}, {"result", bought ? "none" : "success"}, {"playTime", 60.0},
                                  {"nextAreaBought", bought}, {"meals", nlohmann::ordered_json::object()},
                                  {"upgrades", nlohmann::ordered_json::object()}};
  };
  std::vector<app::SimRun> runs(3);
  for (int k = 0; k < 5; ++k) runs[2].plays.push_back(play("SeaA", false));
  // Run 0 buys in its second SeaA play; the SeaB play after it belongs to level 2 and must not
  // count towards level 1.
  runs[0].plays = {play("SeaA", false), play("SeaA", true), play("SeaB", false)};
  for (int k = 0; k < 3; ++k) runs[1].plays.push_back(play("SeaA", false));
  runs[1].plays.push_back(play("SeaA", true));
  const nlohmann::ordered_json table = app::SimTable(runs, 2);
  // Metric takes a plain json, while the printers below take the ordered table, so both are kept.
  const json figures = table;
  const json& level = figures["levels"][0];
  EXPECT_EQ(level["nextAreaBought"], 2);
  EXPECT_EQ(level["nextAreaBoughtWithin3"], 1);
  const json* toBuy = Metric(level, "play time to buy it (s)");
  ASSERT_TRUE(toBuy);
  EXPECT_EQ((*toBuy)["runs"], 2);
  // The time to buy sums a run's plays up to and including the one that bought: 2 x 60 = 120 for
  // run 0 and 4 x 60 = 240 for run 1. Run 2 never bought and is left out. The 90th percentile of
  // the two is the larger value itself, not a point between them.
  EXPECT_EQ((*toBuy)["p90"], 240.0);
  // Level 2 was played once, by run 0, and nothing was bought there.
  EXPECT_EQ(figures["levels"][1]["nextAreaBoughtWithin3"], 0);

  std::ostringstream text, csv;
  app::PrintSimTable(table, text);
  app::PrintSimCsv(table, csv);
  EXPECT_NE(text.str().find("next area bought in 2 runs, 1 within 3 plays\n"), std::string::npos) << text.str();
  // A plain count has no spread, so its row repeats the 1 under runs, median, p10 and p90.
  EXPECT_NE(csv.str().find("\n1,SeaA,next area bought within 3 plays,1,1,1,1\n"), std::string::npos) << csv.str();
}

TEST_F(SimCommandTest, RefusesBadUsage) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--json", "--csv"}, "give one"},
      {{"--runs", "0"}, "--runs needs at least 1"},
      {{"--levels", "two"}, "--levels needs a whole number"},
      {{"--jobs", "0"}, "--jobs needs at least 1"},
  };
  // Bad usage gives status 2. The message is searched for as a part of stderr, so the text around
  // it may change freely.
  for (const auto& [args, message] : cases) {
    const Result r = Sim(args);
    EXPECT_EQ(r.status, 2) << args.front();
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  }
}

// The way a cluster runs it: GNU parallel starts the four slices as separate
// processes, and the merge of their files is the table of one sim.
TEST_F(SimCommandTest, FourSlicesThroughGnuParallelMergeIntoTheTableOfOneRun) {
  testing_support::TempDir dir;
  const std::string bin = testing_support::SharkgameBinary();
  testing_support::ChildLaunch slices;
  // parallel starts the command once for each argument after ":::" and puts it in place of "{}",
  // so the first process gets --shard 1/4 and writes slice1.jsonl. With "now,fail=1" the first
  // slice that fails stops the others, and the status check below sees it.
  slices.argv = {"/usr/bin/parallel",
                 "--halt",
                 "now,fail=1",
                 bin,
                 "sim",
                 "--levels",
                 "2",
                 "--runs",
                 "7",
                 "--seed",
                 "9",
                 "--jobs",
                 "1",
                 "--shard",
                 "{}/4",
                 "--out",
                 dir.path() + "/slice{}.jsonl",
                 ":::",
                 "1",
                 "2",
                 "3",
                 "4"};
  const testing_support::ChildResult ran = testing_support::RunChild(slices);
  ASSERT_EQ(ran.status, 0) << ran.err;

  const std::vector<std::string> files = {dir.path() + "/slice1.jsonl", dir.path() + "/slice2.jsonl",
                                          dir.path() + "/slice3.jsonl", dir.path() + "/slice4.jsonl"};
  std::vector<std::string> merge = {"merge"};
  merge.insert(merge.end(), files.rbegin(), files.rend());  // the files' order does not matter
  const Result merged = Sim(merge);
  const Result whole = Sim({"--levels", "2", "--runs", "7", "--seed", "9", "--jobs", "2"});
  ASSERT_EQ(merged.status, 0) << merged.err;
  ASSERT_EQ(whole.status, 0) << whole.err;
  // The slices ran with one job each and the whole sim with two, so equal text also shows that the
  // merge does not depend on how the work was split.
  EXPECT_EQ(merged.out, whole.out);
  EXPECT_NE(merged.out.find("sim: 7 runs"), std::string::npos) << merged.out;

  // A slice left out, or given twice, is named rather than summed.
  const Result missing = Sim({"merge", files[0], files[1], files[2]});
  // Runs are numbered from 0 and dealt to the slices in turn: slice 1 has runs 0 and 4, slice 4
  // has run 3 alone, since run 7 would be past the end. Leaving out the fourth file therefore
  // loses just run 3.
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("of the job's 7 runs are in no file (runs 3)"), std::string::npos) << missing.err;
  const Result twice = Sim({"merge", files[0], files[1], files[2], files[3], files[0]});
  EXPECT_EQ(twice.status, 1);
  EXPECT_NE(twice.err.find("run 0 again, after " + files[0] + ":1"), std::string::npos) << twice.err;
}

TEST_F(SimCommandTest, RefusesSlicesAndMergesThatCannotBeRight) {
  testing_support::TempDir dir;
  const std::string other = dir.path() + "/other.jsonl";
  // Slice 1/1 is the whole job in one file, a valid one for the cases below to merge or to name.
  const Result slice = Sim({"--runs", "2", "--seed", "3", "--jobs", "1", "--shard", "1/1", "--out", other});
  ASSERT_EQ(slice.status, 0) << slice.err;
  const std::string garbled = dir.path() + "/garbled.jsonl";
  // The closing brace is missing, so the line cannot be parsed.
  std::ofstream(garbled) << "{\"run\": 0\n";
  const std::string foreign = dir.path() + "/foreign.jsonl";
  // Well-formed, but its firstSeed is 4 where the job in `other` began at 3, so the two files
  // cannot belong to one table.
  std::ofstream(foreign) << R"({"run":1,"runs":2,"levels":1,"firstSeed":4,"seed":5,"plays":[]})"
                         << "\n";
  // Arguments, then the status and a part of the message. Status 2 is for a command line that
  // makes no sense, 1 for files that cannot be read or merged.
  const std::pair<std::vector<std::string>, std::pair<int, std::string>> cases[] = {
      {{"--shard", "0/4"}, {2, "1 <= K <= N"}},
      {{"--shard", "5/4"}, {2, "1 <= K <= N"}},
      {{"--shard", "two"}, {2, "--shard needs K/N"}},
      {{"--shard", "1/2", "--json"}, {2, "leave out --json"}},
      {{"--out", other}, {2, "--out goes with --shard"}},
      {{"merge"}, {2, "FILE"}},
      {{"merge", dir.path() + "/none.jsonl"}, {1, "cannot read"}},
      {{"merge", garbled}, {1, "garbled.jsonl:1: not a line of JSON"}},
      {{"merge", other, foreign}, {1, "foreign.jsonl:1: a run of another job"}},
  };
  for (const auto& [args, expected] : cases) {
    const Result r = Sim(args);
    EXPECT_EQ(r.status, expected.first) << args.front() << " " << r.err;
    EXPECT_NE(r.err.find(expected.second), std::string::npos) << r.err;
  }
}

}  // namespace

namespace {

// Processes that carry `marker` in their environment: the sim and its runs.
int ProcessesMarked(const std::string& marker) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    // Entries of /proc that are not processes, or whose environment this user may not read, give
    // an empty text and are not counted. The file holds NUL bytes between its entries, hence the
    // raw read.
    std::ifstream environ(entry.path() / "environ", std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(environ), {});
    count += text.find(marker) != std::string::npos ? 1 : 0;
  }
  return count;
}

// Counts the entries directly in `base` whose names start with the prefix; it does not look into
// subfolders.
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
    // 128 plus the signal's number, as a shell reports it: 15 gives 143 and 2 gives 130.
    int status;
  };
  for (const Case& c : {Case{SIGTERM, false, 143}, Case{SIGINT, true, 130}, Case{SIGINT, false, 130}}) {
    const testing_support::TempDir scratch;
    // The test's own process id keeps a second copy of this test on the same machine out of the
    // count.
    const std::string marker = "SHARKGAME_SIM_STOP_TEST=" + std::to_string(::getpid()) + "-" + std::to_string(c.signal);
    testing_support::ChildLaunch launch;
    launch.argv = {testing_support::SharkgameBinary(), "sim", "--levels", "2", "--runs", "8", "--jobs", "2"};
    // TMPDIR sends the scratch folders into a folder of this case's own, so the folders of other
    // sims are not counted.
    launch.setEnv = {"TMPDIR=" + scratch.path(), marker};
    // With a group of its own, sim and its runs can be signalled together without hitting the test
    // itself.
    launch.ownGroup = true;
    testing_support::RunningChild sim(launch);
    // Both runs have made their folders: sim is in the middle of its work.
    for (int i = 0; i < 20000 && ScratchFolders(scratch.path()) < 2; ++i) ::usleep(1000);
    // Eight runs with two jobs have two folders at a time. The wait above gives up after 20000
    // naps of a millisecond, and then this check fails instead of the test hanging.
    ASSERT_EQ(ScratchFolders(scratch.path()), 2);
    // A negative id makes kill signal the whole process group, as Ctrl-C does; a positive one
    // reaches sim alone, which must then stop its runs itself.
    ASSERT_EQ(::kill(c.toTheGroup ? -sim.pid() : sim.pid(), c.signal), 0);
    const testing_support::ChildResult r = sim.Wait();
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find("sharkgame: sim: stopped by SIG"), std::string::npos) << r.err;
    // Counted only after Wait has returned, so whatever is still there outlived sim.
    EXPECT_EQ(ScratchFolders(scratch.path()), 0);
    EXPECT_EQ(ProcessesMarked(marker), 0);
  }
}

}  // namespace
