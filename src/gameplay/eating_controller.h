#pragma once
// EatingController: the eater's side of a meal. When prey touches the
// player's shark it decides whether the shark may take it, and whether with a
// bite or with a dive along a curved leap, runs the meal with its timers,
// animations, effects and money reward, and grows the shark on size upgrades.
// Computer-controlled carriers eat only when they hunt (bites, never dives);
// the others use it for its bone only.

#include <cstdint>
#include <string>
#include <vector>

#include "core/upgrade_type.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/packages/fluid_emitter.h"
#include "platform/physics/collider.h"
#include "platform/ref.h"
#include "platform/rendering/particle_system.h"
#include "platform/transform.h"
#include "platform/tween/animation_curve.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace engine {
class FieldVisitor;
}  // namespace engine

namespace game {

class MoveForward;
class SharkMovementController;
class AnimationsHandler;
class GetEatenController;
class EvolutionController;
class AIMovement;

class EatingController : public engine::Behaviour {
 public:
  // Its runtime state for live dumps (read-only; never loaded or copied).
  static void VisitState(engine::FieldVisitor& v, EatingController& c);
  bool isAI = false;                          // computer-controlled: never eats, unless it hunts
  bool hunts = false;                         // computer-controlled, and eats what it may like the player's shark
  float huntPointsPerMeal = 0.5f;             // eat points a hunting shark gains from each meal
  float huntSizeGainPerPoint = 0.2f;          // size gain of a hunting shark per eat point, as a size upgrade's
  int32_t sharkMask = 0;                      // layers the shark-in-front probe hits
  float pointDifferenceForNormalEat = 10.0f;  // lead in eat points above which a bite replaces the dive
  float eatDurationChangeWithUpgrade = 0.1f;  // seconds a bite gets shorter per size upgrade
  float diveEatDuration = 1.0f;               // seconds of a dive, before the prey's factor
  float normalEatDuration = 1.5f;             // seconds of a bite, before the prey's factor
  engine::AnimationCurve diveEase;            // ease of the dive path; linear when it has no keys
  std::vector<engine::Ref<engine::Transform>> preyStickMouthTransforms;  // mouth anchors, one per body form
  engine::Ref<engine::Transform> bone;                                   // skeleton anchor; grows with the shark
  engine::Ref<engine::ParticleSystem> diveParticle;                      // splash halfway through a dive
  engine::Ref<engine::ParticleSystem> collisionParticle;                 // played as every meal starts
  engine::Ref<engine::GameObject> bloodEmitter;                          // holds the blood fluid emitter
  engine::Ref<engine::GameObject> radar;                                 // the eat-range radar; hidden during a dive
  float tweenDuration = 0.35f;                                           // seconds of the growth tweens
  engine::Ease tweenEase = engine::Ease::Linear;                         // ease of the growth tweens
  float sizeUpMultiplier = 15.0f;                                        // scale growth per point of size gain
  engine::Ref<engine::Transform> diveEatPointParent;                     // parent of the dive points
  float diveEatPointsScaleUpMultiplier = 0.01f;   // growth factor of the dive points and splashes
  float bloodEmitterScaleUpMultiplier = 0.001f;   // growth factor of the blood splat size
  float splashParticlesScaleUpMultiplier = 1.5f;  // extra growth factor of the splashes
  int32_t bigMealMoney = 60;                      // money from which a meal shakes the camera
  float popUpHeight = 3.0f;                       // world units above the prey where its "+N" appears

  // Starts a meal of the prey chosen by the contact rule, whose collider's
  // transform is `target`.
  void DiveEat(engine::Transform& target, bool isSpillingBlood, bool diveTarget, bool nonDiveTarget);
  // UpgradeDone: a size upgrade adds an eat point and grows the shark.
  void UpgradeShark(UpgradeType upgradeType);
  // Grows the body forms, bone, dive points, splashes and blood.
  void ScaleEverything(float pointsGained);
  // World positions of the dive points, in path order.
  std::vector<engine::Vector3> GetPositionsDivePoints();
  bool IsInAnimation() const { return _inAnimation; }
  // Whether a ray from the snout meets a shark within 5 units.
  bool TryToHitSharkInFront();
  void SwitchToNextSharksMouthTransform();
  void EatDurationChangeWithUpgrade() { normalEatDuration -= eatDurationChangeWithUpgrade; }

  // Index of the mouth anchor prey is carried by now.
  int32_t CurrentStickMouthTransformIndex() const { return _currentStickMouthTransformIndex; }
  // The prey of the current (or last) meal; empty once it is gone.
  GetEatenController* CurrentEaten() const { return _currentEaten.get(); }

  const char* TypeName() const override { return "EatingController"; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnTriggerStay(engine::Collider& other) override;

 private:
  // How a meal plays out, decided as it starts.
  struct MealPlan {
    float durationFactor = 1.0f;  // the prey's factor on every duration
    bool bite = false;            // bitten in passing, without a dive
    float diveSeconds = 0.0f;     // length of a dive
    float preyDelay = 0.0f;       // seconds until the prey reaches the mouth
  };
  MealPlan PlanMeal(const GetEatenController& prey, bool diveTarget, bool nonDiveTarget);
  // The player's shark slows and stops steering while it eats.
  void HoldPlayerForMeal(const MealPlan& plan);
  // The leap along the dive points towards `targetPosition`.
  void StartDive(const engine::Vector3& targetPosition, float seconds, AnimationsHandler* animations);
  void BiteEnd();
  void DiveEnd();
  // The money reward of the finished meal, and steering back on.
  void FinishPlayerMeal();
  // A hunting shark's meal ends: it gains points and grows as the player's would.
  void FinishHunterMeal();
  // Only the player's shark, and a hunting one, take prey.
  bool Eats() const { return !isAI || hunts; }
  bool Hunted(const engine::Collider& other) const;
  // The mouth anchor for the current index; a defined stand-in when the
  // index is past the list (logged).
  engine::Transform* MouthAnchor();
  void ReportMissing(uint32_t kind, const std::string& what);
  // This shark's eat points; 0 without an EvolutionController (logged).
  float OwnEatPoints();

  bool _inAnimation = false;
  int32_t _currentStickMouthTransformIndex = 0;
  engine::Ref<GetEatenController> _currentEaten;
  std::vector<engine::Ref<engine::Transform>> _diveEatPoints;
  std::vector<engine::Vector3> _divePointPositions;
  // What the meal's end needs of the prey, taken as the meal starts: by the
  // end the prey may be back in its pool, reused, or destroyed.
  int32_t _mealMoney = 0;
  engine::Vector3 _mealPreyPosition{0.0f};
  bool _mealSpillsBlood = false;
  engine::Color _hitColor = engine::Color::White();  // the hit effect's own colour: a splash
  uint32_t _reported = 0;

  engine::Ref<MoveForward> _moveForward;
  engine::Ref<SharkMovementController> _sharkMovementController;
  engine::Ref<AnimationsHandler> _animationsHandler;
  engine::Ref<GetEatenController> _getEatenController;
  engine::Ref<EvolutionController> _evolutionController;
  engine::Ref<AIMovement> _aiMovement;
  engine::Ref<engine::FluidEmitter> _fluidEmitter;
};

}  // namespace game
