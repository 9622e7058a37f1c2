/*
 * Builds one endless tween sequence at start and leaves all further motion to it; there is no
 * per-frame code. The settings are read only then, so later changes to them do not alter a running
 * swing.
 */
#include "auxiliary/back_and_forth_movement.h"

#include "platform/math.h"
#include "platform/serialization/registry.h"
#include "platform/transform.h"
#include "platform/tween/tweens.h"

namespace game {

void BackAndForthMovement::Start() {
  engine::Vector3 direction;
  switch (axis) {
    case Axis::X: direction = transform().right(); break;
    case Axis::Y: direction = transform().up(); break;
    case Axis::Z: direction = transform().forward(); break;
    // An axis value outside the enum leaves the sequence unbuilt and the object at rest.
    default: return;
  }
  // Both moves are measured from this one position, so the swing does not drift from cycle to
  // cycle.
  const engine::Vector3 start = transform().localPosition();
  _sequence = engine::Tweens::NewSequence()
                  .Append(engine::Tweens::LocalMove(transform(), start + direction * moveAmount, moveDuration))
                  .Append(engine::Tweens::LocalMove(transform(), start, moveDuration));
  // A curve without keys would hold the object at its start.
  if (ease.keys().empty())
    _sequence.SetEase(engine::Ease::Linear);
  else
    _sequence.SetEase(ease);
  // -1 repeats without end. Restart causes no jump because the second move already ends at the
  // start.
  _sequence.SetLoops(-1, engine::LoopType::Restart);
}

namespace {
const engine::EnumRegistration<BackAndForthMovement::Axis> kRegisterAxis("BackAndForthMovement.Axis",
                                                                         {{"X", 0}, {"Y", 1}, {"Z", 2}});
const engine::ComponentRegistration<BackAndForthMovement> kRegisterBackAndForthMovement(
    "BackAndForthMovement", [](engine::FieldVisitor& v, BackAndForthMovement& c) {
      v.Field("moveAmount", c.moveAmount);
      v.Field("moveDuration", c.moveDuration);
      v.Field("axis", c.axis);
      v.Field("ease", c.ease);
    });
}  // namespace

}  // namespace game
