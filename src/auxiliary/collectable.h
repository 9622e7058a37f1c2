#pragma once
// Collectable: a piece a carrier can pick up (a chunk of trash, a cable). It
// knows whether it can still be taken; the carrier's stack keeps the rest.

#include <cstdint>

#include "auxiliary/object_spawner_message_handler.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace engine {
class FieldVisitor;
class Transform;
}  // namespace engine

namespace game {

enum class CollectableType : int32_t {
  None = 0,
  ThrashChunk = 5,
  StackableCable = 10,
};

class Collectable : public engine::Behaviour {
 public:
  enum class CollectableState : int32_t {
    None = 0,
    Active = 5,
    DeActive = 10,
  };

  CollectableType collectableType = CollectableType::None;  // set per object
  CollectableState collectableState = CollectableState::Active;

  // Only an Active piece is taken: it turns DeActive and moves under the
  // collector, staying where it is in the world. The carrier places it; the
  // last two arguments are kept for the scenes' bindings.
  void GetCollected(engine::Transform& transformOfCollector, const engine::Vector3& newLocalPosOfCollectable,
                    bool collectingFromSpawner);
  // Makes the piece collectable again.
  void EnableCollectable();

  ObjectSpawnerMessageHandler* objectSpawnerMessageHandler() const { return _objectSpawnerMessageHandler.get(); }

  static void VisitState(engine::FieldVisitor& v, Collectable& c);

  const char* TypeName() const override { return "Collectable"; }
  void Awake() override;
  void OnDisable() override;

 private:
  engine::Ref<ObjectSpawnerMessageHandler> _objectSpawnerMessageHandler;
};

}  // namespace game
