#pragma once
// Paying money out with a pop-up: what the money pop-up components share.

#include <cstdint>
#include <optional>

#include "platform/math.h"

namespace engine {
class Component;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

// Adds `amount` to the saved money and tells the money displays to read it
// again. False (logged, naming `payer`) when there is no save store to take it.
bool CreditMoney(int32_t amount, const engine::Component& payer);

// A "+amount" pop-up from the money text pool at `position`, under `parent`
// when given; null (logged) when there is no pool to take it from.
engine::GameObject* SpawnMoneyPopUp(int32_t amount, const engine::Vector3& position, engine::Transform* parent,
                                    const engine::Component& payer);

}  // namespace game
