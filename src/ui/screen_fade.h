#pragma once
// ScreenFade: the short fade from black with which every level scene comes
// in, so that one level gives way to the next (or to itself, played again)
// without a jump. An image over the whole screen starts opaque and clears on
// real time, whatever holds the game's clock; it catches no presses.

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/ui/image.h"

namespace game {

class ScreenFade : public engine::Behaviour {
 public:
  float duration = 0.4f;  // seconds of real time from black to clear

  const char* TypeName() const override { return "ScreenFade"; }
  void Start() override;
};

}  // namespace game
