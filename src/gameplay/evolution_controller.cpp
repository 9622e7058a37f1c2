/*
 * Keeps a shark's point total and turns it into a visible body form. IncreaseEatPoints is the main
 * path: it adds the points, copies the total to the prey side, lets EvolutionIfPossible switch
 * forms, speeds up an AI shark and queues the camera update. Growth arrives separately through
 * IncreaseSharkSizes, which scales the forms without touching the points. Sibling components are
 * looked up once in Awake, and a missing one is logged once while the remaining steps still run.
 */
#include "gameplay/evolution_controller.h"

#include "core/game_events.h"
#include "gameplay/ai_movement.h"
#include "gameplay/animations_handler.h"
#include "gameplay/eating_controller.h"
#include "gameplay/get_eaten_controller.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"
#include "platform/tween/tweens.h"

namespace game {

namespace {
// Seconds from a rise of the points to the camera update: inside the growth
// tween, so the camera hears the size reached by then.
constexpr float kCameraUpdateDelay = 0.15f;
// The points the test button grants at once.
constexpr float kTestPoints = 20.0f;

// Bits of _reported, one for each kind of missing reference, so each needs its own power of two.
enum : uint32_t {
  kMissingGetEaten = 1u << 0,
  kMissingAIMovement = 1u << 1,
  kMissingAnimations = 1u << 2,
  kMissingEating = 1u << 3,
  kMissingFirstForm = 1u << 4,
  kMissingActiveForm = 1u << 5,
};
}  // namespace

void EvolutionController::Awake() {
  _animationsHandler = GetComponent<AnimationsHandler>();
  _eatingController = GetComponent<EatingController>();
  _getEatenController = GetComponent<GetEatenController>();
  _aiMovement = GetComponent<AIMovement>();
}

void EvolutionController::ReportMissing(uint32_t kind, const std::string& what) {
  if (_reported & kind) return;
  _reported |= kind;
  engine::Debug::LogError("EvolutionController: " + gameObject().name() + " has no " + what, this);
}

void EvolutionController::IncreaseEatPoints(float amount, bool dontChangeCamSettings) {
  // The total is raised first, because both the prey mirror and the choice of form below read it.
  _eatPointsGathered += amount;
  // Other sharks judge this one by its prey side.
  if (GetEatenController* prey = _getEatenController.get()) {
    prey->pointsRequiredToEat = _eatPointsGathered;
  } else {
    ReportMissing(kMissingGetEaten, "GetEatenController to mirror its eat points into");
  }
  EvolutionIfPossible();
  if (isAI) {
    if (AIMovement* ai = _aiMovement.get()) {
      // Half the points go into speed, so a meal of 20 passes 10.
      ai->IncreaseSpeed(amount * 0.5f);
    } else {
      ReportMissing(kMissingAIMovement, "AIMovement to speed up");
    }
  }
  if (dontChangeCamSettings) return;
  // The callback holds a bare this pointer, so the call is tied to this component as its target
  // and must end with it. The scale is read when the call fires, not now.
  engine::Tweens::DelayedCall(kCameraUpdateDelay, [this] { SendSizeToCamera(); }).SetTarget(*this);
}

void EvolutionController::SendSizeToCamera() {
  // Form 0 stands for the shark's size: all forms grow together.
  engine::GameObject* first = bodyInfos.empty() ? nullptr : bodyInfos.front().bodyVisual.get();
  if (!first) {
    ReportMissing(kMissingFirstForm, "first body form to tell the camera its size");
    return;
  }
  EventManager::Get<ChangeCameraSettings>().Execute(first->transform().localScale().x);
}

void EvolutionController::EvolutionIfPossible() {
  int32_t chosen = 0;
  for (size_t i = 0; i < bodyInfos.size(); ++i) {
    // A later match overwrites an earlier one, so list order decides, not the highest threshold.
    // With thresholds 0, 10 and 30, a total of 20 picks index 1. With 0, 30 and 10 it picks index
    // 2.
    if (static_cast<float>(bodyInfos[i].eatPointsRequired) <= _eatPointsGathered) chosen = static_cast<int32_t>(i);
  }
  // An empty list also leaves here while the index is still 0. Form 0 is not switched on at the
  // start either, so its visibility is whatever the scene gave it.
  if (chosen == currentActiveBodyIndex) return;

  for (size_t i = 0; i < bodyInfos.size(); ++i) {
    engine::GameObject* visual = bodyInfos[i].bodyVisual.get();
    if (!visual) continue;
    // Every form goes off first, and the chosen one comes back on even if it was already showing.
    visual->SetActive(false);
    if (static_cast<int32_t>(i) == chosen) visual->SetActive(true);
  }
  // Stored before the components below are called, so GetActiveSharkTransform already returns the
  // new form to them.
  currentActiveBodyIndex = chosen;

  if (AnimationsHandler* animations = _animationsHandler.get()) {
    animations->SetAnimator();
  } else {
    ReportMissing(kMissingAnimations, "AnimationsHandler to follow its new body");
  }
  // One anchor step per change, also when the change skips forms.
  if (EatingController* eating = _eatingController.get()) {
    eating->SwitchToNextSharksMouthTransform();
  } else {
    ReportMissing(kMissingEating, "EatingController to move the mouth with the new body");
  }
}

void EvolutionController::IncreaseSharkSizes(const engine::Vector3& amount, float tweenDuration,
                                             engine::Ease tweenEase) {
  for (const EvolutionBodyInformation& info : bodyInfos) {
    engine::GameObject* visual = info.bodyVisual.get();
    if (!visual) continue;
    engine::Transform& t = visual->transform();
    // Hidden forms grow too, so a later switch shows a body of the current size. The target is
    // fixed at the call: a world scale of 1.2 plus 0.3 aims for 1.5.
    engine::Tweens::Scale(t, t.lossyScale() + amount, tweenDuration).SetEase(tweenEase);
  }
}

engine::Transform& EvolutionController::GetActiveSharkTransform() {
  // The index is 0 even when the list is empty, so it has to be checked against the size before
  // use.
  const bool inList = currentActiveBodyIndex >= 0 && static_cast<size_t>(currentActiveBodyIndex) < bodyInfos.size();
  engine::GameObject* visual =
      inList ? bodyInfos[static_cast<size_t>(currentActiveBodyIndex)].bodyVisual.get() : nullptr;
  if (visual) return visual->transform();
  ReportMissing(kMissingActiveForm,
                "body form at index " + std::to_string(currentActiveBodyIndex) + "; its own transform stands in");
  return transform();
}

void EvolutionController::IncreasePointsTest() {
  if (EatingController* eating = _eatingController.get()) {
    eating->ScaleEverything(kTestPoints);
  } else {
    ReportMissing(kMissingEating, "EatingController to grow");
  }
  // The points are granted even when there is no EatingController to do the growing.
  IncreaseEatPoints(kTestPoints, /*dontChangeCamSettings=*/false);
}

void EvolutionController::VisitState(engine::FieldVisitor& v, EvolutionController& c) {
  v.Field("currentActiveBodyIndex", c.currentActiveBodyIndex);
}

namespace {
const engine::RecordRegistration<EvolutionBodyInformation> kRegisterEvolutionBodyInformation(
    "EvolutionBodyInformation", [](engine::FieldVisitor& v, EvolutionBodyInformation& r) {
      v.Field("bodyVisual", r.bodyVisual);
      v.Field("eatPointsRequired", r.eatPointsRequired);
    });
// The points are a loaded field but the form index is not. A shark that starts with many points
// therefore begins at index 0 until EvolutionIfPossible first runs.
const engine::ComponentRegistration<EvolutionController> kRegisterEvolutionController(
    "EvolutionController",
    [](engine::FieldVisitor& v, EvolutionController& c) {
      v.Field("isAI", c.isAI);
      v.Field("bodyInfos", c.bodyInfos);
      v.Field("_eatPointsGathered", c._eatPointsGathered);
    },
    {{"EvolutionIfPossible", &EvolutionController::EvolutionIfPossible},
     {"IncreasePointsTest", &EvolutionController::IncreasePointsTest}},
    &EvolutionController::VisitState);
}  // namespace

}  // namespace game
