#pragma once
// What a run did, level by level, told by the game's own events: the meals by
// prey kind, the money earned and spent, the upgrades bought and how each
// level ended. Printed at the end of a headless run and gathered by `sim`.

#include <array>
#include <cstdint>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/upgrade_type.h"
#include "platform/math.h"

namespace app {

// Prey kinds as GetEatenController names them, by their stored value 0..5.
inline constexpr int kPreyKinds = 6;
const char* PreyKindName(int kind);
// Upgrade kinds by their stored value 0..2.
inline constexpr int kUpgradeKinds = 3;
const char* UpgradeKindName(int kind);

enum class LevelResult { None, Success, Fail };
const char* ToString(LevelResult result);

// One play of one level scene, from its first tap to its end or the run's.
struct LevelRecord {
  std::string scene;                              // the level scene's name
  std::array<int32_t, kPreyKinds> meals{};        // finished meals by prey kind
  int64_t moneyEarned = 0;                        // what the meals paid
  int64_t moneySpent = 0;                         // what the upgrades and the next area cost
  std::array<int32_t, kUpgradeKinds> upgrades{};  // levels gained by upgrade kind
  LevelResult result = LevelResult::None;
  bool nextAreaBought = false;    // left for the next level of the order
  float nextAreaShownAt = -1.0f;  // seconds of play until the next-area button showed; -1: never
  float playTime = 0.0f;          // seconds of game time from the tap to the end
  std::string eatenBy;            // the shark that ate the player's, "(Clone)" dropped; empty: none did

  int32_t MealCount() const;
  bool Ended() const { return result != LevelResult::None || nextAreaBought; }
};

class RunReport {
 public:
  RunReport();
  ~RunReport();
  RunReport(const RunReport&) = delete;
  RunReport& operator=(const RunReport&) = delete;

  // Once after every frame: what the events do not say (the next-area button
  // showing, a scene left, a failure that raised no event of its own).
  void AfterFrame();

  const std::vector<LevelRecord>& levels() const { return _levels; }
  // Levels that came to an end: a result or the next area bought.
  int EndedLevels() const;
  // The short text for people.
  void Print(std::ostream& out) const;
  nlohmann::ordered_json ToJson() const;

 private:
  void Started();
  void Meal(int amount, engine::Vector3 position);
  void Upgraded(game::UpgradeType type);
  void MoneyChanged();
  void Completed();
  void Failed();
  LevelRecord* Current();
  void Close();

  std::vector<LevelRecord> _levels;
  bool _open = false;        // the last record is being played
  double _startTime = 0.0;   // game time of its tap
  int64_t _money = 0;        // saved money at the last look
  uint64_t _sceneLoads = 0;  // scene loads seen when it started
  int _lastPreyKind = 0;     // kind of the prey in the player's mouth, last seen
};

// Scene loads since the engine was made.
uint64_t SceneLoads();
// The process's resident memory in kilobytes from /proc/self/status; 0 when unknown.
int64_t ResidentKilobytes();

}  // namespace app
