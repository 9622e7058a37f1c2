#pragma once
// EvolutionController: a shark's eat points, which decide what it may eat,
// and its body forms, one of which is shown according to those points. All
// forms grow together, and the camera hears of the shark's new size.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/transform.h"
#include "platform/tween/ease.h"

namespace engine {
class FieldVisitor;
}  // namespace engine

namespace game {

class AnimationsHandler;
class EatingController;
class GetEatenController;
class AIMovement;

// One body form of a shark.
struct EvolutionBodyInformation {
  engine::Ref<engine::GameObject> bodyVisual;  // a child holding the form's mesh and animator
  int32_t eatPointsRequired = 0;               // eat points from which the form may be shown
};

class EvolutionController : public engine::Behaviour {
 public:
  // Its runtime state for live dumps (read-only; never loaded or copied).
  static void VisitState(engine::FieldVisitor& v, EvolutionController& c);
  bool isAI = false;                                // the shark is computer-controlled
  std::vector<EvolutionBodyInformation> bodyInfos;  // the forms, normally by rising threshold
  float _eatPointsGathered = 0.0f;                  // the shark's eat points; the scene sets the start
  // Index in bodyInfos of the form shown now; written only here, not a tuning field.
  int32_t currentActiveBodyIndex = 0;

  // Adds eat points, picks the form, speeds up an AI shark and, unless told
  // not to, tells the camera the new size a moment later.
  void IncreaseEatPoints(float amount, bool dontChangeCamSettings);
  float GetEatPoints() const { return _eatPointsGathered; }
  // Shows the last form whose threshold the points reach (the first when none does).
  void EvolutionIfPossible();
  // Grows every form, shown or not, to its world scale plus `amount`.
  void IncreaseSharkSizes(const engine::Vector3& amount, float tweenDuration, engine::Ease tweenEase);
  // The shown form's transform; this object's own when there is none.
  engine::Transform& GetActiveSharkTransform();
  // A button's shortcut: grows and scores the shark as for 20 points.
  void IncreasePointsTest();

  const char* TypeName() const override { return "EvolutionController"; }
  void Awake() override;

 private:
  void SendSizeToCamera();
  void ReportMissing(uint32_t kind, const std::string& what);

  engine::Ref<AnimationsHandler> _animationsHandler;
  engine::Ref<EatingController> _eatingController;
  engine::Ref<GetEatenController> _getEatenController;
  engine::Ref<AIMovement> _aiMovement;
  uint32_t _reported = 0;
};

}  // namespace game
