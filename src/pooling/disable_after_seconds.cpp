/*
 * Replays an object's particle effect on each enabling and gives the object up when its time has
 * run out. The component lookup is done once in Awake; each OnEnable starts a new timer, so a
 * reused copy gets its full lifetime again.
 */
#include "pooling/disable_after_seconds.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"
#include "pooling/pool_manager.h"

namespace game {

void DisableAfterSeconds::Awake() { _particleSystem = GetComponent<engine::ParticleSystem>(); }

void DisableAfterSeconds::OnEnable() {
  // The particle system is optional; without one the object is still timed and returned.
  if (engine::ParticleSystem* ps = _particleSystem.get()) ps->Play();
  // The routine ends with the object's deactivation, so an effect taken back
  // early is not returned a second time.
  StartRoutine(seconds, [this] { ReturnToPool(); });
}

void DisableAfterSeconds::ReturnToPool() {
  // Looked up when the time is over, not on enabling, because the manager may have gone in the
  // meantime.
  if (PoolManager* pools = PoolManager::Instance.get()) {
    pools->Despawn(poolType, &gameObject());
    return;
  }
  engine::Debug::LogError(
      "DisableAfterSeconds: no PoolManager to take " + gameObject().name() + " back; it is put away", this);
  // The object ends up inactive but in no pool, so Spawn will not hand it out again.
  gameObject().SetActive(false);
}

namespace {
const engine::ComponentRegistration<DisableAfterSeconds> kRegisterDisableAfterSeconds("DisableAfterSeconds",
                                                                                      [](engine::FieldVisitor& v,
                                                                                         DisableAfterSeconds& c) {
                                                                                        v.Field("seconds", c.seconds);
                                                                                        v.Field("poolType", c.poolType);
                                                                                      });
}  // namespace

}  // namespace game
