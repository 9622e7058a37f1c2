#pragma once
// PoolObjectSpawner: a spawn point that keeps one prey of its pool type in
// the level. Once its prey has been eaten and taken back, and the waiting
// time has passed, it spawns the next one, but only while the point itself is
// off screen, so that prey never pops into view.

#include <limits>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/rendering/renderer.h"
#include "pooling/pools.h"

namespace engine {
class FieldVisitor;
}  // namespace engine

namespace game {

class PoolObjectSpawner : public engine::Behaviour {
 public:
  // Its runtime state for live dumps (read-only; never loaded or copied).
  static void VisitState(engine::FieldVisitor& v, PoolObjectSpawner& c);
  Pools::Types typeToSpawn = Pools::Types::Example;  // pool type of the prey spawned here
  float spawnInterval = 15.0f;                       // seconds from a prey's return to the next spawn
  engine::Color gizmoColor{0.0f, 1.0f, 0.0f, 1.0f};  // colour of the editor marker
  float gizmoRadius = 1.0f;                          // radius of the editor marker, world units

  // Spawns when the wait is over, the point holds no prey and is off screen.
  void TrySpawn();
  void Spawn();
  // Takes the prey back into its pool and starts the wait.
  void DeSpawn();

  // Called by the prey's PoolObjectController: while the prey spawned here
  // says it will report its own end, the point need not look at it each frame.
  void PreyWillTell(const engine::GameObject& prey);
  void PreyStopsTelling(const engine::GameObject& prey);

  // The prey spawned here and not yet taken back; null when none.
  engine::GameObject* SpawnedGameObject() const { return _spawnedGameobject.get(); }
  // Game time (seconds) at which the last prey was taken back.
  float ObjectDespawnedTime() const { return _objectDespawnedTime; }

  const char* TypeName() const override { return "PoolObjectSpawner"; }
  void Awake() override;
  void Update() override;

 private:
  float _objectDespawnedTime = -std::numeric_limits<float>::infinity();
  engine::Ref<engine::GameObject> _spawnedGameobject;
  engine::Ref<engine::Renderer> _meshRenderer;
  bool _preyTells = false;  // the prey out is alive until it says otherwise
  bool _reportedMissingRenderer = false;
  bool _reportedMissingPoolManager = false;
};

}  // namespace game
