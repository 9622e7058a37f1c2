#include "gameplay/continuous_looper.h"

#include <cmath>
#include <string>

#include "gameplay/number_text.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"
#include "platform/tween/tweens.h"

namespace game {

namespace {
constexpr int kPathResolution = 10;
constexpr float kLookAhead = 0.01f;
}  // namespace

void ContinuousLooper::Awake() {
  // A copy of a looping object must not take over (and later stop) the original's loop.
  _loopTween = engine::Tween();
  _loopPoints.clear();
  engine::Transform* parent = loopPointsParent.get();
  if (!parent) return;  // reported when the loop would start
  // The parent comes first in hierarchy order; it is no route point itself.
  const std::vector<engine::Transform*> walk = parent->gameObject().GetComponentsInChildren<engine::Transform>();
  for (size_t i = 1; i < walk.size(); ++i) _loopPoints.emplace_back(walk[i]);
}

void ContinuousLooper::OnEnable() { StartLoop(); }

void ContinuousLooper::OnDisable() { StopLoop(); }

void ContinuousLooper::StartLoop() {
  // Two tweens on one transform would pull it two ways.
  StopLoop();
  _loopPointPositions.clear();
  for (const auto& point : _loopPoints) {
    if (point) _loopPointPositions.push_back(point->position());
  }
  if (_loopPointPositions.size() != _loopPoints.size()) {
    engine::Debug::LogError("ContinuousLooper: " + std::to_string(_loopPoints.size() - _loopPointPositions.size()) +
                                " route points of " + gameObject().name() + " are gone; the route skips them",
                            this);
  }
  if (_loopPointPositions.empty()) {
    engine::Debug::LogError("ContinuousLooper: " + gameObject().name() + " has no route points to follow (" +
                                (loopPointsParent ? "loopPointsParent has no active children" : "no loopPointsParent") +
                                ")",
                            this);
    return;
  }
  if (!(speed > 0.0f) || !std::isfinite(speed)) {
    engine::Debug::LogError(
        "ContinuousLooper: speed of " + gameObject().name() + " must be above 0, not " + NumberText(speed), this);
    return;
  }
  _loopTween = engine::Tweens::Path(transform(), _loopPointPositions, speed, kPathResolution)
                   .SetEase(engine::Ease::Linear)
                   .SetSpeedBased()
                   .SetLookAt(kLookAhead)
                   .SetLoops(-1, engine::LoopType::Restart);
}

void ContinuousLooper::StopLoop() {
  if (_loopTween.IsActive()) _loopTween.Kill();
}

void ContinuousLooper::VisitState(engine::FieldVisitor& v, ContinuousLooper& c) {
  // Whether the route runs is what a reader of the tween wants to know.
  v.Property<bool>(
      "_loopTween", [&c] { return c._loopTween.IsActive(); }, [](bool) {});
  v.Field("_loopPoints", c._loopPoints);
  v.Field("_loopPointPositions", c._loopPointPositions);
}

namespace {
const engine::ComponentRegistration<ContinuousLooper> kRegisterContinuousLooper(
    "ContinuousLooper",
    [](engine::FieldVisitor& v, ContinuousLooper& c) {
      v.Field("loopPointsParent", c.loopPointsParent);
      v.Field("speed", c.speed);
    },
    {{"StartLoop", &ContinuousLooper::StartLoop}, {"StopLoop", &ContinuousLooper::StopLoop}},
    &ContinuousLooper::VisitState);
}  // namespace

}  // namespace game
