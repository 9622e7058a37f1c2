#pragma once
// MyCharacterController: a road follower. The horizontal drag of the input hub
// slides it across the road within a limit and leans it into the drag; when
// the drag rests for a moment, or the button is let go, the lean eases back.

#include "platform/component.h"
#include "platform/math.h"
#include "platform/tween/tween.h"

namespace engine {
class FieldVisitor;
}  // namespace engine

namespace game {

class MyCharacterController : public engine::Behaviour {
 public:
  float dragSensitivity = 0.22f;                     // local x units per pixel of drag per second
  float lerpSpeed = 1.0f;                            // fraction of the way to the target x per drag report (0..1)
  float trackOffsetLimit = 2.0f;                     // largest local x, both sides
  bool rotation = false;                             // lean while dragging
  bool position = false;                             // slide while dragging
  float rotationSensitivity = 4.5f;                  // degrees of lean per pixel of drag
  float rotationOffsetLimit = 1.5f;                  // largest lean in degrees, both sides
  float rotationResetDuration = 0.25f;               // seconds of the return to no lean
  float rotationResetSmoothnessDelay = 0.5f;         // seconds of resting drag before the lean returns
  float initialRotationResetSmoothnessDelay = 0.0f;  // its value on creation
  bool invertControls = false;                       // negate the drag
  bool initialRotationBool = false;                  // `rotation` as it was on creation
  bool initialPositionBool = false;                  // `position` as it was on creation

  void EnableInput();
  void DisableInput();
  // The input hub's drag step: pixels since the previous frame, and where the pointer is.
  void InputManager_OnPointerMove(engine::Vector3 deltaPos, engine::Vector3 pointerPos);

  const char* TypeName() const override { return "MyCharacterController"; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void VisitState(engine::FieldVisitor& v, MyCharacterController& c);

 private:
  void RoadStep(engine::Vector2 offset);
  void Lean(float offset);
  void ReturnLean();
  // Turns the local rotation to `leanDegrees` about the vertical axis over `duration` seconds.
  void TurnTo(float leanDegrees, float duration);

  engine::Vector3 _initialPos{0.0f};
  engine::Vector3 _initialRot{0.0f};
  engine::Tween _rotationTween;
  float _leanTarget = 0.0f;  // degrees the running lean tween heads for
};

}  // namespace game
