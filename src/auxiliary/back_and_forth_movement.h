#pragma once
// BackAndForthMovement: swings an object along one of its own axes and back,
// forever (a buoy, a sign, a floating platform).

#include <cstdint>

#include "platform/component.h"
#include "platform/tween/animation_curve.h"
#include "platform/tween/tween.h"

namespace game {

class BackAndForthMovement : public engine::Behaviour {
 public:
  enum class Axis : int32_t { X = 0, Y = 1, Z = 2 };

  float moveAmount = 0.0f;      // world units of the swing
  float moveDuration = 0.0f;    // seconds of each half of the swing
  Axis axis = Axis::X;          // the object's right, up or forward direction
  engine::AnimationCurve ease;  // ease of the whole cycle; linear when it has no keys

  const engine::Sequence& sequence() const { return _sequence; }

  const char* TypeName() const override { return "BackAndForthMovement"; }
  void Start() override;

 private:
  engine::Sequence _sequence;
};

}  // namespace game
