/*
 * Moves an object forward each frame at a speed worked out afresh from a base speed. Awake saves
 * the configured moveSpeed as the base, initialSpeed; Update then rewrites moveSpeed from that
 * base and two countdown timers before it moves anything. Game events arrive through listeners
 * that OnEnable adds and OnDisable removes, and they either switch canMove or change the base. The
 * animator's playback speed goes up when a boost starts and is put back to 1 when it ends.
 */
#include "gameplay/move_forward.h"

#include "core/game_events.h"
#include "gameplay/animations_handler.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"
#include "platform/time.h"

namespace game {

using engine::Vector3;

namespace {
// The keyboard speed-up for trying a level out quickly.
constexpr float kShiftSpeedFactor = 4.0f;
}  // namespace

void MoveForward::Awake() {
  _rigidbody = GetComponent<engine::Rigidbody>();
  _animationsHandler = GetComponent<AnimationsHandler>();
  // Update overwrites moveSpeed from initialSpeed, so the configured speed has to be saved before
  // the first frame; with a base of 0 the object would stand still.
  initialSpeed = moveSpeed;
  _subscribed = false;  // a copy has not subscribed yet, whatever its original did
}

void MoveForward::OnEnable() {
  // Such objects move exactly as they were set up, whatever the game does.
  if (notAffectedByShift) return;
  _subscribed = true;
  // Three pairs of events share two handlers that set a plain flag, so the latest event wins and
  // nothing is counted: after StopForwardMovement and PauseGame, a single StartUserInput sets the
  // object moving again.
  EventManager::Get<StartForwardMovement>().AddListener<&MoveForward::GameStarted>(this);
  EventManager::Get<StopForwardMovement>().AddListener<&MoveForward::GameStopped>(this);
  EventManager::Get<StartGame>().AddListener<&MoveForward::GameStarted>(this);
  EventManager::Get<PauseGame>().AddListener<&MoveForward::GameStopped>(this);
  EventManager::Get<StartUserInput>().AddListener<&MoveForward::GameStarted>(this);
  EventManager::Get<StopUserInput>().AddListener<&MoveForward::GameStopped>(this);
  EventManager::Get<IncreaseMovementSpeed>().AddListener<&MoveForward::IncreaseSpeed>(this);
  EventManager::Get<UpgradeDone>().AddListener<&MoveForward::IncreaseSpeedWithUpgrade>(this);
}

void MoveForward::OnDisable() {
  // What was subscribed, even if the flag changed meanwhile: a handler left
  // behind would call a component that is gone.
  if (!_subscribed) return;
  _subscribed = false;
  // Mirrors the list in OnEnable line by line; a listener added there needs its removal here.
  EventManager::Get<StartForwardMovement>().RemoveListener<&MoveForward::GameStarted>(this);
  EventManager::Get<StopForwardMovement>().RemoveListener<&MoveForward::GameStopped>(this);
  EventManager::Get<StartGame>().RemoveListener<&MoveForward::GameStarted>(this);
  EventManager::Get<PauseGame>().RemoveListener<&MoveForward::GameStopped>(this);
  EventManager::Get<StartUserInput>().RemoveListener<&MoveForward::GameStarted>(this);
  EventManager::Get<StopUserInput>().RemoveListener<&MoveForward::GameStopped>(this);
  EventManager::Get<IncreaseMovementSpeed>().RemoveListener<&MoveForward::IncreaseSpeed>(this);
  EventManager::Get<UpgradeDone>().RemoveListener<&MoveForward::IncreaseSpeedWithUpgrade>(this);
}

void MoveForward::SetAnimatorSpeed(float speed) {
  if (AnimationsHandler* handler = _animationsHandler.get()) {
    handler->SetAnimatorSpeed(speed);
    return;
  }
  // Update comes through here in each frame without a boost or slow-down, so the missing handler
  // is reported once per component instead of flooding the log.
  if (_reportedMissingHandler) return;
  _reportedMissingHandler = true;
  engine::Debug::LogError(
      "MoveForward: no AnimationsHandler on " + gameObject().name() + "; its animation speed stays as it is", this);
}

void MoveForward::SlowDown(float slowDuration) {
  _slowDownDurationLeft = slowDuration;
  // Update lets a running boost override a slow-down, so the boost has to end here for the
  // slow-down to show at once.
  StopBoost();
}

void MoveForward::Boost() {
  // Restarts the countdown rather than adding to it: a second boost 0.4 s into a 1 s one leaves 1
  // s, not 1.6 s. A running slow-down keeps counting underneath, and what is left of it applies
  // once the boost is over.
  _boostDurationLeft = boostDuration;
  SetAnimatorSpeed(boostMultiplier);
}

void MoveForward::StopBoost() {
  _boostDurationLeft = 0.0f;
  SetAnimatorSpeed(1.0f);
}

void MoveForward::SetSpeed(float speed) {
  // Both are set: moveSpeed for the current frame, initialSpeed because the next Update derives
  // moveSpeed from it again.
  moveSpeed = speed;
  initialSpeed = speed;
}

void MoveForward::IncreaseSpeed(float amount) {
  // Changing the base is enough; the next Update carries it into moveSpeed, scaled by whatever
  // boost or slow-down is running.
  if (isPlayer) initialSpeed += amount;
}

void MoveForward::IncreaseSpeedWithUpgrade(UpgradeType upgradeType) {
  if (upgradeType == UpgradeType::SharkSpeed && isPlayer) initialSpeed += speedUpgrade;
}

void MoveForward::Update() {
  const float dt = engine::Time::deltaTime();

  // Boosts and slow-downs run out in game time whether the object moves or not.
  _slowDownDurationLeft -= dt;
  if (_slowDownDurationLeft > 0.0f) {
    moveSpeed = initialSpeed * slowDownMultiplier;
  } else {
    _slowDownDurationLeft = 0.0f;
    moveSpeed = initialSpeed;
  }
  _boostDurationLeft -= dt;
  if (_boostDurationLeft > 0.0f) {
    // Decided after the slow-down so that a boost wins when both run: with a base of 10 and the
    // default factors the speed is 15, not 2.5 or 3.75.
    moveSpeed = initialSpeed * boostMultiplier;
  } else if (!(_slowDownDurationLeft > 0.0f)) {
    // An expired boost under a running slow-down keeps its animation speed
    // until the slow-down is over too.
    _boostDurationLeft = 0.0f;
    moveSpeed = initialSpeed;
    SetAnimatorSpeed(1.0f);
  }

  if (!canMove) return;
  if (moveOnlyWhilePressed && !engine::Input::GetMouseButton(0)) return;
  // Replaces the speed found above instead of multiplying it: a base of 10 gives 40 even during a
  // boost or slow-down.
  if (!notAffectedByShift && engine::Input::GetKey(engine::KeyCode::LeftShift))
    moveSpeed = initialSpeed * kShiftSpeedFactor;

  engine::Transform& t = transform();
  // The first flag that is set decides, so localMove wins over moveToTransformForward; with
  // neither, the object moves along the world's forward axis. At speed 10 a frame of 0.02 s covers
  // 0.2 units.
  if (localMove) {
    t.SetLocalPosition(t.localPosition() + engine::math::kForward * dt * moveSpeed);
  } else if (moveToTransformForward) {
    if (engine::Rigidbody* body = _rigidbody.get()) {
      // No dt: the physics step moves the body.
      body->velocity = t.forward() * moveSpeed;
    } else {
      t.SetPosition(t.position() + t.forward() * dt * moveSpeed);
    }
  } else {
    t.SetPosition(t.position() + engine::math::kForward * dt * moveSpeed);
  }
}

void MoveForward::VisitState(engine::FieldVisitor& v, MoveForward& c) {
  v.Field("initialSpeed", c.initialSpeed);
  v.Field("_slowDownDurationLeft", c._slowDownDurationLeft);
  v.Field("_boostDurationLeft", c._boostDurationLeft);
  v.Field("_animationsHandler", c._animationsHandler);
  v.Field("_rigidbody", c._rigidbody);
  v.Field("_subscribed", c._subscribed);
}

namespace {
// A namespace-scope constant, so its constructor registers the component during static
// initialisation without an explicit call. Runtime state goes through VisitState instead of this
// list of settings.
const engine::ComponentRegistration<MoveForward> kRegisterMoveForward(
    "MoveForward",
    [](engine::FieldVisitor& v, MoveForward& c) {
      v.Field("isPlayer", c.isPlayer);
      v.Field("speedUpgrade", c.speedUpgrade);
      v.Field("moveSpeed", c.moveSpeed);
      v.Field("boostDuration", c.boostDuration);
      v.Field("boostMultiplier", c.boostMultiplier);
      v.Field("slowDownMultiplier", c.slowDownMultiplier);
      v.Field("canMove", c.canMove);
      v.Field("notAffectedByShift", c.notAffectedByShift);
      v.Field("localMove", c.localMove);
      v.Field("moveToTransformForward", c.moveToTransformForward);
      v.Field("moveOnlyWhilePressed", c.moveOnlyWhilePressed);
    },
    {{"Boost", &MoveForward::Boost}, {"StopBoost", &MoveForward::StopBoost}}, &MoveForward::VisitState);
}  // namespace

}  // namespace game
