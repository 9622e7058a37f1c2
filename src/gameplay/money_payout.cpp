/*
 * Credits money to the save and shows amounts as pooled pop-ups. The two functions do not call
 * each other, so a caller chooses the order and may use one alone; each checks for the manager it
 * needs and logs with the payer's name if it is absent.
 */
#include "gameplay/money_payout.h"

#include <string>

#include "core/event_manager.h"
#include "core/game_events.h"
#include "persistence/save_manager.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/ui/text.h"
#include "pooling/pool_manager.h"

namespace game {

bool CreditMoney(int32_t amount, const engine::Component& payer) {
  if (!SaveManager::Instance) {
    engine::Debug::LogError("No SaveManager to credit " + std::to_string(amount) + " money from " +
                                payer.gameObject().name() + "; the money is lost",
                            &payer);
    // Nothing was stored, so the money displays are not told to update.
    return false;
  }
  // Comes before the event, so that listeners reading the saved amount find the new one.
  SaveManager::Instance->IncreaseCurrencyAmount(amount);
  EventManager::Get<UpdateMoneyAmountText>().Execute();
  return true;
}

engine::GameObject* SpawnMoneyPopUp(int32_t amount, const engine::Vector3& position, engine::Transform* parent,
                                    const engine::Component& payer) {
  if (!PoolManager::Instance) {
    engine::Debug::LogError("No PoolManager to show +" + std::to_string(amount) + " from " + payer.gameObject().name(),
                            &payer);
    return nullptr;
  }
  engine::GameObject* popUp =
      PoolManager::Instance->Spawn(Pools::Types::PopUpMoneyText, position, engine::math::kIdentity, parent);
  if (!popUp) return nullptr;  // the pool manager reports a missing pool
  if (engine::Text* text = popUp->GetComponent<engine::Text>()) {
    text->SetText("+" + std::to_string(amount));
  } else {
    engine::Debug::LogError("The money pop-up " + popUp->name() + " has no text to show +" + std::to_string(amount),
                            &payer);
  }
  // A pop-up without a text is still returned, so null means only that nothing was spawned.
  return popUp;
}

}  // namespace game
