/*
 * Keeps a small state that decides whether a piece can be picked up. Collecting switches it from
 * Active to DeActive and hangs the piece under the collector; EnableCollectable, or disabling a
 * trash chunk, switches it back. The spawner message handler is looked up on the same object and
 * only handed out to callers.
 */
#include "auxiliary/collectable.h"

#include "platform/game_object.h"
#include "platform/serialization/registry.h"
#include "platform/transform.h"

namespace game {

void Collectable::Awake() { _objectSpawnerMessageHandler = GetComponent<ObjectSpawnerMessageHandler>(); }

void Collectable::OnDisable() {
  // Trash goes back to its spawner and must be collectable when it comes out again.
  if (collectableType == CollectableType::ThrashChunk) collectableState = CollectableState::Active;
}

// The position and the flag are ignored here, so callers must place the piece themselves after
// this returns.
void Collectable::GetCollected(engine::Transform& transformOfCollector, const engine::Vector3&, bool) {
  // Makes a second call harmless: a piece already taken keeps its first collector. A state of None
  // is refused as well.
  if (collectableState != CollectableState::Active) return;
  collectableState = CollectableState::DeActive;
  transform().SetParent(&transformOfCollector, true);
}

void Collectable::EnableCollectable() { collectableState = CollectableState::Active; }

// Kept apart from the fields registered below because this reference is found in Awake, not set
// per object.
void Collectable::VisitState(engine::FieldVisitor& v, Collectable& c) {
  v.Field("_objectSpawnerMessageHandler", c._objectSpawnerMessageHandler);
}

namespace {
const engine::EnumRegistration<CollectableType> kRegisterCollectableType("CollectableType", {{"None", 0},
                                                                                             {"ThrashChunk", 5},
                                                                                             {"StackableCable", 10}});
const engine::EnumRegistration<Collectable::CollectableState> kRegisterCollectableState(
    "Collectable.CollectableState", {{"None", 0}, {"Active", 5}, {"DeActive", 10}});
const engine::ComponentRegistration<Collectable> kRegisterCollectable(
    "Collectable",
    [](engine::FieldVisitor& v, Collectable& c) {
      v.Field("collectableType", c.collectableType);
      v.Field("collectableState", c.collectableState);
    },
    {{"EnableCollectable", &Collectable::EnableCollectable},
     // Bound with the collector; the place in the pile is the carrier's to set.
     {"GetCollected", +[](Collectable& c, engine::Transform& collector) { c.GetCollected(collector, {}, false); }}},
    &Collectable::VisitState);
}  // namespace

}  // namespace game
