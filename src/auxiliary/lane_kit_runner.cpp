/*
 * Each Update first turns input into lane steps and then moves the object forward and towards the
 * chosen lane, so a step takes effect in the same frame. StepLeft and StepRight change only _lane,
 * and are registered by name so that messages can call them too. _moving records whether the last
 * Update changed the position, and IsMoving reports it.
 */
#include "auxiliary/lane_kit_runner.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/serialization/registry.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "platform/ui/event_system.h"

namespace game {

namespace {
// Lanes sit round the middle one; an even count leaves its last lane out.
int32_t OuterLane(int32_t laneCount) { return (std::max<int32_t>(laneCount, 1) - 1) / 2; }
}  // namespace

// Three lanes allow -1 to 1, and so do four; five allow -2 to 2. A step beyond the outer lane
// leaves _lane unchanged.
void LaneKitRunner::StepLeft() { _lane = std::max(_lane - 1, -OuterLane(laneCount)); }

void LaneKitRunner::StepRight() { _lane = std::min(_lane + 1, OuterLane(laneCount)); }

void LaneKitRunner::Update() {
  using engine::Input;
  using engine::KeyCode;
  // Input is read before the frame time is checked, so a press while time stands still is kept and
  // the move follows later.
  if (Input::GetKeyDown(KeyCode::A) || Input::GetKeyDown(KeyCode::LeftArrow)) StepLeft();
  if (Input::GetKeyDown(KeyCode::D) || Input::GetKeyDown(KeyCode::RightArrow)) StepRight();
  // A press on a widget is the widget's (the lane buttons send their own step).
  if (Input::GetMouseButtonDown(0) && !engine::EventSystem::current().IsPointerOverGameObject()) {
    if (Input::mousePosition().x < static_cast<float>(engine::Screen::width()) * 0.5f) StepLeft();
    else StepRight();
  }

  const float dt = engine::Time::deltaTime();
  // Written as a negation so that NaN is caught as well; dt <= 0 would let it through.
  if (!(dt > 0.0f) || !std::isfinite(dt)) {
    _moving = false;
    return;
  }
  const engine::Vector3 from = transform().position();
  engine::Vector3 to = from;
  // The last step is cut to end exactly at stopAtZ: from 99.5 with a step of 0.8 and a stop at
  // 100, z becomes 100. A runner already beyond it is not pulled back.
  if (std::isfinite(forwardSpeed) && to.z < stopAtZ) to.z = std::min(to.z + forwardSpeed * dt, stopAtZ);
  const float laneX = static_cast<float>(_lane) * laneWidth;
  // At sideSpeed 10 and a 0.02 s frame the share is 0.2, so a gap of 3 shrinks to 2.4, then 1.92.
  // The upper limit of 1 keeps a long frame from overshooting the lane.
  const float share = std::clamp(sideSpeed * dt, 0.0f, 1.0f);
  if (std::isfinite(laneX)) to.x += (laneX - to.x) * share;
  _moving = to != from;
  if (_moving) transform().SetPosition(to);
}

void LaneKitRunner::VisitState(engine::FieldVisitor& v, LaneKitRunner& c) {
  v.Field("_lane", c._lane);
  v.Field("_moving", c._moving);
}

namespace {
const engine::ComponentRegistration<LaneKitRunner> kRegisterLaneKitRunner(
    "LaneKitRunner",
    [](engine::FieldVisitor& v, LaneKitRunner& c) {
      v.Field("forwardSpeed", c.forwardSpeed);
      v.Field("laneWidth", c.laneWidth);
      v.Field("laneCount", c.laneCount, engine::Range{1, 99});
      v.Field("sideSpeed", c.sideSpeed);
      v.Field("stopAtZ", c.stopAtZ);
    },
    {{"StepLeft", &LaneKitRunner::StepLeft}, {"StepRight", &LaneKitRunner::StepRight}}, &LaneKitRunner::VisitState);
}  // namespace

}  // namespace game
