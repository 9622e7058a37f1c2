#pragma once
// LevelHint: a line of help for a newcomer ("drag to steer, eat what glows
// green"), shown on the title and the first seconds of play of one level of
// the player's progress (the first, by default), and on no other. It fades
// out a few seconds after the round starts.

#include <cstdint>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/ui/text.h"

namespace game {

class LevelHint : public engine::Behaviour {
 public:
  int32_t levelCounter = 1;       // the saved level counter the hint belongs to
  float hideAfterSeconds = 4.0f;  // seconds of play before it starts to fade
  float fadeSeconds = 0.5f;       // seconds the fade takes

  const char* TypeName() const override { return "LevelHint"; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void RoundStarted();

  engine::Ref<engine::Text> _text;
};

}  // namespace game
