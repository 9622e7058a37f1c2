/*
 * Keeps one record for each play of a level and renders the records as text or JSON. The start
 * event opens a record; later events and the look after each frame fill in the last one, until
 * Close ends it at the next start or once a scene load is noticed. Events that arrive while no
 * record is open leave the records alone. The events and AfterFrame share the last seen money,
 * prey kind and scene load count, so AfterFrame has to run on every frame for the results to be
 * right.
 */
#include "app/run_report.h"

#include <fstream>
#include <ostream>
#include <sstream>

#include "core/game_events.h"
#include "core/game_manager.h"
#include "core/player.h"
#include "gameplay/eating_controller.h"
#include "gameplay/get_eaten_controller.h"
#include "persistence/save_manager.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "ui/game_panel.h"
#include "ui/upgrader.h"

namespace app {

namespace {

// Counts scene loads: a level scene left in mid-play was left for the next
// area, and the same scene opened again is a new play of it.
class SceneLoadCounter final : public engine::EngineSystem {
 public:
  // Counted as the old scene goes. Users compare two readings for a difference, so the absolute
  // number does not matter.
  void BeforeSceneUnload() override { ++loads; }
  uint64_t loads = 0;
};
const engine::SystemRegistration<SceneLoadCounter> kRegisterSceneLoads(900);

// The result can index the meals array directly: a stored value outside 0..5, such as 6, becomes
// 0, "None".
int KindOf(const game::GetEatenController& prey) {
  const int kind = static_cast<int>(prey.eatableType);
  return kind >= 0 && kind < kPreyKinds ? kind : 0;
}

// The saved money, without the log line a missing store costs elsewhere: a
// scene without one simply has no money to tell of.
int64_t SavedMoney() {
  const game::SaveManager* save = game::SaveManager::Instance.get();
  return save ? save->state.currentCurrencyAmount : 0;
}

// The name of the shark whose meal is the player's shark, "(Clone)" dropped; empty when none.
std::string PlayersEater() {
  // Works backwards from the victim: takes the player's own prey component, then looks through all
  // eating controllers for the one whose current meal it is.
  const game::Player* player = game::Player::Instance.get();
  const game::GetEatenController* prey = player ? player->GetComponent<game::GetEatenController>() : nullptr;
  if (!prey || !prey->IsBeingEaten()) return {};
  for (const game::EatingController* eater : engine::FindObjectsOfType<game::EatingController>()) {
    if (eater->CurrentEaten() != prey || eater->GetComponent<game::Player>()) continue;
    std::string name = eater->gameObject().name();
    // Cuts from the mark to the end of the name, so "Shark(Clone)" becomes "Shark".
    if (const size_t clone = name.find("(Clone)"); clone != std::string::npos) name.erase(clone);
    return name;
  }
  return {};
}

// Null when there is no player or it has no eating controller; callers test for both at once.
game::EatingController* PlayerEating() {
  game::Player* player = game::Player::Instance.get();
  return player ? player->gameObject().GetComponent<game::EatingController>() : nullptr;
}

std::string Decimal(float seconds) {
  std::ostringstream text;
  text.setf(std::ios::fixed);
  text.precision(1);
  text << seconds;
  return text.str();
}

}  // namespace

// Asks whether an engine exists first, so a report can be used without one and reads 0.
uint64_t SceneLoads() { return engine::Engine::Exists() ? engine::Engine::Get().System<SceneLoadCounter>().loads : 0; }

int64_t ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) {
      // For "VmRSS:   5120 kB" this skips the six characters of the label; the extraction then
      // passes the blanks and stops before the unit, giving 5120.
      std::istringstream fields(line.substr(6));
      int64_t kb = 0;
      fields >> kb;
      return kb;
    }
  return 0;
}

const char* PreyKindName(int kind) {
  // Indexed by the stored value, so the order must follow it. The names are also the keys in
  // ToJson: renaming one changes the JSON.
  static const char* const kNames[kPreyKinds] = {"None", "Human", "Shark", "Boat", "SurfBoard", "Fish"};
  return kind >= 0 && kind < kPreyKinds ? kNames[kind] : "None";
}

const char* UpgradeKindName(int kind) {
  static const char* const kNames[kUpgradeKinds] = {"None", "SharkSize", "SharkSpeed"};
  return kind >= 0 && kind < kUpgradeKinds ? kNames[kind] : "None";
}

const char* ToString(LevelResult result) {
  switch (result) {
    case LevelResult::Success: return "success";
    case LevelResult::Fail: return "fail";
    case LevelResult::None: break;
  }
  return "none";
}

int32_t LevelRecord::MealCount() const {
  int32_t total = 0;
  for (int32_t n : meals) total += n;
  return total;
}

RunReport::RunReport() {
  using namespace game;
  EventManager::Get<StartGame>().AddListener<&RunReport::Started>(this);
  EventManager::Get<CreateFlyingCurrency>().AddListener<&RunReport::Meal>(this);
  EventManager::Get<UpgradeDone>().AddListener<&RunReport::Upgraded>(this);
  EventManager::Get<UpdateMoneyAmountText>().AddListener<&RunReport::MoneyChanged>(this);
  EventManager::Get<EndingStarted>().AddListener<&RunReport::Completed>(this);
  EventManager::Get<LevelFailed>().AddListener<&RunReport::Failed>(this);
}

// The events were given this object's address, so each listener added in the constructor has to be
// removed here, or an event could call a destroyed report.
RunReport::~RunReport() {
  using namespace game;
  EventManager::Get<LevelFailed>().RemoveListener<&RunReport::Failed>(this);
  EventManager::Get<EndingStarted>().RemoveListener<&RunReport::Completed>(this);
  EventManager::Get<UpdateMoneyAmountText>().RemoveListener<&RunReport::MoneyChanged>(this);
  EventManager::Get<UpgradeDone>().RemoveListener<&RunReport::Upgraded>(this);
  EventManager::Get<CreateFlyingCurrency>().RemoveListener<&RunReport::Meal>(this);
  EventManager::Get<StartGame>().RemoveListener<&RunReport::Started>(this);
}

// Points into the vector, so the pointer is good only until Started adds the next record.
LevelRecord* RunReport::Current() { return _open && !_levels.empty() ? &_levels.back() : nullptr; }

void RunReport::Started() {
  // Has to come before the start time and load count are overwritten below, because Close measures
  // the previous record against them.
  Close();
  LevelRecord record;
  record.scene = engine::SceneManager::GetActiveScene().name();
  _levels.push_back(std::move(record));
  _open = true;
  _startTime = engine::Time::time();
  // The starting point for MoneyChanged, so that earlier changes are not charged to this level.
  _money = SavedMoney();
  _sceneLoads = SceneLoads();
}

void RunReport::Meal(int amount, engine::Vector3) {
  LevelRecord* level = Current();
  if (!level) return;
  // The prey may already have left the mouth when the event arrives; the kind AfterFrame last saw
  // there then stands in.
  int kind = _lastPreyKind;
  if (game::EatingController* eating = PlayerEating())
    if (const game::GetEatenController* prey = eating->CurrentEaten()) kind = KindOf(*prey);
  ++level->meals[static_cast<size_t>(kind)];
  level->moneyEarned += amount;
}

void RunReport::Upgraded(game::UpgradeType type) {
  LevelRecord* level = Current();
  const int kind = static_cast<int>(type);
  if (!level || kind < 0 || kind >= kUpgradeKinds) return;
  ++level->upgrades[static_cast<size_t>(kind)];
}

void RunReport::MoneyChanged() {
  const int64_t now = SavedMoney();
  // Only a drop is spending. From 100 to 70 adds 30 to moneySpent; from 70 to 90 adds nothing but
  // makes 90 the new mark. The mark moves even when no record is open.
  if (LevelRecord* level = Current(); level && now < _money) level->moneySpent += _money - now;
  _money = now;
}

void RunReport::Completed() {
  // The first outcome stands: a later success or failure event does not replace it.
  if (LevelRecord* level = Current(); level && !level->Ended()) level->result = LevelResult::Success;
}

void RunReport::Failed() {
  if (LevelRecord* level = Current(); level && !level->Ended()) level->result = LevelResult::Fail;
}

void RunReport::Close() {
  if (LevelRecord* level = Current()) {
    level->playTime = static_cast<float>(engine::Time::time() - _startTime);
    // Nothing but the next-area button leaves a level scene in mid-play.
    if (level->result == LevelResult::None && SceneLoads() != _sceneLoads) level->nextAreaBought = true;
  }
  // The record stays in the list, but Current now returns null, so a second Close does nothing.
  _open = false;
}

void RunReport::AfterFrame() {
  LevelRecord* level = Current();
  if (!level) return;
  // Checked before anything is looked up, because the objects found from here on belong to another
  // scene. Close marks the next area as bought if no result had come, and nothing more is recorded
  // until the next start event.
  if (SceneLoads() != _sceneLoads) {
    Close();
    return;
  }
  // Needed for won levels as well: the state check at the end of this method would otherwise turn
  // a success into a fail once the game state says the ending has started.
  if (level->Ended()) return;
  // Updated on each frame so that a run that stops in mid-play, without a Close, still reports its
  // time.
  level->playTime = static_cast<float>(engine::Time::time() - _startTime);
  // Remembered for Meal, which may be told of the meal after the prey is gone.
  if (game::EatingController* eating = PlayerEating())
    if (const game::GetEatenController* prey = eating->CurrentEaten()) _lastPreyKind = KindOf(*prey);
  // Negative means not seen yet, so the search stops after the first frame that shows the button
  // and that time is kept.
  if (level->nextAreaShownAt < 0.0f)
    for (const game::GamePanel* panel : engine::FindObjectsOfType<game::GamePanel>())
      if (const engine::GameObject* button = panel->nextAreaButton.get(); button && button->activeInHierarchy()) {
        level->nextAreaShownAt = level->playTime;
        break;
      }
  // Searched for on each frame until a name is found, then left as it is.
  if (level->eatenBy.empty()) level->eatenBy = PlayersEater();
  // A level whose ending came without the failure event (a state set by a
  // scene of its own) still counts as lost.
  if (const game::GameManager* manager = game::GameManager::Instance.get()) {
    const game::GameState state = manager->State();
    if (state == game::GameState::EndingStarted || state == game::GameState::GameFinished ||
        state == game::GameState::Failed)
      level->result = LevelResult::Fail;
  }
}

int RunReport::EndedLevels() const {
  int ended = 0;
  for (const LevelRecord& level : _levels) ended += level.Ended() ? 1 : 0;
  return ended;
}

void RunReport::Print(std::ostream& out) const {
  out << "report: " << _levels.size() << (_levels.size() == 1 ? " level" : " levels") << " played\n";
  for (size_t i = 0; i < _levels.size(); ++i) {
    const LevelRecord& level = _levels[i];
    out << "level " << i + 1 << ": " << level.scene << ", " << Decimal(level.playTime) << "s played, result "
        << ToString(level.result);
    if (level.nextAreaBought) out << ", next area bought";
    if (!level.eatenBy.empty()) out << ", eaten by " << level.eatenBy;
    out << "\n  meals: " << level.MealCount();
    // The first kind printed opens the bracket and the rest follow a comma: one human and three
    // fish give "4 (Human 1, Fish 3)". Without meals no bracket is opened, and the test after the
    // loop closes none.
    const char* sep = " (";
    for (int kind = 0; kind < kPreyKinds; ++kind)
      if (level.meals[static_cast<size_t>(kind)] > 0) {
        out << sep << PreyKindName(kind) << " " << level.meals[static_cast<size_t>(kind)];
        sep = ", ";
      }
    if (level.MealCount() > 0) out << ")";
    out << "\n  money: earned " << level.moneyEarned << ", spent " << level.moneySpent << "\n  upgrades:";
    int bought = 0;
    // Starts at 1, so upgrades of kind "None" are neither printed nor counted as bought.
    for (int kind = 1; kind < kUpgradeKinds; ++kind) {
      out << " " << UpgradeKindName(kind) << " " << level.upgrades[static_cast<size_t>(kind)];
      bought += level.upgrades[static_cast<size_t>(kind)];
    }
    if (bought == 0) out << " (none bought)";
    out << "\n  next-area button: ";
    if (level.nextAreaShownAt < 0.0f)
      out << "not shown\n";
    else
      out << "shown after " << Decimal(level.nextAreaShownAt) << "s\n";
  }
}

nlohmann::ordered_json RunReport::ToJson() const {
  // Made an array explicitly, so a run without levels gives [] and not null.
  nlohmann::ordered_json levels = nlohmann::ordered_json::array();
  for (const LevelRecord& level : _levels) {
    nlohmann::ordered_json meals = nlohmann::ordered_json::object(), upgrades = nlohmann::ordered_json::object();
    // Kind 0 gets no key, so these counts can add up to less than the total in Print, which
    // includes it.
    for (int kind = 1; kind < kPreyKinds; ++kind) meals[PreyKindName(kind)] = level.meals[static_cast<size_t>(kind)];
    for (int kind = 1; kind < kUpgradeKinds; ++kind)
      upgrades[UpgradeKindName(kind)] = level.upgrades[static_cast<size_t>(kind)];
    // The ordered type keeps keys as inserted, so the assignments below set the order in the
    // output.
    nlohmann::ordered_json j;
    j["scene"] = level.scene;
    j["result"] = ToString(level.result);
    j["eatenBy"] = level.eatenBy;
    j["nextAreaBought"] = level.nextAreaBought;
    j["playTime"] = level.playTime;
    // Stays -1 when the button never showed, so readers must test for a negative value.
    j["nextAreaShownAt"] = level.nextAreaShownAt;
    j["moneyEarned"] = level.moneyEarned;
    j["moneySpent"] = level.moneySpent;
    j["meals"] = meals;
    j["upgrades"] = upgrades;
    levels.push_back(j);
  }
  return levels;
}

}  // namespace app
