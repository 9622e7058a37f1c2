/*
 * Carries a meal from first contact to reward. OnTriggerStay weighs a touching collider, stores
 * its prey in _currentEaten and calls DiveEat, which follows PlanMeal's timings into a bite or a
 * dive. A delayed call or the path tween later reaches BiteEnd or DiveEnd, which pays the player
 * in money or a hunter in eat points. _inAnimation is the lock between those two moments: no
 * contact starts a meal while it is set, so a path that leaves it set ends the shark's eating.
 * Size upgrades arrive separately, by event, and share ScaleEverything with the hunter's meals.
 */
#include "gameplay/eating_controller.h"

#include "core/game_data_manager.h"
#include "core/game_events.h"
#include "core/game_manager.h"
#include "gameplay/ai_movement.h"
#include "gameplay/animations_handler.h"
#include "gameplay/evolution_controller.h"
#include "gameplay/get_eaten_controller.h"
#include "gameplay/money_payout.h"
#include "gameplay/move_forward.h"
#include "gameplay/shark_movement_controller.h"
#include "persistence/save_manager.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/serialization/registry.h"
#include "platform/tween/tweens.h"

namespace game {

using engine::Vector3;

namespace {
// Share of the meal delay the shark swims slowed down.
constexpr float kSlowDownShare = 0.75f;
// A bite by point lead breaks the prey this early in the dive time.
constexpr float kBiteDelayShare = 0.2f;
// A bite of prey too small to dive for ends its prey just before the bite ends.
constexpr float kNonDiveDelayShare = 0.99f;
// Seconds the blood flows after a bite.
constexpr float kBloodDuration = 0.1f;
// The dive path: subdivisions per segment, and how far ahead the shark looks.
constexpr int kDivePathResolution = 10;
constexpr float kDiveLookAhead = 0.1f;
// World units ahead of the prey where the money starts to fly.
constexpr float kMoneyAhead = 5.0f;
// The shark-in-front probe: units ahead of the snout per body form, and reach.
constexpr float kProbeOffsetPerForm = 2.0f;
constexpr float kProbeReach = 5.0f;

// One bit per kind of missing thing, so that _reported can hold them all in one word. A new kind
// needs a bit of its own, or it would silence the kind it shares one with.
enum : uint32_t {
  kMissingEvolution = 1u << 0,
  kMissingMoveForward = 1u << 1,
  kMissingSteering = 1u << 2,
  kMissingAnimations = 1u << 3,
  kMissingCollisionParticle = 1u << 4,
  kMissingDiveParticle = 1u << 5,
  kMissingRadar = 1u << 6,
  kMissingBloodEmitter = 1u << 7,
  kMissingFluidEmitter = 1u << 8,
  kMissingGameManager = 1u << 9,
  kMissingGameData = 1u << 10,
  kMissingSaveManager = 1u << 11,
  kMissingTargetEvolution = 1u << 12,
  kMissingTargetPrey = 1u << 13,
  kMissingDivePoints = 1u << 14,
};

// "Player" is not among these tags: OnTriggerStay accepts it by its own test, and only for a
// hunter.
bool HasContactTag(const engine::Collider& c) {
  return c.CompareTag("Human") || c.CompareTag("Shark") || c.CompareTag("Boat") || c.CompareTag("EatableFish");
}
}  // namespace

void EatingController::Awake() {
  _moveForward = GetComponent<MoveForward>();
  _sharkMovementController = GetComponent<SharkMovementController>();
  _animationsHandler = GetComponent<AnimationsHandler>();
  _getEatenController = GetComponent<GetEatenController>();
  _evolutionController = GetComponent<EvolutionController>();
  _aiMovement = GetComponent<AIMovement>();

  // The parent only groups the dive points, so it is left out. The others keep the order in which
  // they are found, and that order is the course of the leap.
  _diveEatPoints.clear();
  if (engine::Transform* parent = diveEatPointParent.get()) {
    for (engine::Transform* t : parent->gameObject().GetComponentsInChildren<engine::Transform>())
      if (t != parent) _diveEatPoints.emplace_back(t);
  }
  if (engine::GameObject* blood = bloodEmitter.get())
    _fluidEmitter = blood->GetComponentInChildren<engine::FluidEmitter>(true);
  // Kept before any meal can tint the effect: DiveEat overwrites startColor with the blood's
  // colour and needs this value to return to the plain splash.
  if (engine::ParticleSystem* hit = collisionParticle.get()) _hitColor = hit->main.startColor;
}

// Paired with OnDisable, so upgrades reach the shark only while it is enabled; one announced in
// between is not made up for here.
void EatingController::OnEnable() {
  EventManager::Get<UpgradeDone>().AddListener<&EatingController::UpgradeShark>(this);
}

void EatingController::OnDisable() {
  EventManager::Get<UpgradeDone>().RemoveListener<&EatingController::UpgradeShark>(this);
}

// The player's emitter stays off until BiteEnd switches it on for a moment. A computer-controlled
// shark's emitter is left as the scene has it.
void EatingController::Start() {
  if (isAI) return;
  if (engine::GameObject* blood = bloodEmitter.get()) blood->SetActive(false);
}

// A manual check of the probe: while Space is held it logs a result each frame, and the result
// starts no meal.
void EatingController::Update() {
  if (isAI || !engine::Input::GetKey(engine::KeyCode::Space)) return;
  engine::Debug::Log(TryToHitSharkInFront() ? "HİT !" : "No hit =(", this);
}

// Logs a kind once per component, whatever the text says. With kinds 1 and 4 reported, _reported
// is 5 and further calls with either return at once, which keeps checks that repeat during a
// contact from flooding the log. A second target with the same lack is therefore not named.
void EatingController::ReportMissing(uint32_t kind, const std::string& what) {
  if (_reported & kind) return;
  _reported |= kind;
  engine::Debug::LogError("EatingController: " + gameObject().name() + " has no " + what, this);
}

// With the fallback of 0 points, prey that requires 0 or less can still be eaten, and other prey
// is refused.
float EatingController::OwnEatPoints() {
  if (EvolutionController* evolution = _evolutionController.get()) return evolution->_eatPointsGathered;
  ReportMissing(kMissingEvolution, "EvolutionController; it counts as having 0 eat points");
  return 0.0f;
}

// Tests the collider's layer against the AI's mask: layer 9 gives 1 << 9 = 512, and that bit must
// be set. The & 31 keeps the shift within the width of an int. Without an AIMovement the answer is
// false, so such a hunter eats nothing.
bool EatingController::Hunted(const engine::Collider& other) const {
  // A hunter takes only what it goes after: the layers its AI searches.
  const AIMovement* ai = _aiMovement.get();
  return ai && (ai->eatableLayerMask & (1 << (other.gameObject().layer() & 31))) != 0;
}

void EatingController::OnTriggerStay(engine::Collider& other) {
  GetEatenController* own = _getEatenController.get();
  // To a hunter the player's shark is a shark like any other.
  const bool shark = other.CompareTag("Shark") || (isAI && other.CompareTag("Player"));
  // The cheap refusals come first: a shark that is itself being eaten, one still busy with a meal,
  // one that does not eat at all, and colliders without a fitting tag.
  if ((own && own->IsBeingEaten()) || _inAnimation || !Eats() || !(shark || HasContactTag(other))) return;
  if (isAI && !Hunted(other)) return;

  const float points = OwnEatPoints();
  // Sharks are compared by eat points before the prey's own requirement is looked at. At 5 against
  // 5 the player's shark passes both tests while a hunter stops at the second; at 6 against 5
  // either goes on.
  if (shark) {
    EvolutionController* rival = other.GetComponentInParent<EvolutionController>();
    if (!rival) {
      ReportMissing(kMissingTargetEvolution, "way to weigh " + other.gameObject().name() +
                                                 ": a shark without an EvolutionController is not eaten");
      return;
    }
    if (rival->_eatPointsGathered > points) {
      // A hunter meets bigger sharks all the time; only the player hears of it.
      if (!isAI) engine::Debug::Log("Points lower than target", this);
      return;
    }
    // Hunters of a size leave each other be, and a tie with the player goes to the player.
    if (isAI && !(rival->_eatPointsGathered < points)) return;
  }

  // The _inAnimation test above keeps this from replacing the prey of a running meal, which
  // FinishPlayerMeal still reads.
  _currentEaten = other.GetComponentInParent<GetEatenController>();
  GetEatenController* prey = _currentEaten.get();
  if (!prey) {
    ReportMissing(kMissingTargetPrey, "way to eat " + other.gameObject().name() + ": it has no GetEatenController");
    return;
  }
  // A collider beneath the shark itself leads back to the shark's own GetEatenController; without
  // this test it could pick itself as prey.
  if (prey == GetComponentInParent<GetEatenController>()) return;
  // Prey already in another mouth is refused, so one prey feeds one eater. Points equal to the
  // requirement are enough.
  if (prey->IsBeingEaten() || prey->pointsRequiredToEat > points) return;

  // Of the tags accepted above only "Boat" leaves this false.
  const bool blood = other.CompareTag("Human") || shark || other.CompareTag("EatableFish");
  DiveEat(other.transform(), /*isSpillingBlood=*/blood, /*diveTarget=*/prey->tooBigToEatWithoutJumping,
          /*nonDiveTarget=*/prey->tooLittleForDiving);
}

// Never returns null, so GetEaten gets a transform in every case. With three anchors, the last of
// them empty, index 3 fails the range test, the backward search skips index 2 and the prey goes to
// the anchor at index 1. An empty entry at a valid index takes the same way, and a negative index
// does too.
engine::Transform* EatingController::MouthAnchor() {
  const int32_t index = _currentStickMouthTransformIndex;
  const bool inList = index >= 0 && static_cast<size_t>(index) < preyStickMouthTransforms.size();
  if (inList) {
    if (engine::Transform* anchor = preyStickMouthTransforms[static_cast<size_t>(index)].get()) return anchor;
  }
  // Past the list (forms outnumber anchors, or changes went down as well as
  // up): the last anchor there is, else the shark itself.
  engine::Transform* standIn = &transform();
  // A hunter without anchors carries its prey at its own centre.
  if (isAI && preyStickMouthTransforms.empty()) return standIn;
  for (auto it = preyStickMouthTransforms.rbegin(); it != preyStickMouthTransforms.rend(); ++it) {
    if (engine::Transform* anchor = it->get()) {
      standIn = anchor;
      break;
    }
  }
  engine::Debug::LogError("EatingController: " + gameObject().name() + " has no mouth anchor at index " +
                              std::to_string(index) + " of " + std::to_string(preyStickMouthTransforms.size()) +
                              "; the prey goes to " + standIn->gameObject().name(),
                          this);
  return standIn;
}

// With the default fields and a prey factor of 1, a shark with 20 points bites prey that requires
// 5 (5 < 20 - 10) and has it in the mouth after 0.2 s. Prey that requires 10 is not outgrown, as
// 10 < 10 is false, so it takes a dive of 1 s. Prey too little for diving is bitten, with a delay
// of 1.5 * 0.99 = 1.485 s.
EatingController::MealPlan EatingController::PlanMeal(const GetEatenController& prey, bool diveTarget,
                                                      bool nonDiveTarget) {
  MealPlan plan;
  plan.durationFactor = prey.eatingDurationMultiplier;
  // Far enough ahead in eat points, the shark bites in passing unless the
  // prey asks for a leap; a prey too little to dive for is always bitten.
  const float ownPoints = OwnEatPoints();
  const bool outgrown = prey.pointsRequiredToEat < ownPoints - pointDifferenceForNormalEat && !diveTarget;
  plan.bite = outgrown || nonDiveTarget;
  plan.diveSeconds = plan.durationFactor * diveEatDuration;
  if (nonDiveTarget) {
    plan.preyDelay = normalEatDuration * plan.durationFactor * kNonDiveDelayShare;
  } else {
    // A hunter's bite is forced only after this, so its delay still follows the dive time: for
    // prey it has not outgrown that is 1 s by default, within a bite of 1.5 s.
    plan.preyDelay = outgrown ? plan.diveSeconds * kBiteDelayShare : plan.diveSeconds;
  }
  // A hunter bites: its agent keeps steering it, and a leap would fight the agent.
  if (isAI) plan.bite = true;
  return plan;
}

// Everything held here has its counterpart at the meal's end: FinishPlayerMeal enables steering
// again after either kind of meal, and DiveEnd answers StopUserInput, which is why that event is
// sent for dives alone. A dive of 1 s slows the shark for 0.75 s.
void EatingController::HoldPlayerForMeal(const MealPlan& plan) {
  if (MoveForward* move = _moveForward.get()) {
    move->SlowDown(plan.preyDelay * kSlowDownShare);
  } else {
    ReportMissing(kMissingMoveForward, "MoveForward to slow down while eating");
  }
  if (!plan.bite) EventManager::Get<StopUserInput>().Execute();
  if (SharkMovementController* steering = _sharkMovementController.get()) {
    steering->ResetSteeringInfo();
    steering->DisableInput();
  } else {
    ReportMissing(kMissingSteering, "SharkMovementController to hold while eating");
  }
}

// The caller must have set _currentEaten; `target` is only the touched collider's transform, used
// for the direction of a dive. From here on the meal is committed, and each branch below schedules
// the end that clears _inAnimation.
void EatingController::DiveEat(engine::Transform& target, bool isSpillingBlood, bool diveTarget, bool nonDiveTarget) {
  GetEatenController* prey = _currentEaten.get();
  if (!prey) {
    engine::Debug::LogError("EatingController: " + gameObject().name() + " has no prey to eat", this);
    return;
  }
  _inAnimation = true;
  const MealPlan plan = PlanMeal(*prey, diveTarget, nonDiveTarget);

  const Vector3 targetPosition = target.position();
  // These copies belong to the meal, not to the prey, and stay valid whatever happens to the prey
  // before BiteEnd or DiveEnd runs.
  _mealMoney = prey->moneyAwarded;
  _mealPreyPosition = prey->transform().position();
  _mealSpillsBlood = isSpillingBlood;
  if (!isAI) HoldPlayerForMeal(plan);

  // Marks the prey as taken, which makes OnTriggerStay of other eaters refuse it. The anchor is
  // chosen now, so a later switch of the mouth index counts from the next meal.
  prey->SetBeingEatenTrue();
  prey->GetEaten(MouthAnchor(), plan.preyDelay);

  if (engine::ParticleSystem* hit = collisionParticle.get()) {
    // Flesh bleeds in the blood's colour; boats and boards splash in the effect's own.
    const engine::FluidEmitter* fluid = _fluidEmitter.get();
    // The condition reads as (isSpillingBlood && fluid): a bloody meal without a fluid emitter
    // also falls back to the effect's own colour. The colour is set before each Play because the
    // last meal may have left another one.
    hit->main.startColor = isSpillingBlood && fluid ? fluid->color : _hitColor;
    hit->Play();
  } else if (!isAI) {
    ReportMissing(kMissingCollisionParticle, "collisionParticle to play");
  }

  AnimationsHandler* animations = _animationsHandler.get();
  if (!animations) ReportMissing(kMissingAnimations, "AnimationsHandler to show the meal");
  if (plan.bite) {
    if (animations) animations->ToEatNoJump();
    // Uses the same normalEatDuration as the plan did moments ago, so a small prey's delay ends
    // just before the bite: 1.485 s against 1.5 s. An upgrade during the bite shortens only later
    // ones.
    engine::Tweens::DelayedCall(normalEatDuration * plan.durationFactor, [this] { BiteEnd(); }).SetTarget(*this);
    return;
  }
  StartDive(targetPosition, plan.diveSeconds, animations);
}

void EatingController::StartDive(const Vector3& targetPosition, float seconds, AnimationsHandler* animations) {
  if (engine::GameObject* r = radar.get()) {
    r->SetActive(false);
  } else {
    ReportMissing(kMissingRadar, "radar to hide during a dive");
  }
  // The splash falls in the middle of the dive's time, 0.5 s into a dive of 1 s, whether or not
  // there is a path to follow.
  engine::Tweens::DelayedCall(seconds * 0.5f, [this] {
    if (engine::ParticleSystem* splash = diveParticle.get()) {
      splash->Play();
    } else {
      ReportMissing(kMissingDiveParticle, "diveParticle to play");
    }
  }).SetTarget(*this);
  if (animations) animations->ToEatHuman();
  // Looks at the target at the shark's own height, so it turns without pitching: from height 2, a
  // target at (4, 0, 9) is faced as (4, 2, 9).
  transform().LookAt(Vector3(targetPosition.x, transform().position().y, targetPosition.z));

  // The path gets world positions copied at take-off, so it stays put even if the dive points'
  // transforms move during the leap.
  std::vector<Vector3> points = GetPositionsDivePoints();
  if (points.empty()) {
    // No leap to make; the meal still takes its time.
    ReportMissing(kMissingDivePoints, "dive points; its dives stay in place");
    // DiveEnd must run here too: it clears _inAnimation, shows the radar and gives the player
    // input and steering back.
    engine::Tweens::DelayedCall(seconds, [this] { DiveEnd(); }).SetTarget(*this);
    return;
  }
  // The path tween is tied to the transform it moves; the completion checks
  // that this component outlived it.
  engine::Tween path = engine::Tweens::Path(transform(), std::move(points), seconds, kDivePathResolution);
  if (diveEase.keys().empty()) {
    path.SetEase(engine::Ease::Linear);
  } else {
    path.SetEase(diveEase);
  }
  engine::Ref<EatingController> self(this);
  path.SetLookAt(kDiveLookAhead).OnComplete([self] {
    if (EatingController* eater = self.get()) eater->DiveEnd();
  });
}

void EatingController::BiteEnd() {
  // Released before the effects and the reward, so no missing reference further down can keep the
  // shark from eating again.
  _inAnimation = false;
  if (engine::GameObject* blood = bloodEmitter.get()) {
    // A bloodless meal switches the emitter off rather than leaving it as it was.
    blood->SetActive(_mealSpillsBlood);
    // The emitter is an object of its own and may be gone when the timer fires, so the callback
    // holds a Ref and checks it.
    engine::Ref<engine::GameObject> emitter(blood);
    engine::Tweens::DelayedCall(kBloodDuration, [emitter] {
      if (engine::GameObject* b = emitter.get()) b->SetActive(false);
    }).SetTarget(*this);
  } else if (!isAI) {
    ReportMissing(kMissingBloodEmitter, "bloodEmitter to show");
  }
  if (isAI) {
    FinishHunterMeal();
  } else {
    FinishPlayerMeal();
  }
}

// Ends a dive. The path turns the shark along its curve, so pitch and roll are dropped and only
// the heading is kept: (30, 120, 5) becomes (0, 120, 0).
void EatingController::DiveEnd() {
  transform().SetEulerAngles(Vector3(0.0f, transform().eulerAngles().y, 0.0f));
  engine::Debug::Log("Path Complete", this);
  if (engine::GameObject* r = radar.get()) r->SetActive(true);
  if (!isAI) {
    GameManager* manager = GameManager::Instance.get();
    if (!manager) ReportMissing(kMissingGameManager, "GameManager; steering after a dive waits for the game");
    // Input returns only while the game is in play; if it left that state during the dive, the
    // shark must not start it again.
    if (manager && manager->State() == GameState::Play) EventManager::Get<StartUserInput>().Execute();
  }
  _inAnimation = false;
  if (!isAI) FinishPlayerMeal();
}

void EatingController::FinishPlayerMeal() {
  // The money flies from where the prey is now while it is still this meal's
  // (in the scene and being eaten); a prey already back in its pool, reused
  // or destroyed is not read: then it flies from where the prey was when the
  // meal began.
  Vector3 preyPosition = _mealPreyPosition;
  GetEatenController* prey = _currentEaten.get();
  // All three tests are needed: the Ref can be empty, a pooled prey is inactive, and a reused one
  // is active but not being eaten.
  if (prey && prey->gameObject().activeInHierarchy() && prey->IsBeingEaten())
    preyPosition = prey->transform().position();
  EventManager::Get<CreateFlyingCurrency>().Execute(_mealMoney, preyPosition + transform().forward() * kMoneyAhead);
  // What the meal paid shows over it at once; the icons carry it to the counter.
  SpawnMoneyPopUp(_mealMoney, preyPosition + engine::math::kUp * popUpHeight, nullptr, *this);
  // The threshold counts as big: with the default, a meal of 60 shakes the camera and one of 59
  // does not.
  if (_mealMoney >= bigMealMoney) EventManager::Get<CameraShake>().Execute();
  if (SharkMovementController* steering = _sharkMovementController.get()) {
    steering->EnableInput();
  } else {
    ReportMissing(kMissingSteering, "SharkMovementController to hand steering back to");
  }
}

// By default a meal gives 0.5 eat points and a size gain of 0.2 * 0.5 = 0.1. Without an
// EvolutionController the hunter neither gains points nor grows.
void EatingController::FinishHunterMeal() {
  EvolutionController* evolution = _evolutionController.get();
  if (!evolution) {
    ReportMissing(kMissingEvolution, "EvolutionController to take the points of its meals");
    return;
  }
  // Its camera is not the player's: no camera change for a hunter.
  evolution->IncreaseEatPoints(huntPointsPerMeal, true);
  ScaleEverything(huntSizeGainPerPoint * huntPointsPerMeal);
}

// Hears of every kind of upgrade and acts on size alone. The eat point and the shorter bite are
// given even when no GameDataManager supplies a size gain; the gain is then 0.
void EatingController::UpgradeShark(UpgradeType upgradeType) {
  if (upgradeType != UpgradeType::SharkSize || isAI) return;
  if (EvolutionController* evolution = _evolutionController.get()) {
    evolution->IncreaseEatPoints(1.0f, /*dontChangeCamSettings=*/false);
  } else {
    ReportMissing(kMissingEvolution, "EvolutionController to take the eat point");
  }
  float gain = 0.0f;
  if (GameDataManager* data = GameDataManager::Instance.get()) {
    gain = data->GetValueOfSizeUpgrade();
    SaveManager* save = SaveManager::Instance.get();
    if (!save) ReportMissing(kMissingSaveManager, "SaveManager; the level counts as even");
    // Levels with an odd counter scale the gain: counter 3 applies the multiplier, counter 4 does
    // not.
    if (save && save->state.levelCounter % 2 == 1) gain *= data->FirstSceneSizeMultiplier();
  } else {
    ReportMissing(kMissingGameData, "GameDataManager; a size upgrade does not grow it");
  }
  ScaleEverything(gain);
  EatDurationChangeWithUpgrade();
}

// Growth is added, not multiplied, and each part takes its own share of g. With the default
// multipliers a gain of 0.1 gives g = 1.5: the bone's target rises by 0.3, the dive points' by
// 0.015, the splashes' by 0.0225. The parts are independent, so a missing one does not stop the
// rest.
void EatingController::ScaleEverything(float pointsGained) {
  const float g = sizeUpMultiplier * pointsGained;
  const Vector3 one(1.0f);
  const float splash = g * diveEatPointsScaleUpMultiplier * splashParticlesScaleUpMultiplier;
  auto grow = [this](engine::Transform& t, const Vector3& to) {
    engine::Tweens::Scale(t, to, tweenDuration).SetEase(tweenEase);
  };

  if (EvolutionController* evolution = _evolutionController.get()) {
    evolution->IncreaseSharkSizes(one * g, tweenDuration, tweenEase);
  } else {
    ReportMissing(kMissingEvolution, "EvolutionController whose forms could grow");
  }
  if (engine::Transform* b = bone.get()) grow(*b, b->lossyScale() + one * (g / 5.0f));
  if (engine::Transform* p = diveEatPointParent.get())
    grow(*p, p->lossyScale() + one * (g * diveEatPointsScaleUpMultiplier));
  if (engine::ParticleSystem* hit = collisionParticle.get())
    grow(hit->transform(), hit->transform().lossyScale() + one * splash);
  if (engine::ParticleSystem* dive = diveParticle.get()) {
    for (engine::ParticleSystem* ps : dive->gameObject().GetComponentsInChildren<engine::ParticleSystem>())
      grow(ps->transform(), ps->transform().localScale() + one * splash);
  }
  if (engine::FluidEmitter* fluid = _fluidEmitter.get()) {
    // The splat size changes at once, without a tween, by 0.0015 for g = 1.5.
    fluid->splatScale += engine::Vector2(g * bloodEmitterScaleUpMultiplier);
  } else if (!isAI) {
    ReportMissing(kMissingFluidEmitter, "FluidEmitter under its bloodEmitter to widen");
  }
}

// Refills the member list on each call and returns a copy, which StartDive can move into the path.
// Points that no longer exist are skipped; with none left the result is empty and the dive stays
// in place.
std::vector<Vector3> EatingController::GetPositionsDivePoints() {
  _divePointPositions.clear();
  for (const auto& point : _diveEatPoints)
    if (engine::Transform* t = point.get()) _divePointPositions.push_back(t->position());
  return _divePointPositions;
}

// Starts the ray one unit above the shark's position and further ahead for later body forms, whose
// snouts reach further. Form index 2 starts it 4 units ahead, so it covers 4 to 9 units. Without
// an EvolutionController it starts right above the shark.
bool EatingController::TryToHitSharkInFront() {
  EvolutionController* evolution = _evolutionController.get();
  const float forms = evolution ? static_cast<float>(evolution->currentActiveBodyIndex) : 0.0f;
  const engine::Transform& t = transform();
  const Vector3 origin = t.position() + engine::math::kUp + t.forward() * (kProbeOffsetPerForm * forms);
  return engine::Physics::Raycast(origin, t.forward(), kProbeReach, sharkMask);
}

// Does not check the index against the list; MouthAnchor copes with one past its end.
void EatingController::SwitchToNextSharksMouthTransform() {
  _currentStickMouthTransformIndex = engine::math::WrapAdd(_currentStickMouthTransformIndex, 1);
}

// Holds what changes during a meal. The designer's fields are listed in the registration below
// instead.
void EatingController::VisitState(engine::FieldVisitor& v, EatingController& c) {
  v.Field("_inAnimation", c._inAnimation);
  v.Field("_currentStickMouthTransformIndex", c._currentStickMouthTransformIndex);
  v.Field("_currentEaten", c._currentEaten);
  v.Field("_mealMoney", c._mealMoney);
  v.Field("_mealPreyPosition", c._mealPreyPosition);
  v.Field("_mealSpillsBlood", c._mealSpillsBlood);
}

namespace {
// Constructing this static object registers the component under its name. The first list holds the
// fields set in data, the second the methods that can be called by name, and VisitState is passed
// apart so that runtime state stays out of the fields.
const engine::ComponentRegistration<EatingController> kRegisterEatingController(
    "EatingController",
    [](engine::FieldVisitor& v, EatingController& c) {
      v.Field("isAI", c.isAI);
      // Stored as a plain int32_t, so the field kind has to say that its bits are layers.
      v.Field("sharkMask", c.sharkMask, engine::FieldKind::LayerMask);
      v.Field("pointDifferenceForNormalEat", c.pointDifferenceForNormalEat);
      v.Field("eatDurationChangeWithUpgrade", c.eatDurationChangeWithUpgrade);
      v.Field("diveEatDuration", c.diveEatDuration);
      v.Field("normalEatDuration", c.normalEatDuration);
      v.Field("diveEase", c.diveEase);
      v.Field("preyStickMouthTransforms", c.preyStickMouthTransforms);
      v.Field("bone", c.bone);
      v.Field("diveParticle", c.diveParticle);
      v.Field("collisionParticle", c.collisionParticle);
      v.Field("bloodEmitter", c.bloodEmitter);
      v.Field("radar", c.radar);
      v.Field("tweenDuration", c.tweenDuration);
      v.Field("tweenEase", c.tweenEase);
      v.Field("sizeUpMultiplier", c.sizeUpMultiplier);
      v.Field("diveEatPointParent", c.diveEatPointParent);
      v.Field("diveEatPointsScaleUpMultiplier", c.diveEatPointsScaleUpMultiplier);
      v.Field("bloodEmitterScaleUpMultiplier", c.bloodEmitterScaleUpMultiplier);
      v.Field("splashParticlesScaleUpMultiplier", c.splashParticlesScaleUpMultiplier);
      v.Field("bigMealMoney", c.bigMealMoney);
      v.Field("popUpHeight", c.popUpHeight);
      v.Field("hunts", c.hunts);
      v.Field("huntPointsPerMeal", c.huntPointsPerMeal);
      v.Field("huntSizeGainPerPoint", c.huntSizeGainPerPoint);
    },
    {{"SwitchToNextSharksMouthTransform", &EatingController::SwitchToNextSharksMouthTransform},
     {"EatDurationChangeWithUpgrade", &EatingController::EatDurationChangeWithUpgrade}},
    &EatingController::VisitState);
}  // namespace

}  // namespace game
