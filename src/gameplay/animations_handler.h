#pragma once
// AnimationsHandler: the one place that knows the animator parameter names of
// sharks, humans and fish. Gameplay code asks it for a pose or an action; it
// drives the animator of the character's current body.

#include "platform/animation/animator.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace game {

class AnimationsHandler : public engine::Behaviour {
 public:
  // Animator parameter identifiers (name hashes), the same for every controller this drives.
  static const int Idle;           // bool for the player's steering, trigger for a stopping AI
  static const int TurnLeft;       // bool
  static const int TurnRight;      // bool
  static const int TurningAmount;  // float
  static const int SwimFast;       // bool
  static const int EatHuman;       // trigger
  static const int Swim;           // trigger
  static const int EatNoJump;      // trigger

  // The animator of the current body; null when none was found.
  engine::Animator* Animator() const { return _animator.get(); }

  // Takes the first animator on this object or its active descendants; called
  // again after the body visuals change.
  void SetAnimator();
  // Bools "TurnLeft", "TurnRight", "SwimFast" and "Idle" off, in this order.
  void SetAllBoolsToFalse();
  void ToIdleBool();
  void ToTurnLeft();
  void ToTurnRight();
  void ToSwimFast();
  // Fires the "Idle" trigger; the bools stay as they are.
  void ToIdle();
  void ToEatHuman();
  void ToEatNoJump();
  // Fires the "Swim" trigger; the bools stay as they are.
  void ToHumanSwim();
  void SetTurningAmount(float turningAmount);
  // Playback speed factor of the animator; 1 is normal speed.
  void SetAnimatorSpeed(float newSpeed);

  const char* TypeName() const override { return "AnimationsHandler"; }
  void Awake() override;

 private:
  // The animator, or null after one line in the log: a body without an
  // animator is a scene fault, and it is reported once rather than every frame.
  engine::Animator* Target();

  engine::Ref<engine::Animator> _animator;
  bool _reportedMissingAnimator = false;
};

}  // namespace game
