#pragma once
// AIManuelMovement: moves a character with the arrow keys (or W, A, S, D) on
// the world axes, for trying out a scene from the desk, and turns it to face
// the way it goes unless turning is switched off.

#include "platform/component.h"
#include "platform/math.h"

namespace game {

class AIManuelMovement : public engine::Behaviour {
 public:
  bool isActive = false;          // nothing happens while false
  float speedMultiplier = 0.0f;   // world units per second
  bool useWasd = false;           // W, A, S, D instead of the arrow keys
  bool rotationDisabled = false;  // one axis a frame and no turning
  float lerpSpeed = 7.5f;         // fraction of the turn per frame (0..1)

  const char* TypeName() const override { return "AIManuelMovement"; }
  void Awake() override;
  void Update() override;

 private:
  // Starts as the rotation the object was made with, so a mover nobody
  // steers keeps facing where the designer put it.
  engine::Quaternion _lerpRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace game
