/*
 * Outlines colliders on chosen layers while they are inside a trigger volume, and enlarges the
 * volume's parent on size upgrades. The trigger callbacks filter by layer, then switch the outline
 * through the checker that OutlineOf finds. The upgrade handler listens while the component is
 * enabled and works out the growth from GameDataManager and SaveManager. Successive upgrades share
 * one tween handle, so a new growth first finishes the one before it.
 */
#include "gameplay/player_eatable_radar.h"

#include <algorithm>

#include "core/event_manager.h"
#include "core/game_data_manager.h"
#include "core/game_events.h"
#include "gameplay/eatable_checker.h"
#include "gameplay/eatable_outline.h"
#include "persistence/save_manager.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/serialization/registry.h"
#include "platform/tween/tweens.h"

namespace game {

namespace {
constexpr float kGrowSeconds = 0.35f;
}  // namespace

void PlayerEatableRadar::Awake() {
  _scaleTween = engine::Tween();
  // Looked up once: a later change of parent does not change which transform grows.
  _parentTransform = transform().parent();
}

void PlayerEatableRadar::OnEnable() {
  EventManager::Get<UpgradeDone>().AddListener<&PlayerEatableRadar::IncreaseSizeBySizeIncrease>(this);
}

void PlayerEatableRadar::OnDisable() {
  EventManager::Get<UpgradeDone>().RemoveListener<&PlayerEatableRadar::IncreaseSizeBySizeIncrease>(this);
}

bool PlayerEatableRadar::OnRadarLayer(const engine::Collider& other) const {
  // Compares plain layer numbers, not mask bits; an empty list matches nothing, so no prey would
  // be outlined.
  return std::find(radarLayers.begin(), radarLayers.end(), other.gameObject().layer()) != radarLayers.end();
}

void PlayerEatableRadar::OnTriggerEnter(engine::Collider& other) {
  if (!OnRadarLayer(other)) return;
  if (EatableChecker* checker = OutlineOf(other, *this)) checker->EnableOutline();
}

void PlayerEatableRadar::OnTriggerExit(engine::Collider& other) {
  if (!OnRadarLayer(other)) return;
  if (EatableChecker* checker = OutlineOf(other, *this)) checker->DisableOutline();
}

void PlayerEatableRadar::IncreaseSizeBySizeIncrease(UpgradeType upgradeType) {
  if (upgradeType != UpgradeType::SharkSize) return;
  engine::Transform* holder = _parentTransform.get();
  if (!holder) {
    engine::Debug::LogError("PlayerEatableRadar: " + gameObject().name() + " has no holder to grow", this);
    return;
  }
  if (!GameDataManager::Instance) {
    engine::Debug::LogError("PlayerEatableRadar: no GameDataManager to tell how much " + gameObject().name() + " grows",
                            this);
    return;
  }
  float gain = GameDataManager::Instance->GetValueOfSizeUpgrade();
  if (SaveManager::Instance) {
    // Odd level counters apply the multiplier: with a gain of 2 and a multiplier of 1.5, level 3
    // gives 3 and level 4 gives 2.
    if (SaveManager::Instance->state.levelCounter % 2 == 1)
      gain *= GameDataManager::Instance->FirstSceneSizeMultiplier();
  } else {
    engine::Debug::LogError("PlayerEatableRadar: no SaveManager for the level counter; " + gameObject().name() +
                                " grows as in an even level",
                            this);
  }
  // Finishing the running growth first makes localScale below its full target. With a gain of 1
  // and the default vector, x grows from 1 to 1.25; an upgrade halfway, at 1.125, would otherwise
  // aim for 1.375 instead of 1.5.
  if (_scaleTween.IsActive()) {
    _scaleTween.Complete();
    _scaleTween.Kill();
  }
  _scaleTween = engine::Tweens::Scale(*holder, holder->localScale() + gain * sizeIncreaseVector, kGrowSeconds)
                    .SetEase(engine::Ease::Linear);
}

void PlayerEatableRadar::VisitState(engine::FieldVisitor& v, PlayerEatableRadar& c) {
  // Shown as whether the tween is running; the empty setter makes writing it back do nothing.
  v.Property<bool>(
      "_scaleTween", [&c] { return c._scaleTween.IsActive(); }, [](bool) {});
  v.Field("_parentTransform", c._parentTransform);
}

namespace {
const engine::ComponentRegistration<PlayerEatableRadar> kRegisterPlayerEatableRadar(
    "PlayerEatableRadar",
    [](engine::FieldVisitor& v, PlayerEatableRadar& c) {
      v.Field("sizeIncreaseVector", c.sizeIncreaseVector);
      v.Field("radarLayers", c.radarLayers);
    },
    {}, &PlayerEatableRadar::VisitState);
}  // namespace

}  // namespace game
