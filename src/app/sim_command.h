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

}  // namespace app
