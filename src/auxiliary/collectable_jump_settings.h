#pragma once
// CollectableJumpSettings: how collectables hop onto the pile, into a machine,
// onto a metal or cable stack and onto a money pile. A shared data asset the
// scenes' animations read; the kit's own logic does not.

#include "platform/tween/animation_curve.h"

namespace game {

struct CollectableJumpSettings {
  float collectionJumpPower = 5.0f;     // world units of the hop's height
  float collectionJumpDuration = 0.5f;  // seconds
  engine::AnimationCurve collectionJumpEase;
  float toMachineJumpPower = 5.0f;
  float toMachineJumpDuration = 0.5f;
  engine::AnimationCurve toMachineJumpEase;
  float toMetalStackJumpPower = 5.0f;
  float toMetalStackJumpDuration = 0.5f;
  engine::AnimationCurve toMetalStackJumpEase;
  float toCablePieceJumpPower = 1.0f;
  float toCablePieceJumpDuration = 0.5f;
  engine::AnimationCurve toCablePieceJumpEase;
  float toMoneyPileJumpPower = 1.0f;
  float toMoneyPileJumpDuration = 0.5f;
  engine::AnimationCurve toMoneyPileJumpEase;
  float toMoneyPunchScaleAmount = 3.0f;         // factor of the punch on arrival
  float toMoneyPilePunchScaleDuration = 0.33f;  // seconds
  float toMoneyPileRotationAmount = 360.0f;     // degrees turned on the way
  float reOrderStackSpeed = 10.0f;              // world units per second when the pile closes a gap
};

}  // namespace game
