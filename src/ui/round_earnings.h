#pragma once
// RoundEarnings: what the player's meals paid since the round's first tap,
// for the end-of-round panel. It sits on the canvas root, which no panel
// hides, so it hears every meal of the round.

#include <cstdint>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/serialization/field_visitor.h"

namespace game {

class RoundEarnings : public engine::Behaviour {
 public:
  // Money from meals since the round started; wraps as the saved money does.
  int32_t Earned() const { return _earned; }

  const char* TypeName() const override { return "RoundEarnings"; }
  void OnEnable() override;
  void OnDisable() override;

  static void VisitState(engine::FieldVisitor& v, RoundEarnings& c);

 private:
  void RoundStarted() { _earned = 0; }
  void Meal(int amount, engine::Vector3 at);

  int32_t _earned = 0;
};

}  // namespace game
