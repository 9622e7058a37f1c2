#pragma once
// FinishingPlaceText: writes the player's place in the leaderboard ("2ND
// PLACE OF 5") into the text on its object each time the object shows, as an
// end-of-round panel opens. It reads the ranking the player last saw; with no
// leaderboard, or none that ranks the player, the text is left empty.

#include <cstdint>
#include <string>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/ui/text.h"

namespace game {

class FinishingPlaceText : public engine::Behaviour {
 public:
  const char* TypeName() const override { return "FinishingPlaceText"; }
  void Awake() override;
  void OnEnable() override;

  // "1ST PLACE OF 3"; empty for a place below 1.
  static std::string PlaceText(int32_t place, int32_t of);

 private:
  engine::Ref<engine::Text> _text;
};

}  // namespace game
