#pragma once
// SharkMovementController: turns the player's shark left and right from the
// horizontal drag (or the on-screen joystick) and picks the swimming pose.
// Forward motion is MoveForward's job; this only turns.

#include <cstdint>
#include <limits>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/physics/rigidbody.h"
#include "platform/ref.h"

namespace engine {
class FieldVisitor;
}  // namespace engine

namespace game {

class AnimationsHandler;

// Where the steering stands.
enum class SteeringInfo : int32_t {
  None = 0,          // no steering yet, or the pointer was released
  Forward = 1,       // input came while the body was not turning
  TurningLeft = 2,   // the body turns and the last turn input pointed left
  TurningRight = 3,  // the body turns and the last turn input pointed right
};

class SharkMovementController : public engine::Behaviour {
 public:
  float rotationMultiplier = 0.1f;  // turn factor for drags (and the joystick when not steering a body)
  float joystickMovementRotationMultiplier = 20.0f;  // turn factor for the joystick when steering the body
  float rotationSlerpSpeed = 0.5f;            // blend towards the wanted turn rate per input, used clamped to 0..1
  float turningAnimInputThreshold = 0.25f;    // horizontal input beyond which a turn pose starts
  float resetToForwardMovementDelay = 0.25f;  // seconds after the last turning input before the fast-swim pose
  bool useRigidbody = true;                   // turn the body's angular velocity (true) or the transform (false)
  bool _joystickMovementEnabled = false;      // hold steering (true) or drag steering (false)
  float holdRadius = 160.0f;                  // pixels from the press point at which a held finger turns fully
  bool followsSteeringSetting = false;        // on start, take the player's steering choice from the store

  // The store key of the player's steering choice: "hold" (also when absent) or "swipe".
  static constexpr const char* kSteeringKey = "settings.steering";

  void EnableInput() { _inputEnabled = true; }
  void DisableInput() { _inputEnabled = false; }
  void EnableJoystickMovement() { _joystickMovementEnabled = true; }
  void DisableJoystickMovement() { _joystickMovementEnabled = false; }
  void ResetSteeringInfo() { _steeringInfo = SteeringInfo::None; }
  // The player's choice: a finger held to one side keeps turning, or only a moving finger turns.
  void UseHoldSteering() { _joystickMovementEnabled = true; }
  void UseSwipeSteering() { _joystickMovementEnabled = false; }
  // Takes the choice stored under kSteeringKey.
  void ApplyStoredSteering();

  // The input hub's drag step, in pixels since the previous frame; the position is not used.
  void InputManager_OnPointerMove(engine::Vector3 deltaPos, engine::Vector3 point);
  // The joystick's direction, length at most 1.
  void InputManager_OnJoystickMove(engine::Vector2 deltaPos);
  // Where the finger went down: a held finger steers by how far it is from there.
  void InputManager_OnClickStart(engine::Vector3 point);
  // Turns by the horizontal part of `offset`, then chooses the pose.
  void Rotate(engine::Vector2 offset);
  void DetermineAnimation(engine::Vector2 offset);

  bool inputEnabled() const { return _inputEnabled; }
  SteeringInfo steeringInfo() const { return _steeringInfo; }
  // Game time (seconds) of the last input that came while the body was turning.
  float lastTurningTime() const { return _lastTurningTime; }

  // Private state for the dumps of a running game; read-only.
  static void VisitState(engine::FieldVisitor& v, SharkMovementController& c);

  const char* TypeName() const override { return "SharkMovementController"; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  // The body, or null after one line in the log (once per component).
  engine::Rigidbody* Body();

  // Whether the on-screen stick has a direction: then it steers, not the finger's offset.
  bool JoystickHeld() const;

  bool _inputEnabled = false;
  engine::Vector3 _pressPoint{0.0f};
  SteeringInfo _steeringInfo = SteeringInfo::None;
  float _lastTurningTime = -std::numeric_limits<float>::infinity();
  engine::Ref<AnimationsHandler> _animationsHandler;
  engine::Ref<engine::Rigidbody> _rigidbody;
  bool _reportedMissingBody = false;
  bool _reportedMissingHandler = false;
};

}  // namespace game
