#pragma once
// PlayerMovementController: a lane runner. It slides sideways between two
// limits of its local x, following the x of the input manager on the same
// object, and leans into the slide. Sliding halts while user input is stopped;
// the lean still follows the input.

#include "input/a_input_manager.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace engine {
class FieldVisitor;
}  // namespace engine

namespace game {

class PlayerMovementController : public engine::Behaviour {
 public:
  float movementSpeed = 10.0f;   // per second: fraction of the way to the target x
  float rotationSpeed = 0.0f;    // degrees of lean per unit of input x, and the turn's rate per second
  float pathMinX = -3.0f;        // lowest local x
  float pathMaxX = 3.0f;         // highest local x
  float initialPathMinX = 0.0f;  // pathMinX as it was on creation
  float initialPathMaxX = 0.0f;  // pathMaxX as it was on creation
  bool invertMovement = false;   // slide against the input's x

  void StopUserInput() { movementSpeed = 0.0f; }
  void StartUserInput() { movementSpeed = _initialMovementSpeed; }

  const char* TypeName() const override { return "PlayerMovementController"; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  static void VisitState(engine::FieldVisitor& v, PlayerMovementController& c);

 private:
  engine::Ref<AInputManager> _inputManager;
  float _initialMovementSpeed = 0.0f;
};

}  // namespace game
