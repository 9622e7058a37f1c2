/*
 * Keeps one pooled object out at this point and replaces it after a wait. Update polls TrySpawn,
 * whose checks lead to Spawn, which takes the object from PoolManager. _spawnedGameobject marks
 * the point as occupied and _objectDespawnedTime starts the wait; DeSpawn clears the first and
 * sets the second. _preyTells lets Update skip the polling while the object out has promised to
 * report its own end.
 */
#include "pooling/pool_object_spawner.h"

#include "core/game_manager.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"
#include "platform/time.h"
#include "pooling/pool_manager.h"
#include "pooling/pool_object_controller.h"

namespace game {

void PoolObjectSpawner::Awake() { _meshRenderer = GetComponent<engine::Renderer>(); }

void PoolObjectSpawner::Update() {
  // Most points have their prey out; reading its handle to learn that would
  // touch one more scattered block per point per frame.
  if (_preyTells) return;
  // Without a game manager there is no finished game to wait for.
  GameManager* manager = GameManager::Instance.get();
  if (manager && manager->State() == GameState::GameFinished) return;
  TrySpawn();
}

void PoolObjectSpawner::TrySpawn() {
  // The time starts at minus infinity, so the first spawn needs no wait. With an interval of 15, a
  // return at 40 s blocks spawning until 55 s.
  if (engine::Time::time() < _objectDespawnedTime + spawnInterval) return;
  if (_spawnedGameobject) return;
  if (engine::Renderer* marker = _meshRenderer.get()) {
    // Nothing is changed here, so a point whose wait is over tries again each Update until its
    // marker leaves the screen.
    if (marker->isVisible()) return;
  } else if (!_reportedMissingRenderer) {
    _reportedMissingRenderer = true;
    engine::Debug::LogError("PoolObjectSpawner: " + gameObject().name() +
                                " has no marker renderer to tell whether it is on screen; it spawns as if it were not",
                            this);
  }
  Spawn();
}

// The wait, occupancy and visibility checks are in TrySpawn; a direct call skips them.
void PoolObjectSpawner::Spawn() {
  PoolManager* pools = PoolManager::Instance.get();
  if (!pools) {
    if (!_reportedMissingPoolManager) {
      _reportedMissingPoolManager = true;
      engine::Debug::LogError("PoolObjectSpawner: no PoolManager to spawn " + Pools::NameOrNumber(typeToSpawn) +
                                  " at " + gameObject().name(),
                              this);
    }
    return;
  }
  engine::Transform& t = transform();
  _spawnedGameobject = pools->Spawn(typeToSpawn, t.position(), t.rotation(), &t);
  if (engine::GameObject* prey = _spawnedGameobject.get()) {
    if (const auto* controller = prey->GetComponent<PoolObjectController>()) {
      // A PreyWillTell made while pools->Spawn is still running finds _spawnedGameobject not yet
      // set and is ignored, so the promise is recorded here. If the controller names another
      // spawner, Update keeps polling.
      if (controller->Spawner() == this) PreyWillTell(*prey);
    }
  }
  // A failed spawn (the pool manager said why) waits one interval before the
  // next try, rather than asking again every frame.
  if (!_spawnedGameobject) _objectDespawnedTime = engine::Time::time();
}

void PoolObjectSpawner::DeSpawn() {
  engine::GameObject* spawned = _spawnedGameobject.get();
  if (!spawned) {
    // A second return of the same prey: it is in its pool already.
    engine::Debug::LogWarning("PoolObjectSpawner: " + gameObject().name() + " has no prey out to take back", this);
    return;
  }
  _objectDespawnedTime = engine::Time::time();
  // The point is emptied before the pool is called, so a nested DeSpawn would find no prey and
  // return it only once. The local pointer still holds the object.
  _spawnedGameobject = nullptr;
  _preyTells = false;
  if (PoolManager* pools = PoolManager::Instance.get()) {
    pools->Despawn(typeToSpawn, spawned);
  } else {
    engine::Debug::LogError("PoolObjectSpawner: no PoolManager to take " + spawned->name() + " back; it is put away",
                            this);
    spawned->SetActive(false);
  }
}

void PoolObjectSpawner::PreyWillTell(const engine::GameObject& prey) {
  // Comparing identities keeps a late report from an earlier object from changing the polling for
  // the current one.
  if (_spawnedGameobject.get() == &prey) _preyTells = true;
}

void PoolObjectSpawner::PreyStopsTelling(const engine::GameObject& prey) {
  if (_spawnedGameobject.get() == &prey) _preyTells = false;
}

void PoolObjectSpawner::VisitState(engine::FieldVisitor& v, PoolObjectSpawner& c) {
  v.Field("_objectDespawnedTime", c._objectDespawnedTime);
  v.Field("_spawnedGameobject", c._spawnedGameobject);
}

namespace {
const engine::ComponentRegistration<PoolObjectSpawner> kRegisterPoolObjectSpawner(
    "PoolObjectSpawner",
    [](engine::FieldVisitor& v, PoolObjectSpawner& c) {
      v.Field("typeToSpawn", c.typeToSpawn);
      v.Field("spawnInterval", c.spawnInterval);
      v.Field("gizmoColor", c.gizmoColor);
      v.Field("gizmoRadius", c.gizmoRadius);
    },
    {{"TrySpawn", &PoolObjectSpawner::TrySpawn},
     {"Spawn", &PoolObjectSpawner::Spawn},
     {"DeSpawn", &PoolObjectSpawner::DeSpawn}},
    &PoolObjectSpawner::VisitState);
}  // namespace

}  // namespace game
