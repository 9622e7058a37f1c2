#pragma once
// EndGameSuccessPanel: the level-success screen: what the round earned, and
// a button that plays the level again. (The player's place is a text of its
// own on the panel, filled from the leaderboard.)

#include "platform/ref.h"
#include "platform/ui/text.h"
#include "ui/panel.h"

namespace game {

class RoundEarnings;

class EndGameSuccessPanel : public Panel {
 public:
  engine::Ref<engine::Text> earnedText;      // "EARNED " and the round's money; may be empty
  engine::Ref<RoundEarnings> roundEarnings;  // where the round's money is counted

  // Bound to the panel's button: prepares the saved state and opens the same
  // level again.
  void NextButtonPressed();

  const char* TypeName() const override { return "EndGameSuccessPanel"; }
  void OnEnable() override;
};

}  // namespace game
