#pragma once
// sharkgame sim: many autopilot runs through the first levels of the build
// order, side by side in child processes, summed up per level for balancing.

#include <cstdint>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace app {

// The program the runs are started from: this one, unless a test that has
// the game linked into itself names the real one.
std::string& SimWorkerBinary();

// One run: its seed and, per level play, RunReport::ToJson's record; empty
// `error` when it ran.
struct SimRun {
  uint32_t seed = 0;
  nlohmann::ordered_json plays = nlohmann::ordered_json::array();
  std::string error;
};

// The balancing table of `runs` over the first `levels` levels they reached.
nlohmann::ordered_json SimTable(const std::vector<SimRun>& runs, int levels);
void PrintSimTable(const nlohmann::ordered_json& table, std::ostream& out);
void PrintSimCsv(const nlohmann::ordered_json& table, std::ostream& out);

// Slices of one balancing job for machines of a cluster: slice K of N plays the
// runs whose index i (0 to M-1) has i % N == K-1, so the slices of one job
// together play exactly the runs of the unsliced job with the same seed.
struct SimShard {
  int index = 1;  // K, from 1
  int count = 1;  // N
  bool Plays(size_t run) const { return run % static_cast<size_t>(count) == static_cast<size_t>(index - 1); }
};
// "K/N" with 1 <= K <= N; throws UsageError otherwise.
SimShard ParseShard(const std::string& text);

// One line of a slice's output: the run, where it stands in its job and what
// it played, so that `sim merge` can check the slices belong together.
struct SimRunLine {
  size_t run = 0;   // index in the job
  size_t runs = 0;  // M, the job's runs
  int levels = 0;   // N of --levels
  uint32_t firstSeed = 0;
  SimRun result;
};
nlohmann::ordered_json SimRunLineJson(const SimRunLine& line);

// Reads the slices' lines back into the job's runs in index order. Refuses
// (std::runtime_error naming the file and line) lines that do not parse, runs
// of another job, a run given twice and runs that no file holds.
struct MergedSim {
  int levels = 0;
  std::vector<SimRun> runs;
};
MergedSim MergeSimLines(const std::vector<std::string>& files);

}  // namespace app
