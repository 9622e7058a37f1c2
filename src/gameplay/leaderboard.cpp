/*
 * Binds sharks to the rows of a table, shows the rows at StartGame and ranks them by eat points at
 * a fixed interval. Awake collects the sharks, binds what it can and hides the rows;
 * EnableLeaderboard fills the rows left over, shows them and lets Update call Refresh. _rowStates
 * runs parallel to leaderboardTextInfos and moves a row from Unbound to Live to Gone. Showing,
 * late binding and ranking all go by that state, so it must match the row list in length before it
 * is indexed.
 */
#include "gameplay/leaderboard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/event_manager.h"
#include "core/game_events.h"
#include "gameplay/evolution_controller.h"
#include "gameplay/get_eaten_controller.h"
#include "gameplay/number_text.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/rendering/material.h"
#include "platform/rendering/renderer.h"
#include "platform/serialization/registry.h"
#include "platform/time.h"
#include "platform/tween/tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace game {

engine::Ref<Leaderboard> Leaderboard::Instance;

namespace {
// One bit per fault, so that a single byte per row remembers them together: a row reported as gone
// and as lacking a text holds 2 + 4 = 6.
enum : uint8_t {
  kReportedNoShark = 1u << 0,
  kReportedGone = 1u << 1,
  kReportedNoText = 1u << 2,
};

// The points as players read them: up to 7 significant digits, no trailing zeros.
std::string PointsText(float points) {
  // 2.50 prints as 2.5 and 1234567 in full, but 12345678 needs eight digits and turns into
  // 1.234568e+07.
  char buffer[48];
  std::snprintf(buffer, sizeof(buffer), "%.7g", static_cast<double>(points));
  return std::string(buffer) + " Points";
}

// Highest points first; equal points put the later row first. A row whose
// points cannot be read as a number ranks last, so that the order stays total.
bool RanksHigher(float a, int32_t rowA, float b, int32_t rowB) {
  // A plain comparison with NaN is false both ways, which would make NaN equal to every number and
  // break the ordering std::sort relies on.
  const bool aNumber = !std::isnan(a), bNumber = !std::isnan(b);
  if (aNumber != bNumber) return aNumber;
  if (aNumber && a != b) return a > b;
  // Also decides between two NaN rows. With rows 0 and 2 both at 10 points, row 2 ranks first; a
  // row compared with itself gives false, as std::sort requires.
  return rowA > rowB;
}

// A shark that is switched off counts as absent just like a destroyed one, since a pooled shark
// still exists after it has been eaten.
bool SharkHere(const EvolutionController* shark) { return shark && shark->gameObject().activeInHierarchy(); }

template <class T>
T* ChildNamed(const engine::Text& row, const char* name) {
  // Looks at direct children only and stops at the first one with the name, even if that child has
  // no T.
  for (engine::Transform* child : row.transform().children())
    if (child->gameObject().name() == name) return child->gameObject().GetComponent<T>();
  return nullptr;
}

// The colour a shark's body is drawn in: its first renderer's main colour.
engine::Color BodyColor(const EvolutionController& shark) {
  // Renderers without a material are passed over; white is the result when none has one. Reading
  // the shared material avoids giving the renderer a copy of its own.
  for (engine::Renderer* r : shark.gameObject().GetComponentsInChildren<engine::Renderer>(true))
    if (const std::shared_ptr<engine::Material> m = r->sharedMaterial()) return m->color();
  return engine::Color::White();
}
}  // namespace

// Runs when a row gets its shark, not on each refresh, so later changes to the names or colours do
// not show by themselves. A row without a text returns before the tinting, which leaves its shark
// in its own colours.
void Leaderboard::IdentifyRow(size_t row) {
  LeaderboardTextInfo& info = leaderboardTextInfos[row];
  const engine::Text* text = info.text.get();
  EvolutionController* shark = info.evolutionController.get();
  if (!text || !shark) return;
  std::string name = playerName;
  engine::Color color = playerColor;
  // Row 0 keeps the player's name and colour, and the player's shark is not tinted.
  if (row > 0) {
    name = shark->gameObject().name();
    // "Shark(Clone)" becomes "Shark"; everything from the marker on is cut.
    if (const size_t clone = name.find("(Clone)"); clone != std::string::npos) name.erase(clone);
    // Row 1 reads entry 0. A rival past the end of the list keeps the object name worked out
    // above.
    if (row - 1 < rivalNames.size()) name = rivalNames[row - 1];
    color = BodyColor(*shark);
    if (!rivalColors.empty()) {
      // The colours repeat: with three of them, row 1 takes index 0 and row 4 takes 3 % 3 = 0, the
      // same colour again.
      color = rivalColors[(row - 1) % rivalColors.size()];
      // Each renderer its own copy: the others of the same material stay as they are.
      for (engine::Renderer* r : shark->gameObject().GetComponentsInChildren<engine::Renderer>(true))
        if (const std::shared_ptr<engine::Material> m = r->material()) m->SetColor(color);
    }
  }
  if (engine::Text* label = ChildNamed<engine::Text>(*text, "Name")) {
    label->SetText(name);
    label->SetColor(color);
  }
  if (engine::Image* swatch = ChildNamed<engine::Image>(*text, "Swatch")) swatch->SetColor(color);
}

// True only the first time a given fault is reported for a given row, so callers can log straight
// from the condition. The list grows on demand and does not depend on SyncRowStates.
bool Leaderboard::ReportRowOnce(size_t row, uint8_t kind) {
  if (_reportedRows.size() <= row) _reportedRows.resize(row + 1, 0);
  if (_reportedRows[row] & kind) return false;
  _reportedRows[row] |= kind;
  return true;
}

namespace {
// The rows are for sharks: a school's fish grow by eat points too (their
// movement needs it), but they are prey, not rivals.
bool IsShark(const EvolutionController& c) {
  // An object without a GetEatenController is taken for a shark; one that has it must be of the
  // Shark type.
  const GetEatenController* prey = c.gameObject().GetComponent<GetEatenController>();
  return !prey || prey->eatableType == GetEatenController::EatableType::Shark;
}
}  // namespace

void Leaderboard::Awake() {
  Instance = this;
  _evolutionControllers.clear();
  for (EvolutionController* shark : engine::FindObjectsOfType<EvolutionController>())
    if (IsShark(*shark)) _evolutionControllers.emplace_back(shark);
  BindRows();
  DisableLeaderboard();
}

// Gives row 0 the first shark that is not AI and the following rows the remaining sharks in list
// order. Rows it cannot fill stay Unbound for BindLateRows.
void Leaderboard::BindRows() {
  _rowStates.assign(leaderboardTextInfos.size(), RowState::Unbound);
  // Row 0 is indexed below, so an empty table has to leave here.
  if (leaderboardTextInfos.empty()) return;
  const auto player = std::find_if(_evolutionControllers.begin(), _evolutionControllers.end(),
                                   [](const engine::Ref<EvolutionController>& c) { return c && !c->isAI; });
  if (player != _evolutionControllers.end()) {
    leaderboardTextInfos[0].evolutionController = *player;
    _rowStates[0] = RowState::Live;
    // Taking the player out makes row i line up with entry i - 1. The row has its copy already,
    // because the erase invalidates the iterator.
    _evolutionControllers.erase(player);
    IdentifyRow(0);
  }
  for (size_t i = 1; i < leaderboardTextInfos.size(); ++i) {
    // More rows than sharks: the rest wait. Sharks beyond the last row are not shown.
    if (i - 1 >= _evolutionControllers.size()) break;
    leaderboardTextInfos[i].evolutionController = _evolutionControllers[i - 1];
    _rowStates[i] = RowState::Live;
    IdentifyRow(i);
  }
}

// Fills only Unbound rows, from the sharks in the level that no row holds. It runs at every
// EnableLeaderboard, so a row that finds nothing now is tried again at the next one.
void Leaderboard::BindLateRows() {
  SyncRowStates();
  // Sharks that joined the level after the load (a spawned rival), not yet on a row.
  std::vector<EvolutionController*> free;
  for (EvolutionController* shark : engine::FindObjectsOfType<EvolutionController>()) {
    if (!IsShark(*shark)) continue;
    // Refresh clears the shark of a Gone row, so a pooled shark in use again counts as free here
    // and may go to another row that is still waiting.
    const bool taken =
        std::any_of(leaderboardTextInfos.begin(), leaderboardTextInfos.end(),
                    [&](const LeaderboardTextInfo& row) { return row.evolutionController.get() == shark; });
    if (!taken) free.push_back(shark);
  }
  for (size_t i = 0; i < leaderboardTextInfos.size(); ++i) {
    // Passes over Gone rows as well as Live ones, which is what keeps a departed shark's row from
    // being bound again.
    if (_rowStates[i] != RowState::Unbound) continue;
    const bool wantsPlayer = i == 0;
    // Row 0 needs isAI false, and false != true holds; other rows need isAI true, and true !=
    // false holds.
    const auto found =
        std::find_if(free.begin(), free.end(), [&](const EvolutionController* c) { return c->isAI != wantsPlayer; });
    if (found == free.end()) {
      if (ReportRowOnce(i, kReportedNoShark))
        engine::Debug::LogError("Leaderboard: no " + std::string(wantsPlayer ? "player" : "AI") + " shark for row " +
                                    std::to_string(i) + " on " + gameObject().name() +
                                    "; the row stays hidden and out of the ranking",
                                this);
      continue;
    }
    leaderboardTextInfos[i].evolutionController = *found;
    _rowStates[i] = RowState::Live;
    IdentifyRow(i);
    // Without this the next waiting row would be given the same shark.
    free.erase(found);
  }
}

// leaderboardTextInfos is public and can change length after Awake, while _rowStates is indexed by
// the same row numbers. Resizing keeps the states already there.
void Leaderboard::SyncRowStates() {
  // Rows added after the load have no shark yet.
  if (_rowStates.size() != leaderboardTextInfos.size())
    _rowStates.resize(leaderboardTextInfos.size(), RowState::Unbound);
}

void Leaderboard::OnEnable() { EventManager::Get<StartGame>().AddListener<&Leaderboard::EnableLeaderboard>(this); }

void Leaderboard::OnDisable() { EventManager::Get<StartGame>().RemoveListener<&Leaderboard::EnableLeaderboard>(this); }

void Leaderboard::SetRowsShown(bool shown) {
  SyncRowStates();
  for (size_t i = 0; i < leaderboardTextInfos.size(); ++i) {
    engine::Text* text = leaderboardTextInfos[i].text.get();
    if (!text) {
      if (ReportRowOnce(i, kReportedNoText))
        engine::Debug::LogError("Leaderboard: row " + std::to_string(i) + " of " + gameObject().name() +
                                    " has no text to show its points in",
                                this);
      continue;
    }
    // An Unbound row stays hidden even when the table is shown. A Gone row is shown, with the
    // points it kept.
    text->gameObject().SetActive(shown && _rowStates[i] != RowState::Unbound);
  }
}

void Leaderboard::DisableLeaderboard() {
  _leaderboardActive = false;
  SetRowsShown(false);
}

void Leaderboard::EnableLeaderboard() {
  // Must come before SetRowsShown, which would otherwise hide the rows that are only now getting a
  // shark.
  BindLateRows();
  _leaderboardActive = true;
  SetRowsShown(true);
}

void Leaderboard::Update() {
  if (!_leaderboardActive) return;
  // The last time starts at minus infinity, so the first Update after the table is first enabled
  // refreshes at once. With an interval of 1 and a refresh at 10.0, the next one comes after 11.0.
  if (engine::Time::time() > _lastTextUpdateTime + textUpdateInterval) Refresh();
}

// Works in three passes: read the points and write the texts, sort the row numbers, then slide
// each row to the height of its rank. The rows themselves are never reordered, because _rowStates
// and _reportedRows go by row number.
void Leaderboard::Refresh() {
  SyncRowStates();
  _lastTextUpdateTime = engine::Time::time();
  std::vector<int32_t> ranked;
  for (size_t i = 0; i < leaderboardTextInfos.size(); ++i) {
    LeaderboardTextInfo& row = leaderboardTextInfos[i];
    if (_rowStates[i] == RowState::Unbound) continue;
    if (_rowStates[i] == RowState::Live) {
      EvolutionController* shark = row.evolutionController.get();
      if (SharkHere(shark)) {
        // Copied while the shark is here, so the last value is still in the row once the shark has
        // left.
        row.pointAmount = shark->_eatPointsGathered;
      } else {
        // Final for the row: from the next refresh on the shark is not looked at, and pointAmount
        // stays as it is.
        _rowStates[i] = RowState::Gone;
        row.evolutionController = nullptr;
        if (ReportRowOnce(i, kReportedGone))
          engine::Debug::Log("Leaderboard: the shark of row " + std::to_string(i) +
                                 " has left the level; the row keeps " + PointsText(row.pointAmount),
                             this);
      }
    }
    if (engine::Text* text = row.text.get()) text->SetText(PointsText(row.pointAmount));
    // A row without a text is ranked too; it takes up a rank, and the height for that rank stays
    // empty.
    ranked.push_back(static_cast<int32_t>(i));
  }
  // Points of 30, 80 and 50 in rows 0, 1 and 2 give the order 1, 2, 0: row 1 goes to
  // textYPositions[0] and row 0 to textYPositions[2].
  std::sort(ranked.begin(), ranked.end(), [&](int32_t a, int32_t b) {
    return RanksHigher(leaderboardTextInfos[static_cast<size_t>(a)].pointAmount, a,
                       leaderboardTextInfos[static_cast<size_t>(b)].pointAmount, b);
  });
  _sortedRows = ranked;
  _sortedTextInfo.clear();
  // These are copies, so later changes to a row do not reach them until the next refresh.
  for (int32_t row : ranked) _sortedTextInfo.push_back(leaderboardTextInfos[static_cast<size_t>(row)]);

  for (size_t rank = 0; rank < ranked.size(); ++rank) {
    const size_t row = static_cast<size_t>(ranked[rank]);
    if (rank >= textYPositions.size()) {
      // Reports go by rank here, not by row, since the missing entry belongs to the rank and
      // different rows can land on it.
      if (_reportedRanks.size() <= rank) _reportedRanks.resize(rank + 1, false);
      if (!_reportedRanks[rank]) {
        _reportedRanks[rank] = true;
        engine::Debug::LogError("Leaderboard: textYPositions of " + gameObject().name() + " has no entry for rank " +
                                    std::to_string(rank) + "; row " + std::to_string(row) + " stays where it is",
                                this);
      }
      continue;
    }
    engine::Text* text = leaderboardTextInfos[row].text.get();
    engine::RectTransform* rect = text ? text->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) continue;
    // Started at each refresh for every row that gets this far, whether or not its rank has
    // changed.
    engine::Tweens::AnchorPosY(*rect, textYPositions[rank], tweenDuration).SetEase(tweenEase).SetOwner(*this);
  }
}

void Leaderboard::VisitState(engine::FieldVisitor& v, Leaderboard& c) {
  v.Field("_leaderboardActive", c._leaderboardActive);
  v.Field("_evolutionControllers", c._evolutionControllers);
  v.Field("_lastTextUpdateTime", c._lastTextUpdateTime);
  v.Field("_sortedTextInfo", c._sortedTextInfo);
}

namespace {
const engine::RecordRegistration<LeaderboardTextInfo> kRegisterLeaderboardTextInfo(
    "LeaderboardTextInfo", [](engine::FieldVisitor& v, LeaderboardTextInfo& r) {
      v.Field("isPlayer", r.isPlayer);
      v.Field("text", r.text);
      v.Field("evolutionController", r.evolutionController);
      v.Field("pointAmount", r.pointAmount);
    });
// The strings are the names the fields and methods are registered under, separate from the C++
// names. Runtime state goes through VisitState instead.
const engine::ComponentRegistration<Leaderboard> kRegisterLeaderboard(
    "Leaderboard",
    [](engine::FieldVisitor& v, Leaderboard& c) {
      v.Field("leaderboardTextInfos", c.leaderboardTextInfos);
      v.Field("textUpdateInterval", c.textUpdateInterval);
      v.Field("textYPositions", c.textYPositions);
      v.Field("tweenDuration", c.tweenDuration);
      v.Field("tweenEase", c.tweenEase);
      v.Field("playerName", c.playerName);
      v.Field("playerColor", c.playerColor);
      v.Field("rivalNames", c.rivalNames);
      v.Field("rivalColors", c.rivalColors);
    },
    {{"EnableLeaderboard", &Leaderboard::EnableLeaderboard}, {"DisableLeaderboard", &Leaderboard::DisableLeaderboard}},
    &Leaderboard::VisitState);
}  // namespace

}  // namespace game
