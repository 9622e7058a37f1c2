/*
 * Colours the outline of a prey object by whether the player's shark can eat it, and fades that
 * outline in and out. IsEatable compares points, TakeEatability stores the answer with its colour,
 * and both the upgrade event and EnableOutline go through it before they write to materials.
 * EnableOutline also sets a deadline, which Update watches in order to start the fade-out. The
 * _fadingOut flag links the two, so that one deadline leads to one fade.
 */
#include "gameplay/eatable_checker.h"

#include <memory>
#include <string>

#include "core/event_manager.h"
#include "core/game_data_manager.h"
#include "core/game_events.h"
#include "core/player.h"
#include "gameplay/evolution_controller.h"
#include "gameplay/get_eaten_controller.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/rendering/material.h"
#include "platform/rendering/renderer.h"
#include "platform/serialization/registry.h"
#include "platform/time.h"
#include "platform/tween/tweens.h"

namespace game {

namespace {
const engine::Color kEatableColor{0.0f, 1.0f, 0.0f, 1.0f};
const engine::Color kNotEatableColor{1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kShownOutlineWidth = 0.75f;
const std::string kOutlineColor = "_OutlineColor";
const std::string kOutlineEnabled = "_OutlineEnabled";
const std::string kOutlineWidth = "_OutlineWidth";

// Guards the fades: materials lacking one of the three properties are passed over, so a renderer
// may mix outlined and plain materials.
bool HasOutline(const engine::Material& m) {
  return m.HasProperty(kOutlineColor) && m.HasProperty(kOutlineEnabled) && m.HasProperty(kOutlineWidth);
}

// Read anew for each fade. Without a GameDataManager the duration is 0.
float OutlineFadeTime() { return GameDataManager::Instance ? GameDataManager::Instance->OutlineFadeTime() : 0.0f; }
}  // namespace

// The renderers are gathered once, so one added under this object later gets no outline; one that
// has gone is skipped by the null checks in the loops.
void EatableChecker::Awake() {
  _getEatenController = GetComponentInParent<GetEatenController>();
  _objectVisualRenderer.clear();
  for (engine::Renderer* r : gameObject().GetComponentsInChildren<engine::Renderer>())
    _objectVisualRenderer.emplace_back(r);
}

// Listens while enabled and is removed again in OnDisable, so the event does not call a disabled
// component.
void EatableChecker::OnEnable() {
  EventManager::Get<UpgradeDone>().AddListener<&EatableChecker::ChangeOutlineColor>(this);
}

void EatableChecker::OnDisable() {
  EventManager::Get<UpgradeDone>().RemoveListener<&EatableChecker::ChangeOutlineColor>(this);
}

// Borrows the event handler to set the first colour. SharkSize is passed because the handler
// ignores other upgrade types.
void EatableChecker::Start() { ChangeOutlineColor(UpgradeType::SharkSize); }

void EatableChecker::Update() {
  if (engine::Time::time() > _outlineDisableTime && !_fadingOut) DisableOutline();
}

// The player and its shark are looked up on each call, so the answer follows the points gathered
// so far. Equality counts as eatable: prey that requires 30 points can be eaten at 30 but not at
// 29.
bool EatableChecker::IsEatable() {
  GetEatenController* prey = _getEatenController.get();
  Player* player = Player::Instance.get();
  EvolutionController* shark = player ? player->GetComponent<EvolutionController>() : nullptr;
  if (!prey || !shark) {
    // Shown as out of reach rather than guessed; said once per prey.
    if (!_reportedNoPrey) {
      _reportedNoPrey = true;
      engine::Debug::LogError(std::string("EatableChecker: ") + (prey ? "no player's shark" : "no GetEatenController") +
                                  " to tell whether " + gameObject().name() + " is eatable",
                              this);
    }
    return false;
  }
  // The same test as the player's bite: its eat points, not the size upgrades
  // bought, since a shark may start a level with points of its own.
  return !(prey->pointsRequiredToEat > shark->_eatPointsGathered);
}

void EatableChecker::TakeEatability() {
  _isEatable = IsEatable();
  _currentOutlineColor = _isEatable ? kEatableColor : kNotEatableColor;
}

// Refreshes colour and enabled flag but leaves the width alone, so an upgrade does not by itself
// fade an outline in.
void EatableChecker::ChangeOutlineColor(UpgradeType upgradeType) {
  if (upgradeType != UpgradeType::SharkSize) return;
  TakeEatability();
  for (const auto& ref : _objectVisualRenderer) {
    engine::Renderer* r = ref.get();
    if (!r) continue;
    if (r->sharedMaterials.size() >= 2) {
      for (const auto& m : r->materials()) {
        if (!m) continue;
        m->SetColor(kOutlineColor, _currentOutlineColor);
        m->SetFloat(kOutlineEnabled, 1.0f);
      }
    } else if (const std::shared_ptr<engine::Material> m = r->sharedMaterial()) {
      m->SetColor(kOutlineColor, _currentOutlineColor);
      m->SetFloat(kOutlineEnabled, 1.0f);
    }
  }
}

void EatableChecker::EnableOutline() {
  TakeEatability();
  // Each call restarts the countdown. With a timer of 2 seconds, calls at 10 and 11 move the
  // deadline from 12 to 13.
  _outlineDisableTime = engine::Time::time() + disableOutlineTimer;
  // Must be cleared here, or Update would skip the new deadline after an earlier fade-out.
  _fadingOut = false;
  for (const auto& ref : _objectVisualRenderer) {
    engine::Renderer* r = ref.get();
    if (!r) continue;
    std::vector<std::shared_ptr<engine::Material>> taken;
    if (r->sharedMaterials.size() >= 2) {
      taken = r->materials();
    } else if (!r->sharedMaterials.empty()) {
      taken.push_back(r->material());
    }
    for (const auto& m : taken) {
      if (!m || !HasOutline(*m)) continue;
      m->SetColor(kOutlineColor, _currentOutlineColor);
      m->SetFloat(kOutlineEnabled, 1.0f);
      // A fade-in still running jumps to full width, and the new one grows on from what it finds.
      if (_outlineFadeTween.IsActive()) {
        _outlineFadeTween.Complete();
        _outlineFadeTween.Kill();
      }
      _outlineFadeTween = engine::Tweens::ToFloat(m, kOutlineWidth, kShownOutlineWidth, OutlineFadeTime());
    }
  }
}

void EatableChecker::DisableOutline() {
  // Raised before the loop and left up until the next EnableOutline; without it Update would start
  // new fades on each frame past the deadline.
  _fadingOut = true;
  for (const auto& ref : _objectVisualRenderer) {
    engine::Renderer* r = ref.get();
    if (!r) continue;
    if (r->sharedMaterials.size() >= 2) {
      for (const auto& m : r->materials()) {
        // Only the width goes to 0; the enabled flag stays at 1.
        if (m && HasOutline(*m)) engine::Tweens::ToFloat(m, kOutlineWidth, 0.0f, OutlineFadeTime());
      }
    } else if (!r->sharedMaterials.empty()) {
      const std::shared_ptr<engine::Material> m = r->material();
      if (m && HasOutline(*m)) {
        m->SetColor(kOutlineColor, _currentOutlineColor);
        engine::Tweens::ToFloat(m, kOutlineWidth, 0.0f, OutlineFadeTime());
      }
    }
  }
}

void EatableChecker::VisitState(engine::FieldVisitor& v, EatableChecker& c) {
  v.Field("_isEatable", c._isEatable);
  v.Field("_currentOutlineColor", c._currentOutlineColor);
  v.Field("_fadingOut", c._fadingOut);
  v.Field("_outlineDisableTime", c._outlineDisableTime);
  v.Field("_objectVisualRenderer", c._objectVisualRenderer);
  v.Field("_getEatenController", c._getEatenController);
  // A tween has no plain value to dump, so its activity is shown as a bool, and the empty setter
  // discards writes.
  v.Property<bool>(
      "_outlineFadeTween", [&c] { return c._outlineFadeTween.IsActive(); }, [](bool) {});
}

namespace {
// The timer is the one setting loaded; the rest is runtime state, reported through VisitState.
const engine::ComponentRegistration<EatableChecker> kRegisterEatableChecker(
    "EatableChecker",
    [](engine::FieldVisitor& v, EatableChecker& c) { v.Field("disableOutlineTimer", c.disableOutlineTimer); },
    {{"EnableOutline", &EatableChecker::EnableOutline}, {"DisableOutline", &EatableChecker::DisableOutline}},
    &EatableChecker::VisitState);
}  // namespace

}  // namespace game
