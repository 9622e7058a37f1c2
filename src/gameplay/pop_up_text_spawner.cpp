#include "gameplay/pop_up_text_spawner.h"

#include "gameplay/money_payout.h"
#include "platform/game_object.h"
#include "platform/serialization/registry.h"
#include "platform/ui/text.h"

namespace game {

void PopUpTextSpawner::SpawnPopUpText(const engine::Vector3& offset, int32_t amount) {
  // The money counts even when it cannot be shown.
  engine::GameObject* popUp = SpawnMoneyPopUp(amount, transform().position() + offset, nullptr, *this);
  _spawnedObject = popUp;
  _spawnedText = popUp ? popUp->GetComponent<engine::Text>() : nullptr;
  CreditMoney(amount, *this);
}

void PopUpTextSpawner::VisitState(engine::FieldVisitor& v, PopUpTextSpawner& c) {
  v.Field("_spawnedObject", c._spawnedObject);
  v.Field("_spawnedText", c._spawnedText);
}

namespace {
// A binding gives the amount; the pop-up rises from the spawner itself.
const engine::ComponentRegistration<PopUpTextSpawner> kRegisterPopUpTextSpawner(
    "PopUpTextSpawner", nullptr,
    {{"SpawnPopUpText", +[](PopUpTextSpawner& c, int32_t amount) { c.SpawnPopUpText(engine::Vector3(0.0f), amount); }}},
    &PopUpTextSpawner::VisitState);
}  // namespace

}  // namespace game
