#pragma once
// DisableAfterSeconds: on short-lived pooled effects. Plays the effect when it
// is enabled and hands the object back to its pool after a fixed game time.

#include <cstdint>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/rendering/particle_system.h"
#include "pooling/pools.h"

namespace game {

class DisableAfterSeconds : public engine::Behaviour {
 public:
  float seconds = 1.0f;                           // lifetime, seconds of game time
  Pools::Types poolType = Pools::Types::Example;  // the pool the object returns to

  const char* TypeName() const override { return "DisableAfterSeconds"; }
  void Awake() override;
  void OnEnable() override;

 private:
  void ReturnToPool();

  engine::Ref<engine::ParticleSystem> _particleSystem;
};

}  // namespace game
