#pragma once
// Leaderboard: the small on-screen table that ranks the player's shark
// against the AI sharks by eat points. Each row is bound to one shark when the
// level loads, the rows show from the first tap, and once per interval every
// row's text is refreshed and the rows slide into rank order.
//
// Rows that cannot be read get a defined result, each logged once:
//  - a row with no shark left for it when the level loads waits for one: at the
//    first tap it takes the next AI shark that is in the level by then (pooled
//    rivals are spawned after the load); a row that still has none stays hidden
//    and out of the ranking;
//  - a row whose shark has gone (destroyed, or eaten and put back in its pool)
//    keeps the points it showed last and stays in the ranking, and is never
//    bound again, so a pooled shark reused later does not take it over;
//  - a rank with no entry in textYPositions leaves its row where it is.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/tween/ease.h"

namespace engine {
class FieldVisitor;
class Text;
}  // namespace engine

namespace game {

class EvolutionController;

// One row of the table.
struct LeaderboardTextInfo {
  bool isPlayer = false;                                 // the player's row; the ranking ignores it
  engine::Ref<engine::Text> text;                        // the row's text, moved by its rect transform
  engine::Ref<EvolutionController> evolutionController;  // the shark shown; bound on creation
  float pointAmount = 0.0f;                              // the points last read for the row
};

class Leaderboard : public engine::Behaviour {
 public:
  static engine::Ref<Leaderboard> Instance;  // the leaderboard created last

  std::vector<LeaderboardTextInfo> leaderboardTextInfos;  // row 0 the player's, then the AI sharks'
  float textUpdateInterval = 1.0f;                        // seconds between two refreshes
  std::vector<float> textYPositions;                      // anchored y of each rank, the leader first
  float tweenDuration = 0.5f;                             // seconds a row takes to slide
  engine::Ease tweenEase = engine::Ease::Unset;           // ease of the slide
  // Whose each row is. A row's text may hold a child "Name" (a text) and a
  // child "Swatch" (an image): the name is written there and both take the
  // shark's colour. Rivals are tinted with their colour, so that a player
  // finds each row's shark in the sea.
  std::string playerName = "YOU";                      // the name on the player's row
  engine::Color playerColor{1.0f, 0.85f, 0.2f, 1.0f};  // the player's row's name and swatch
  std::vector<std::string> rivalNames;                 // row 1 and up, in order; none: the shark's own name
  std::vector<engine::Color> rivalColors;  // row 1 and up, in order, again from the first; none: the shark's colour

  // Shows the rows and starts the refreshes (the StartGame handler).
  void EnableLeaderboard();
  // Hides the rows and stops the refreshes.
  void DisableLeaderboard();
  // Reads every row's points, writes its text and slides the rows into rank order.
  void Refresh();

  bool LeaderboardActive() const { return _leaderboardActive; }
  // The AI sharks found on creation, in hierarchy order.
  const std::vector<engine::Ref<EvolutionController>>& EvolutionControllers() const { return _evolutionControllers; }
  // Engine time of the last refresh, seconds.
  float LastTextUpdateTime() const { return _lastTextUpdateTime; }
  // The rows in rank order as of the last refresh, the leader first.
  const std::vector<LeaderboardTextInfo>& SortedTextInfo() const { return _sortedTextInfo; }
  // Row numbers (indices into leaderboardTextInfos) in rank order as of the last refresh.
  const std::vector<int32_t>& SortedRows() const { return _sortedRows; }

  // Private state for the dumps of a running game; read-only.
  static void VisitState(engine::FieldVisitor& v, Leaderboard& c);

  const char* TypeName() const override { return "Leaderboard"; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  enum class RowState : uint8_t { Unbound, Live, Gone };

  void BindRows();
  void BindLateRows();
  void SyncRowStates();
  void SetRowsShown(bool shown);
  // Writes the row's name and colours it, and its shark, as the row's.
  void IdentifyRow(size_t row);
  bool ReportRowOnce(size_t row, uint8_t kind);

  bool _leaderboardActive = false;
  std::vector<engine::Ref<EvolutionController>> _evolutionControllers;
  float _lastTextUpdateTime = -std::numeric_limits<float>::infinity();
  std::vector<LeaderboardTextInfo> _sortedTextInfo;
  std::vector<int32_t> _sortedRows;
  std::vector<RowState> _rowStates;
  std::vector<uint8_t> _reportedRows;  // which faults of each row were logged
  std::vector<bool> _reportedRanks;    // ranks logged for lacking a y position
};

}  // namespace game
