#pragma once
// MoveForward: swims an object straight ahead on its own every frame, at a
// base speed that boosts and slow-downs scale for a while and that speed
// upgrades raise for the rest of the level.

#include "core/upgrade_type.h"
#include "platform/component.h"
#include "platform/physics/rigidbody.h"
#include "platform/ref.h"

namespace engine {
class FieldVisitor;
}  // namespace engine

namespace game {

class AnimationsHandler;

class MoveForward : public engine::Behaviour {
 public:
  bool isPlayer = false;                // only the player's object takes speed increases and upgrades
  float speedUpgrade = 0.5f;            // world units per second added to the base speed per speed upgrade
  float moveSpeed = 10.0f;              // world units per second; the base speed on creation, then this frame's speed
  float boostDuration = 1.0f;           // seconds a boost lasts
  float boostMultiplier = 1.5f;         // factor on the base speed, and animator playback speed, during a boost
  float slowDownMultiplier = 0.25f;     // factor on the base speed during a slow-down
  bool canMove = false;                 // whether the object moves at all; switched by the game's events
  bool notAffectedByShift = false;      // listens to no event and ignores the Shift speed-up
  bool localMove = false;               // move along the parent's z axis
  bool moveToTransformForward = false;  // move along the object's own forward direction
  bool moveOnlyWhilePressed = false;    // move only in frames in which the pointer is held

  // Seconds of slow-down from now; replaces what was left. Ends a running boost.
  void SlowDown(float slowDuration);
  void Boost();
  void StopBoost();
  // Base speed and this frame's speed, world units per second.
  void SetSpeed(float speed);
  // Raises the base speed of the player's object; others ignore it.
  void IncreaseSpeed(float amount);
  void IncreaseSpeedWithUpgrade(UpgradeType upgradeType);

  // The base speed: moveSpeed as set on the object plus every increase since.
  float InitialSpeed() const { return initialSpeed; }
  float slowDownDurationLeft() const { return _slowDownDurationLeft; }
  float boostDurationLeft() const { return _boostDurationLeft; }

  // Private state for the dumps of a running game; read-only.
  static void VisitState(engine::FieldVisitor& v, MoveForward& c);

  const char* TypeName() const override { return "MoveForward"; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void GameStarted() { canMove = true; }
  void GameStopped() { canMove = false; }
  void SetAnimatorSpeed(float speed);

  float initialSpeed = 0.0f;
  float _slowDownDurationLeft = 0.0f;
  float _boostDurationLeft = 0.0f;
  engine::Ref<AnimationsHandler> _animationsHandler;
  engine::Ref<engine::Rigidbody> _rigidbody;
  bool _subscribed = false;
  bool _reportedMissingHandler = false;
};

}  // namespace game
