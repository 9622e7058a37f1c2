#pragma once
// AInputManager: turns the finger reports of the AInputProvider on the same
// object into an input direction on the ground plane (x to the side, z
// forward, y always 0) and an input speed, which a movement controller reads
// every physics step. The variants differ in how the finger's motion becomes
// a direction.

#include "core/event_handler.h"
#include "input/a_input_provider.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace engine {
class FieldVisitor;
}  // namespace engine

namespace game {

class AInputManager : public engine::Behaviour {
 public:
  bool canGetInput = false;              // finger down and update are ignored while false
  bool considerScreenResolution = true;  // distances scale with the screen (see each variant)

  // Raised after the manager has handled the provider's report.
  HandlerList<> OnFingerDown;
  HandlerList<> OnFingerUpdate;
  HandlerList<> OnFingerUp;

  // Ground-plane direction of the input; y is always 0.
  engine::Vector3 InputDirection() const { return inputDirection; }
  // How fast the input moves, in the variant's units per second.
  float InputSpeed() const { return inputSpeed; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  virtual void InputProvider_OnFingerDown(engine::Vector3 inputPosition) = 0;
  virtual void InputProvider_OnFingerUpdate(engine::Vector3 inputPosition) = 0;
  virtual void InputProvider_OnFingerUp(engine::Vector3 inputPosition) = 0;
  virtual void SetCanGetInput(bool value);
  virtual void ResetInputManager();

  void InvokeOnFingerDown();
  void InvokeOnFingerUpdate();
  void InvokeOnFingerUp();

  bool IsGettingInput() const { return isGettingInput; }
  AInputProvider* inputProvider() const { return _inputProvider.get(); }

  // The designer's fields every variant shares.
  static void VisitShared(engine::FieldVisitor& v, AInputManager& c);
  // The state every variant shares, for the dumps of a running game.
  static void VisitSharedState(engine::FieldVisitor& v, AInputManager& c);

 protected:
  engine::Ref<AInputProvider> _inputProvider;
  bool isGettingInput = false;  // a finger is down and being followed
  engine::Vector3 inputDirection{0.0f};
  float inputSpeed = 0.0f;
};

namespace input_math {
// `v` scaled to length 1, or zero when it is shorter than 0.00001.
engine::Vector3 Unit(const engine::Vector3& v);
// `distance` per `seconds`; 0 for a frame that took no time (the game is
// paused), so a frozen frame never reads as an infinitely fast finger.
float PerSecond(float distance, float seconds);
// `pixels` as a fraction of a screen side; 0 when the side has no pixels.
float OfScreen(float pixels, int side);
// Whether every component of `v` is a finite number.
bool IsFinite(const engine::Vector3& v);
// `v` when every component is finite, else zero.
engine::Vector3 FiniteOrZero(const engine::Vector3& v);
}  // namespace input_math

}  // namespace game
