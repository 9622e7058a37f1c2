#pragma once
// StackCollector: the carrier's side of the kit's lane scene. Running into a
// collectable puts it on top of the carrier's pile; standing in a pay area
// hands pieces over, one every detachCollectibleInterval, each worth
// valuePerPiece of the area's price.

#include <cstdint>

#include "auxiliary/collectable_stacker.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace engine {
class Collider;
class FieldVisitor;
}  // namespace engine

namespace game {

class PayArea;

class StackCollector : public engine::Behaviour {
 public:
  engine::Ref<CollectableStacker> stacker;  // the pile; the one on this object when not set
  int32_t valuePerPiece = 10;               // how much of a price one piece pays

  int32_t piecesPaid() const { return _piecesPaid; }

  static void VisitState(engine::FieldVisitor& v, StackCollector& c);

  const char* TypeName() const override { return "StackCollector"; }
  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;

 private:
  void Collect(Collectable& piece, CollectableStacker& pile);
  void Pay(PayArea& area, CollectableStacker& pile);

  float _lastPaidTime = -1.0e9f;
  int32_t _piecesPaid = 0;
};

}  // namespace game
