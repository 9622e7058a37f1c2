/*
 * Keeps a lasting list of colliders in step with a sphere query made every frame, and switches
 * outlines only on the difference between the two. Update queries into _eatableInRange, adds
 * newcomers to _eatableColliders and enables their outline, then drops the entries the query did
 * not return and disables theirs. The UpgradeDone subscription is held between OnEnable and
 * OnDisable, and its handler widens the radius that the next query uses.
 */
#include "gameplay/player_eatable_overlap.h"

#include <algorithm>

#include "core/event_manager.h"
#include "core/game_events.h"
#include "gameplay/eatable_checker.h"
#include "gameplay/eatable_outline.h"
#include "platform/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/serialization/field_visitor.h"
#include "platform/serialization/registry.h"

namespace game {

void PlayerEatableOverlap::OnEnable() {
  EventManager::Get<UpgradeDone>().AddListener<&PlayerEatableOverlap::IncreaseRadiusBySizeIncrease>(this);
}

void PlayerEatableOverlap::OnDisable() {
  EventManager::Get<UpgradeDone>().RemoveListener<&PlayerEatableOverlap::IncreaseRadiusBySizeIncrease>(this);
}

void PlayerEatableOverlap::IncreaseRadiusBySizeIncrease(UpgradeType upgradeType) {
  if (upgradeType != UpgradeType::SharkSize) return;
  // The increase adds up over upgrades: from the default 20 with a step of 2, three size upgrades
  // give a radius of 26.
  eatableCheckRadius += radiusIncreasePerLevel;
}

void PlayerEatableOverlap::Update() {
  engine::Physics::OverlapSphere(transform().position(), eatableCheckRadius, eatableLayerMask, _eatableInRange);
  for (const auto& ref : _eatableInRange) {
    engine::Collider* c = ref.get();
    // A collider already in the list is skipped, so EnableOutline runs once per entry into range
    // rather than every frame.
    if (!c || std::find(_eatableColliders.begin(), _eatableColliders.end(), ref) != _eatableColliders.end()) continue;
    _eatableColliders.push_back(ref);
    if (EatableChecker* checker = OutlineOf(*c, *this)) checker->EnableOutline();
  }
  std::erase_if(_eatableColliders, [this](const engine::Ref<engine::Collider>& ref) {
    if (std::find(_eatableInRange.begin(), _eatableInRange.end(), ref) != _eatableInRange.end()) return false;
    // A reference that no longer resolves has no outline to switch off, but its entry is still
    // erased.
    if (engine::Collider* c = ref.get()) {
      if (EatableChecker* checker = OutlineOf(*c, *this)) checker->DisableOutline();
    }
    return true;
  });
}

void PlayerEatableOverlap::VisitState(engine::FieldVisitor& v, PlayerEatableOverlap& c) {
  v.Field("_eatableInRange", c._eatableInRange);
  v.Field("_eatableColliders", c._eatableColliders);
}

namespace {
const engine::ComponentRegistration<PlayerEatableOverlap> kRegisterPlayerEatableOverlap(
    "PlayerEatableOverlap",
    [](engine::FieldVisitor& v, PlayerEatableOverlap& c) {
      v.Field("eatableCheckRadius", c.eatableCheckRadius);
      v.Field("radiusIncreasePerLevel", c.radiusIncreasePerLevel);
      v.Field("eatableLayerMask", c.eatableLayerMask, engine::FieldKind::LayerMask);
    },
    {}, &PlayerEatableOverlap::VisitState);
}  // namespace

}  // namespace game
