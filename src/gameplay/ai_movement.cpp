#include "gameplay/ai_movement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "core/event_manager.h"
#include "core/game_events.h"
#include "gameplay/animations_handler.h"
#include "gameplay/eating_controller.h"
#include "gameplay/evolution_controller.h"
#include "gameplay/get_eaten_controller.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/physics/physics.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/serialization/registry.h"
#include "platform/time.h"

namespace game {

using engine::Collider;
using engine::Vector3;

namespace {
// World units left on a complete path at which the AI counts as arrived.
constexpr float kArrivalDistance = 2.5f;
// Colliders the lists of one AI make room for when it is created.
constexpr size_t kExpectedInRange = 32;

// A set of colliders for one search. A new stamp empties it, so clearing
// costs nothing and its slots are kept from search to search.
class ColliderSet {
 public:
  void Reset(size_t expected) {
    size_t want = 16;
    while (want < expected * 2) want <<= 1;
    if (_keys.size() < want) {
      _keys.assign(want, nullptr);
      _stamps.assign(want, 0);
      _stamp = 0;
    }
    if (++_stamp == 0) {
      std::fill(_stamps.begin(), _stamps.end(), 0u);
      _stamp = 1;
    }
    _mask = _keys.size() - 1;
  }
  void Insert(const Collider* c) {
    size_t i = Slot(c);
    for (; _stamps[i] == _stamp; i = (i + 1) & _mask)
      if (_keys[i] == c) return;
    _keys[i] = c;
    _stamps[i] = _stamp;
  }
  bool Contains(const Collider* c) const {
    for (size_t i = Slot(c); _stamps[i] == _stamp; i = (i + 1) & _mask)
      if (_keys[i] == c) return true;
    return false;
  }

 private:
  size_t Slot(const Collider* c) const {
    const uint64_t v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(c)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(v >> 32) & _mask;
  }
  std::vector<const Collider*> _keys;
  std::vector<uint32_t> _stamps;
  uint32_t _stamp = 0;
  size_t _mask = 0;
};

// Scratch space of the prey search, shared by every AI: the game runs on one
// thread and a search never calls another, so one set of buffers, grown to
// the largest crowd seen, keeps the steady state free of allocations.
struct SearchScratch {
  std::vector<Collider*> found = std::vector<Collider*>(64);
  ColliderSet known;    // what the AI remembered before this search
  ColliderSet inRange;  // what this search found
};
SearchScratch& Scratch() {
  static SearchScratch scratch;
  return scratch;
}
}  // namespace

void AIMovement::Awake() {
  _animationsHandler = GetComponent<AnimationsHandler>();
  _agent = GetComponent<engine::NavMeshAgent>();
  _eatingController = GetComponent<EatingController>();
  _evolutionController = GetComponent<EvolutionController>();
  _getEatenController = GetComponent<GetEatenController>();
  // The designers tune the wander by podRadius; the other field is overwritten.
  movementAtATimeLength = podRadius;
  _initialSpeed = _agent ? _agent->speed : 0.0f;
  _subscribed = false;  // a copy has not subscribed yet, whatever its original did
  // Room for a crowd in range from the start, so that deciding does not
  // allocate as the first few crowds come into range.
  _eatableInRange.clear();
  _eatableInRange.reserve(kExpectedInRange);
  _eatableColliders.clear();
  _eatableColliders.reserve(kExpectedInRange);
  _eatablePrey.clear();
  _eatablePrey.reserve(kExpectedInRange);
  _boostDurationLeft = 0.0f;
  if (!_agent) ReportMissing(kMissingAgent, "NavMeshAgent; it stays where it is");
}

void AIMovement::OnEnable() {
  _subscribed = true;
  EventManager::Get<StartGame>().AddListener<&AIMovement::StartMovement>(this);
  EventManager::Get<PauseGame>().AddListener<&AIMovement::StopMovement>(this);
  _initialPos = transform().position();
  StartMovement();
}

void AIMovement::OnDisable() {
  if (!_subscribed) return;
  _subscribed = false;
  EventManager::Get<StartGame>().RemoveListener<&AIMovement::StartMovement>(this);
  EventManager::Get<PauseGame>().RemoveListener<&AIMovement::StopMovement>(this);
}

void AIMovement::ReportMissing(Missing kind, const std::string& what) {
  if (_reported & kind) return;
  _reported |= kind;
  engine::Debug::LogError("AIMovement: " + gameObject().name() + " has no " + what, this);
}

void AIMovement::SetAnimatorSpeed(float speed) {
  if (AnimationsHandler* handler = _animationsHandler.get()) {
    handler->SetAnimatorSpeed(speed);
    return;
  }
  ReportMissing(kMissingAnimations, "AnimationsHandler; its animation stays as it is");
}

void AIMovement::StartMovement() {
  engine::NavMeshAgent* agent = _agent.get();
  if (!agent) {
    ReportMissing(kMissingAgent, "NavMeshAgent; it stays where it is");
    return;
  }
  // The first scene of the build is the start-up scene: nothing roams there.
  // Its agent is held off, or the arrival and time rules of the frame would
  // send it off all the same.
  if (engine::SceneManager::GetActiveScene().buildIndex() == 0) {
    agent->SetEnabled(false);
    return;
  }
  agent->SetEnabled(true);
  SetNewDestination();
}

void AIMovement::StopMovement() {
  if (AnimationsHandler* handler = _animationsHandler.get()) {
    handler->ToIdle();
  } else {
    ReportMissing(kMissingAnimations, "AnimationsHandler; its animation stays as it is");
  }
  if (engine::NavMeshAgent* agent = _agent.get()) agent->SetEnabled(false);
}

void AIMovement::Boost() {
  _boostDurationLeft = boostDuration;
  SetAnimatorSpeed(boostMultiplier);
}

void AIMovement::IncreaseSpeed(float amount) {
  engine::NavMeshAgent* agent = _agent.get();
  if (!agent) {
    ReportMissing(kMissingAgent, "NavMeshAgent to speed up");
    return;
  }
  agent->speed += amount;
  // Otherwise the next frame's speed rule would take the gain back.
  _initialSpeed += amount;
}

float AIMovement::OwnEatPoints() {
  if (EvolutionController* evolution = _evolutionController.get()) return evolution->GetEatPoints();
  ReportMissing(kMissingEvolution, "EvolutionController; it counts as having 0 eat points");
  return 0.0f;
}

void AIMovement::SearchEatables() {
  SearchScratch& scratch = Scratch();
  int count = 0;
  if (eatableCheckRadius >= 0.0f && std::isfinite(eatableCheckRadius)) {
    for (;;) {
      count = engine::Physics::OverlapSphereNonAlloc(transform().position(), eatableCheckRadius,
                                                     std::span<Collider*>(scratch.found), eatableLayerMask);
      if (static_cast<size_t>(count) < scratch.found.size()) break;
      // Full: there may be more; search again with room for twice as many.
      scratch.found.resize(scratch.found.size() * 2);
    }
  } else {
    ReportMissing(kBadRadius,
                  "usable eatableCheckRadius (" + std::to_string(eatableCheckRadius) + "); it looks for no prey");
  }
  const std::span<Collider*> found(scratch.found.data(), static_cast<size_t>(count));

  // Lists that must grow take room for the biggest crowd any AI has met, so
  // that each grows about once in its life rather than at every new record.
  if (_eatableInRange.capacity() < found.size()) _eatableInRange.reserve(scratch.found.size());
  // (The remembered list holds at most one crowd, and gains at most one.)
  if (_eatableColliders.capacity() < _eatableColliders.size() + found.size()) {
    _eatableColliders.reserve(2 * scratch.found.size());
    _eatablePrey.reserve(_eatableColliders.capacity());
  }
  _eatableInRange.resize(found.size());
  for (size_t i = 0; i < found.size(); ++i) _eatableInRange[i] = found[i];

  // New arrivals go to the end, in the order found...
  scratch.known.Reset(_eatableColliders.size());
  for (const auto& ref : _eatableColliders)
    if (const Collider* c = ref.get()) scratch.known.Insert(c);
  const size_t known = _eatableColliders.size();
  for (Collider* c : found) {
    if (scratch.known.Contains(c)) continue;
    _eatableColliders.emplace_back(c);
    // Looked up once, when first seen, rather than at every decision.
    _eatablePrey.emplace_back(c->GetComponentInParent<GetEatenController>());
  }
  // ...and whatever left the sphere (or is gone) leaves the list, order kept.
  scratch.inRange.Reset(found.size());
  for (const Collider* c : found) scratch.inRange.Insert(c);
  size_t kept = 0;
  for (size_t i = 0; i < _eatableColliders.size(); ++i) {
    const Collider* c = _eatableColliders[i].get();
    if (i < known && (!c || !scratch.inRange.Contains(c))) continue;
    if (kept != i) {
      _eatableColliders[kept] = std::move(_eatableColliders[i]);
      _eatablePrey[kept] = std::move(_eatablePrey[i]);
    }
    ++kept;
  }
  _eatableColliders.resize(kept);
  _eatablePrey.resize(kept);
}

void AIMovement::SetNewDestination() {
  const Vector3 here = transform().position();
  const engine::Vector2 p = engine::Random::insideUnitCircle();
  const Vector3 centre = isPodFish ? _initialPos : here;
  Vector3 destination(centre.x + p.x * movementAtATimeLength, centre.y, centre.z + p.y * movementAtATimeLength);

  SearchEatables();
  const float ownPoints = OwnEatPoints();
  const GetEatenController* self = _getEatenController.get();
  for (size_t i = 0; i < _eatableColliders.size(); ++i) {
    const Collider* c = _eatableColliders[i].get();
    if (!c) continue;
    const GetEatenController* prey = _eatablePrey[i].get();
    if (!prey) {
      // None when first seen, or gone since: look again.
      _eatablePrey[i] = c->GetComponentInParent<GetEatenController>();
      prey = _eatablePrey[i].get();
    }
    // Its own body is no prey, whether its collider sits next to its prey data or below it.
    if (!prey || prey == self) continue;
    if (prey->pointsRequiredToEat <= ownPoints) {
      destination = c->transform().position();
      break;
    }
  }

  _currentMovementStartedTime = engine::Time::time();
  _currentDestination = destination;
  if (engine::NavMeshAgent* agent = _agent.get()) {
    agent->SetDestination(destination);
  } else {
    ReportMissing(kMissingAgent, "NavMeshAgent; it stays where it is");
  }
}

void AIMovement::Update() {
  if (EatingController* eating = _eatingController.get()) {
    if (eating->IsInAnimation()) return;
  } else {
    ReportMissing(kMissingEating, "EatingController; it moves on as if never eating");
  }

  engine::NavMeshAgent* agent = _agent.get();
  if (agent && agent->enabled()) {
    if (agent->pathStatus() == engine::NavMeshPathStatus::PathComplete &&
        agent->remainingDistance() <= kArrivalDistance)
      SetNewDestination();
    if (engine::Time::time() > _currentMovementStartedTime + movementMaxTime) SetNewDestination();
  }

  _boostDurationLeft -= engine::Time::deltaTime();
  if (_boostDurationLeft > 0.0f) {
    if (agent) agent->speed = _initialSpeed * boostMultiplier;
    SetAnimatorSpeed(boostMultiplier);
  } else {
    if (agent) agent->speed = _initialSpeed;
    _boostDurationLeft = 0.0f;
    SetAnimatorSpeed(1.0f);
  }
}

void AIMovement::VisitState(engine::FieldVisitor& v, AIMovement& c) {
  v.Field("_animationsHandler", c._animationsHandler);
  v.Field("_agent", c._agent);
  v.Field("_currentMovementStartedTime", c._currentMovementStartedTime);
  v.Field("_eatableInRange", c._eatableInRange);
  v.Field("_currentDestination", c._currentDestination);
  v.Field("_eatingController", c._eatingController);
  v.Field("_evolutionController", c._evolutionController);
  v.Field("_getEatenController", c._getEatenController);
  v.Field("_eatableColliders", c._eatableColliders);
  v.Field("_boostDurationLeft", c._boostDurationLeft);
  v.Field("_initialSpeed", c._initialSpeed);
  v.Field("_initialPos", c._initialPos);
}

namespace {
const engine::ComponentRegistration<AIMovement> kRegisterAIMovement(
    "AIMovement",
    [](engine::FieldVisitor& v, AIMovement& c) {
      v.Field("isPodFish", c.isPodFish);
      v.Field("podRadius", c.podRadius);
      v.Field("boostDuration", c.boostDuration);
      v.Field("boostMultiplier", c.boostMultiplier);
      v.Field("movementMaxTime", c.movementMaxTime);
      v.Field("movementAtATimeLength", c.movementAtATimeLength);
      v.Field("eatableCheckRadius", c.eatableCheckRadius);
      v.Field("eatableLayerMask", c.eatableLayerMask, engine::FieldKind::LayerMask);
    },
    {{"StartMovement", &AIMovement::StartMovement},
     {"StopMovement", &AIMovement::StopMovement},
     {"Boost", &AIMovement::Boost},
     {"SetNewDestination", &AIMovement::SetNewDestination}},
    &AIMovement::VisitState);
}  // namespace

}  // namespace game
