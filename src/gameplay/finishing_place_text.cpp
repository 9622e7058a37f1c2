/*
 * Turns the player's position in the leaderboard's sorted rows into an English ordinal line and
 * puts it on the text component. Awake finds the text, and each OnEnable reads the ranking afresh.
 */
#include "gameplay/finishing_place_text.h"

#include "gameplay/leaderboard.h"
#include "platform/game_object.h"
#include "platform/serialization/registry.h"

namespace game {

std::string FinishingPlaceText::PlaceText(int32_t place, int32_t of) {
  if (place < 1) return "";
  // 11th, 12th and 13th, but 21st, 22nd and 23rd.
  const int32_t tens = place % 100;
  const char* suffix = "TH";
  // The last two digits decide first: 112 leaves 12 and keeps TH, while 122 leaves 22 and goes on
  // to ND.
  if (tens < 11 || tens > 13) {
    if (place % 10 == 1) suffix = "ST";
    if (place % 10 == 2) suffix = "ND";
    if (place % 10 == 3) suffix = "RD";
  }
  return std::to_string(place) + suffix + " PLACE OF " + std::to_string(of);
}

void FinishingPlaceText::Awake() { _text = gameObject().GetComponent<engine::Text>(); }

void FinishingPlaceText::OnEnable() {
  engine::Text* text = _text.get();
  if (!text) return;
  // A place of 0 means not found, which PlaceText turns into an empty string.
  int32_t place = 0, of = 0;
  if (const Leaderboard* board = Leaderboard::Instance.get()) {
    const std::vector<int32_t>& ranked = board->SortedRows();
    of = static_cast<int32_t>(ranked.size());
    for (size_t rank = 0; rank < ranked.size(); ++rank) {
      const auto row = static_cast<size_t>(ranked[rank]);
      // Entries of the ranking are row indices. A negative one becomes huge in the cast, so this
      // one bounds test rejects it as well.
      if (row < board->leaderboardTextInfos.size() && board->leaderboardTextInfos[row].isPlayer) {
        place = static_cast<int32_t>(rank) + 1;
        break;
      }
    }
  }
  text->SetText(PlaceText(place, of));
}

namespace {
const engine::ComponentRegistration<FinishingPlaceText> kRegisterFinishingPlaceText("FinishingPlaceText");
}  // namespace

}  // namespace game
