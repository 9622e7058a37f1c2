#pragma once
// ContinuousLooper: sends a boat, surfer or other object round a fixed route
// of points, over and over, at a constant speed.

#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/transform.h"
#include "platform/tween/tween.h"

namespace engine {
class FieldVisitor;
}  // namespace engine

namespace game {

class ContinuousLooper : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> loopPointsParent;  // its child transforms are the route points
  float speed = 25.0f;                              // world units per second along the route

  // Starts the route from the points' current places; a loop already running is replaced.
  void StartLoop();
  // Stops the object where it is.
  void StopLoop();

  // The running route tween (inert when none); eaten prey stops by killing it.
  const engine::Tween& LoopTween() const { return _loopTween; }
  const std::vector<engine::Ref<engine::Transform>>& LoopPoints() const { return _loopPoints; }

  // Private state for the dumps of a running game; read-only.
  static void VisitState(engine::FieldVisitor& v, ContinuousLooper& c);

  const char* TypeName() const override { return "ContinuousLooper"; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Tween _loopTween;
  std::vector<engine::Ref<engine::Transform>> _loopPoints;
  std::vector<engine::Vector3> _loopPointPositions;
};

}  // namespace game
