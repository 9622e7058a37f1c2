// The slices of a balancing job and their merge. A cluster's own tools (GNU
// parallel, a Slurm job array) start `sim --shard K/N --out FILE` on as many
// machines as it has; `sim merge FILE...` turns the files back into the table
// that one `sim` with the same seed and runs would have printed.

#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/app.h"
#include "app/sim_command.h"

namespace app {

namespace {

// Parses one half of K/N. ParseCount is given only that half, so its UsageError is replaced by one
// that quotes the whole argument. The lower bound is checked in ParseShard.
int ShardNumber(const std::string& text, const std::string& whole) {
  try {
    return static_cast<int>(ParseCount(text, "--shard", 1000000));
  } catch (const UsageError&) {
    throw UsageError{"--shard needs K/N with whole numbers, 1 <= K <= N (got '" + whole + "')"};
  }
}

// Gives "file:line", such as runs.txt:3. The caller adds the ": ", since the bare form is also
// kept to name an earlier line in a later message.
std::string Place(const std::string& file, size_t line) { return file + ":" + std::to_string(line); }

// A line's field that must be a non-negative whole number.
uint64_t WholeField(const nlohmann::ordered_json& line, const char* name, const std::string& where) {
  const auto it = line.find(name);
  // The parser stores a non-negative integer as unsigned, so -1, 2.0 and "2" fail here just like a
  // missing field.
  if (it == line.end() || !it->is_number_unsigned())
    throw std::runtime_error(where + "no whole number '" + name + "' (not a line of sim --shard)");
  return it->get<uint64_t>();
}

}  // namespace

SimShard ParseShard(const std::string& text) {
  const size_t slash = text.find('/');
  if (slash == std::string::npos) throw UsageError{"--shard needs K/N, such as 2/8 (got '" + text + "')"};
  SimShard shard;
  shard.index = ShardNumber(text.substr(0, slash), text);
  shard.count = ShardNumber(text.substr(slash + 1), text);
  // SimShard::Plays relies on this range: a count of 0 would make its modulo undefined, and an
  // index above the count would match no run. 2/8 plays runs 1, 9, 17 and so on.
  if (shard.count < 1 || shard.index < 1 || shard.index > shard.count)
    throw UsageError{"--shard needs K/N with 1 <= K <= N (got '" + text + "')"};
  return shard;
}

// MergeSimLines reads these keys back by name, so a key has to change in both places. A missing
// `error` comes back as an empty one.
nlohmann::ordered_json SimRunLineJson(const SimRunLine& line) {
  nlohmann::ordered_json json;
  json["run"] = line.run;
  json["runs"] = line.runs;
  json["levels"] = line.levels;
  json["firstSeed"] = line.firstSeed;
  json["seed"] = line.result.seed;
  json["plays"] = line.result.plays;
  if (!line.result.error.empty()) json["error"] = line.result.error;
  return json;
}

MergedSim MergeSimLines(const std::vector<std::string>& files) {
  struct Job {
    uint64_t runs = 0, levels = 0, firstSeed = 0;
    std::string from;
  };
  std::optional<Job> job;
  // Keyed by run index, so the final walk gives job order whatever the order of files and lines.
  // The string is the line's place, for the message about a duplicate.
  std::map<uint64_t, std::pair<std::string, SimRun>> found;
  for (const std::string& file : files) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file);
    std::string text;
    for (size_t number = 1; std::getline(in, text); ++number) {
      if (text.empty()) continue;
      const std::string place = Place(file, number);
      const std::string where = place + ": ";
      // With exceptions off, a bad line gives a discarded value and the error can name its place.
      const nlohmann::ordered_json line = nlohmann::ordered_json::parse(text, nullptr, false);
      if (line.is_discarded() || !line.is_object()) throw std::runtime_error(where + "not a line of JSON");
      const Job mine{WholeField(line, "runs", where), WholeField(line, "levels", where),
                     WholeField(line, "firstSeed", where), place};
      // The first line defines the job; later ones, in whichever file, have to agree with it.
      if (!job) job = mine;
      if (mine.runs != job->runs || mine.levels != job->levels || mine.firstSeed != job->firstSeed)
        throw std::runtime_error(where + "a run of another job (" + std::to_string(mine.runs) + " runs, " +
                                 std::to_string(mine.levels) + " levels, seed " + std::to_string(mine.firstSeed) +
                                 ") than " + job->from + " (" + std::to_string(job->runs) + " runs, " +
                                 std::to_string(job->levels) + " levels, seed " + std::to_string(job->firstSeed) + ")");
      const uint64_t run = WholeField(line, "run", where);
      // With the duplicate test below, this keeps the keys distinct and under the job's runs, so
      // comparing sizes at the end is enough to find a gap.
      if (run >= mine.runs)
        throw std::runtime_error(where + "run " + std::to_string(run) + " of a job of " + std::to_string(mine.runs) +
                                 " runs");
      if (const auto twice = found.find(run); twice != found.end())
        throw std::runtime_error(where + "run " + std::to_string(run) + " again, after " + twice->second.first);
      const auto plays = line.find("plays");
      if (plays == line.end() || !plays->is_array()) throw std::runtime_error(where + "no 'plays' list");
      SimRun result;
      result.seed = static_cast<uint32_t>(WholeField(line, "seed", where));
      result.plays = *plays;
      if (const auto error = line.find("error"); error != line.end() && error->is_string()) result.error = *error;
      found.emplace(run, std::make_pair(place, std::move(result)));
    }
    // getline also stops on a read failure, which would otherwise be taken for the end of the
    // file.
    if (in.bad()) throw std::runtime_error("cannot read " + file);
  }
  if (!job) throw std::runtime_error("no runs in " + std::to_string(files.size()) + " file(s)");
  if (found.size() != job->runs) {
    // Lists at most ten indexes, then "...". With 8 runs and only slices 1/3 and 3/3 given, it
    // reports runs 1, 4, 7.
    std::string missing;
    size_t listed = 0;
    for (uint64_t run = 0; run < job->runs && listed < 10; ++run)
      if (!found.count(run)) missing += (listed++ ? ", " : "") + std::to_string(run);
    throw std::runtime_error(std::to_string(job->runs - found.size()) + " of the job's " + std::to_string(job->runs) +
                             " runs are in no file (runs " + missing +
                             (job->runs - found.size() > listed ? ", ..." : "") + "): a slice is missing");
  }
  MergedSim merged;
  merged.levels = static_cast<int>(job->levels);
  for (auto& [run, entry] : found) merged.runs.push_back(std::move(entry.second));
  return merged;
}

}  // namespace app
