#include "auxiliary/stack_collector.h"

#include <algorithm>
#include <string>

#include "auxiliary/pay_area.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/serialization/registry.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "platform/ui/text.h"

namespace game {

void StackCollector::Awake() {
  if (!stacker) stacker = GetComponent<CollectableStacker>();
  if (!stacker) engine::Debug::LogError("StackCollector: " + gameObject().name() + " has no CollectableStacker", this);
}

void StackCollector::OnTriggerEnter(engine::Collider& other) {
  CollectableStacker* pile = stacker.get();
  Collectable* piece = other.gameObject().GetComponent<Collectable>();
  if (!pile || !piece || piece->collectableState != Collectable::CollectableState::Active) return;
  // A full pile says so and leaves the piece on the road.
  if (pile->IsStackFull()) return;
  Collect(*piece, *pile);
}

void StackCollector::Collect(Collectable& piece, CollectableStacker& pile) {
  engine::Transform* top = pile.stackParent.get();
  if (!top) top = &pile.transform();
  piece.GetCollected(*top, pile.GetNextStackElementLocation(), false);
  // On top of what is carried now: pieces handed over leave no gap to fill.
  piece.transform().SetLocalPosition(pile.GetStackElementLocation(static_cast<int32_t>(pile.collectableList.size())));
  piece.transform().SetLocalRotation(engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
  // Carried pieces must not touch the next piece on the road or the pay area.
  for (engine::Collider* c : piece.gameObject().GetComponents<engine::Collider>()) c->SetEnabled(false);
  pile.CollectCollectable(&piece);
}

void StackCollector::OnTriggerStay(engine::Collider& other) {
  CollectableStacker* pile = stacker.get();
  PayArea* area = other.gameObject().GetComponent<PayArea>();
  if (!pile || !area || !area->isActiveAndEnabled() || area->payUpAmountTextValue() <= 0) return;
  const float now = engine::Time::time();
  if (now < _lastPaidTime + pile->detachCollectibleInterval) return;
  Pay(*area, *pile);
}

void StackCollector::Pay(PayArea& area, CollectableStacker& pile) {
  if (pile.collectableList.empty()) return;
  const Collectable* newest = pile.collectableList.back().get();
  if (!newest) {
    pile.collectableList.pop_back();  // a piece destroyed by something else
    return;
  }
  Collectable* piece = pile.DetachLastCollectableOfType(newest->collectableType);
  if (!piece) return;
  _lastPaidTime = engine::Time::time();
  _piecesPaid = static_cast<int32_t>(static_cast<uint32_t>(_piecesPaid) + 1u);
  piece->gameObject().SetActive(false);
  // The last piece pays only what is left, so the area ends on exactly nothing.
  const int32_t amount = std::clamp(valuePerPiece, 0, area.payUpAmountTextValue());
  area.ChangeMoneyAmountTextWithCounter(amount);
  if (engine::Text* text = area._payUpAmountText.get()) text->SetText(std::to_string(area.payUpAmountTextValue()));
  area.CheckAndPerformActionIfPossible();
}

void StackCollector::VisitState(engine::FieldVisitor& v, StackCollector& c) {
  v.Field("_lastPaidTime", c._lastPaidTime);
  v.Field("_piecesPaid", c._piecesPaid);
}

namespace {
const engine::ComponentRegistration<StackCollector> kRegisterStackCollector(
    "StackCollector",
    [](engine::FieldVisitor& v, StackCollector& c) {
      v.Field("stacker", c.stacker);
      v.Field("valuePerPiece", c.valuePerPiece);
    },
    {}, &StackCollector::VisitState);
}  // namespace

}  // namespace game
