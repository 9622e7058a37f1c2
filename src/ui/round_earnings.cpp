/*
 * Keeps a running total of meal payouts from two events: StartGame sets it to zero, and
 * CreateFlyingCurrency adds its amount. Listeners are bound to this object, so whatever OnEnable
 * adds OnDisable has to remove.
 */
#include "ui/round_earnings.h"

#include "core/event_manager.h"
#include "core/game_events.h"
#include "platform/serialization/registry.h"

namespace game {

void RoundEarnings::OnEnable() {
  EventManager::Get<StartGame>().AddListener<&RoundEarnings::RoundStarted>(this);
  EventManager::Get<CreateFlyingCurrency>().AddListener<&RoundEarnings::Meal>(this);
}

void RoundEarnings::OnDisable() {
  EventManager::Get<StartGame>().RemoveListener<&RoundEarnings::RoundStarted>(this);
  EventManager::Get<CreateFlyingCurrency>().RemoveListener<&RoundEarnings::Meal>(this);
}

// Wrapping addition avoids signed overflow, which is undefined in C++: 2147483647 plus 1 gives
// -2147483648.
void RoundEarnings::Meal(int amount, engine::Vector3) { _earned = engine::math::WrapAdd(_earned, amount); }

void RoundEarnings::VisitState(engine::FieldVisitor& v, RoundEarnings& c) { v.Field("_earned", c._earned); }

namespace {
const engine::ComponentRegistration<RoundEarnings> kRegisterRoundEarnings("RoundEarnings", nullptr, {},
                                                                          &RoundEarnings::VisitState);
}  // namespace

}  // namespace game
