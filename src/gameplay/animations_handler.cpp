/*
 * Turns requests for a pose or an action into parameter writes on one cached animator. SetAnimator
 * looks that animator up, at Awake and again whenever it is called, and the other methods reach it
 * through Target, so a request made while there is none is dropped. Steering poses are exclusive
 * bools: their methods clear the whole group before raising one. Actions are triggers, and some of
 * them clear the group first as well.
 */
#include "gameplay/animations_handler.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"

namespace game {

const int AnimationsHandler::Idle = engine::Animator::StringToHash("Idle");
const int AnimationsHandler::TurnLeft = engine::Animator::StringToHash("TurnLeft");
const int AnimationsHandler::TurnRight = engine::Animator::StringToHash("TurnRight");
const int AnimationsHandler::TurningAmount = engine::Animator::StringToHash("TurningAmount");
const int AnimationsHandler::SwimFast = engine::Animator::StringToHash("SwimFast");
const int AnimationsHandler::EatHuman = engine::Animator::StringToHash("EatHuman");
const int AnimationsHandler::Swim = engine::Animator::StringToHash("Swim");
const int AnimationsHandler::EatNoJump = engine::Animator::StringToHash("EatNoJump");

void AnimationsHandler::Awake() { SetAnimator(); }

// The result replaces the cached reference even when the search finds nothing, so the handler does
// not go on driving the animator of an earlier body.
void AnimationsHandler::SetAnimator() {
  _animator = GetComponentInChildren<engine::Animator>();
  // A new body may bring the animator that was missing; a later loss is news again.
  _reportedMissingAnimator = false;
}

// Looked up afresh by each setter, since the animator can go away between two calls; callers must
// test the result for null.
engine::Animator* AnimationsHandler::Target() {
  if (engine::Animator* animator = _animator.get()) return animator;
  if (!_reportedMissingAnimator) {
    _reportedMissingAnimator = true;
    engine::Debug::LogError("AnimationsHandler: no Animator on " + gameObject().name() + " or its active children",
                            this);
  }
  return nullptr;
}

// Touches the four pose flags and nothing else; triggers and the turning amount keep their state.
void AnimationsHandler::SetAllBoolsToFalse() {
  engine::Animator* animator = Target();
  if (!animator) return;
  animator->SetBool(TurnLeft, false);
  animator->SetBool(TurnRight, false);
  animator->SetBool(SwimFast, false);
  animator->SetBool(Idle, false);
}

// Clearing first keeps at most one pose flag up. Coming from a left turn, TurnLeft drops to false
// before Idle rises to true.
void AnimationsHandler::ToIdleBool() {
  SetAllBoolsToFalse();
  if (engine::Animator* animator = Target()) animator->SetBool(Idle, true);
}

void AnimationsHandler::ToTurnLeft() {
  SetAllBoolsToFalse();
  if (engine::Animator* animator = Target()) animator->SetBool(TurnLeft, true);
}

void AnimationsHandler::ToTurnRight() {
  SetAllBoolsToFalse();
  if (engine::Animator* animator = Target()) animator->SetBool(TurnRight, true);
}

void AnimationsHandler::ToSwimFast() {
  SetAllBoolsToFalse();
  if (engine::Animator* animator = Target()) animator->SetBool(SwimFast, true);
}

void AnimationsHandler::ToIdle() {
  if (engine::Animator* animator = Target()) animator->SetTrigger(Idle);
}

// The pose flags stay down after the trigger fires, so a steering pose has to be requested again
// once the action is over.
void AnimationsHandler::ToEatHuman() {
  SetAllBoolsToFalse();
  if (engine::Animator* animator = Target()) animator->SetTrigger(EatHuman);
}

void AnimationsHandler::ToEatNoJump() {
  SetAllBoolsToFalse();
  if (engine::Animator* animator = Target()) animator->SetTrigger(EatNoJump);
}

void AnimationsHandler::ToHumanSwim() {
  if (engine::Animator* animator = Target()) animator->SetTrigger(Swim);
}

void AnimationsHandler::SetTurningAmount(float turningAmount) {
  if (engine::Animator* animator = Target()) animator->SetFloat(TurningAmount, turningAmount);
}

// The factor is written to the current animator and not remembered here, so an animator found
// later by SetAnimator does not receive it.
void AnimationsHandler::SetAnimatorSpeed(float newSpeed) {
  if (engine::Animator* animator = Target()) animator->speed = newSpeed;
}

namespace {
// The null stands where a field visitor would go, as there are no settings to load. The two
// setters that take an argument are not in the list of callable names.
const engine::ComponentRegistration<AnimationsHandler> kRegisterAnimationsHandler(
    "AnimationsHandler", nullptr,
    {{"SetAnimator", &AnimationsHandler::SetAnimator},
     {"SetAllBoolsToFalse", &AnimationsHandler::SetAllBoolsToFalse},
     {"ToIdleBool", &AnimationsHandler::ToIdleBool},
     {"ToTurnLeft", &AnimationsHandler::ToTurnLeft},
     {"ToTurnRight", &AnimationsHandler::ToTurnRight},
     {"ToSwimFast", &AnimationsHandler::ToSwimFast},
     {"ToIdle", &AnimationsHandler::ToIdle},
     {"ToEatHuman", &AnimationsHandler::ToEatHuman},
     {"ToEatNoJump", &AnimationsHandler::ToEatNoJump},
     {"ToHumanSwim", &AnimationsHandler::ToHumanSwim}});
}  // namespace

}  // namespace game
