#pragma once
// Player: marks the player's shark.

#include "platform/component.h"
#include "platform/ref.h"

namespace game {

class Player : public engine::Behaviour {
 public:
  static engine::Ref<Player> Instance;

  const char* TypeName() const override { return "Player"; }
  void Awake() override;
  void Start() override;
};

}  // namespace game
