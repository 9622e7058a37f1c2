#pragma once
// LaneKitRunner: a plain runner for the kit's lane scene. It runs forward on
// its own and steps one lane left or right on A / D, the arrow keys or a press
// on the left or right half of the screen (away from the widgets), easing
// over to the new lane.

#include <cstdint>

#include "auxiliary/moving_character.h"
#include "platform/component.h"

namespace engine {
class FieldVisitor;
}  // namespace engine

namespace game {

class LaneKitRunner : public engine::Behaviour, public MovingCharacter {
 public:
  float forwardSpeed = 8.0f;  // world units per second along +z
  float laneWidth = 3.0f;     // world units between two lanes
  int32_t laneCount = 3;      // lanes side by side, the middle one at x 0
  float sideSpeed = 10.0f;    // per second: the share of the way to the lane covered in one second's step
  float stopAtZ = 1.0e6f;     // world z where the road ends and the runner stops

  void StepLeft();
  void StepRight();

  int32_t lane() const { return _lane; }
  bool IsMoving() const override { return _moving; }

  static void VisitState(engine::FieldVisitor& v, LaneKitRunner& c);

  const char* TypeName() const override { return "LaneKitRunner"; }
  void Update() override;

 private:
  int32_t _lane = 0;  // 0 is the middle lane, negative to the left
  bool _moving = false;
};

}  // namespace game
