#pragma once
// DirectFollowInputManager: the finger's own motion since its previous report
// is the input: the direction points the way it moved and grows with its
// speed, so a finger that rests stops the character.

#include "input/a_input_manager.h"

namespace engine {
class FieldVisitor;
}  // namespace engine

namespace game {

class DirectFollowInputManager : public AInputManager {
 public:
  float sensitivity = 10.0f;  // direction length per unit of finger speed

  const char* TypeName() const override { return "DirectFollowInputManager"; }
  void InputProvider_OnFingerDown(engine::Vector3 inputPosition) override;
  void InputProvider_OnFingerUpdate(engine::Vector3 inputPosition) override;
  void InputProvider_OnFingerUp(engine::Vector3 inputPosition) override;

  static void VisitState(engine::FieldVisitor& v, DirectFollowInputManager& c);

 private:
  engine::Vector3 _currentInputPosition{0.0f};  // screen pixels, this report
  engine::Vector3 _inputTrackPosition{0.0f};    // screen pixels, the previous report
};

}  // namespace game
