#pragma once
// The timings, colours and scales every currency display animates with; a
// shared data asset the designers edit.

#include <cstdint>

#include "platform/math.h"
#include "platform/tween/ease.h"

namespace game {

struct PanelWithCurrencyAmountsSettings {
  float textScaleIncreaseAmount = 1.1f;                         // uniform scale the number grows to
  float textAnimDurationScaleUp = 0.3f;                         // seconds of the grow and tint
  float textAnimDurationScaleDown = 0.15f;                      // seconds of the settle
  engine::Color textIncreaseColor{0.0f, 1.0f, 0.0f, 1.0f};      // tint while the amount rises or stays
  engine::Color textDecreaseColor{1.0f, 0.0f, 0.0f, 1.0f};      // tint while the amount falls
  float countDuration = 1.0f;                                   // seconds of counting
  float imageScaleIncreaseAmount = 1.1f;                        // scale of the image's pulse
  float imageAnimationDuration = 0.3f;                          // seconds of each half of the pulse
  float waitingDurationBeforeAmountChangeOnNormalAnim = 0.25f;  // seconds the grown text holds
  int32_t flyingCurrencyAmountToBeCreated = 15;                 // kept for the designers; callers pick the count
  float randomPositionRadius = 250.0f;                          // radius of an icon's first move around its start
  float randomPositionMoveDuration = 0.7f;                      // seconds of an icon's first move
  engine::Vector2 randomPositionMoveDelayRange{0.01f, 0.15f};   // seconds (min, max) before the first move
  // Seconds of the flight to the image and of the scale change on the way: read as a speed,
  // its 0.6 would keep an icon crawling across the screen for an hour.
  float currencyImagePositionMoveDuration = 0.6f;
  engine::Vector2 currencyImagePositionMoveDelayRange{0.01f, 0.15f};  // seconds (min, max) before the flight
  float flyingCurrencyImageReachScale = 1.0f;                         // icon scale on arrival
  engine::Ease movingEase = engine::Ease::InOutSine;                  // both moves of the icons
};

}  // namespace game
