#include "app/autopilot.h"

#include <algorithm>
#include <cmath>

#include "core/game_manager.h"
#include "core/player.h"
#include "gameplay/eating_controller.h"
#include "gameplay/evolution_controller.h"
#include "gameplay/get_eaten_controller.h"
#include "gameplay/shark_movement_controller.h"
#include "persistence/save_manager.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "ui/end_game_fail_panel.h"
#include "ui/end_game_success_panel.h"
#include "ui/next_area_purchase_button.h"
#include "ui/tap_to_start_panel.h"
#include "ui/upgrader.h"

namespace app {

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr float kPi = 3.14159265f;
// A person reads a panel before pressing on it: this many frames and up to
// as many again.
constexpr int kReadFrames = 15;
// Frames between two button presses, so that the game answers the first,
// and up to as many again.
constexpr int kClickPause = 12;
// How much a player's eye misjudges which prey is nearest (a fraction of the distance).
constexpr float kJudgement = 0.25f;
// Frames between two choices of the way to swim: a player looks around a few
// times a second, not every frame.
constexpr int kRetargetFrames = 6;
// Turn rate wanted per radian off the chosen way, and its cap (radians per second).
constexpr float kTurnGain = 4.0f;
constexpr float kMaxTurnRate = 4.0f;
// A finger moves at most this far in one frame (pixels).
constexpr float kMaxDragStep = 90.0f;
// World units within which a bigger shark is worth avoiding, and within which
// of one prey is not worth the risk.
constexpr float kDangerRadius = 25.0f;
constexpr float kGuardedRadius = 12.0f;
// Frames of play without a meal after which the shark is too slow for its
// prey: speed is then worth more than saving for the size.
constexpr int kHungryFrames = 360;
// A shark with nothing in sight turns back beyond this distance from its start.
constexpr float kHomeRadius = 60.0f;
// A shark that has swum less than this in a second is against a wall or a
// barrier: like a player it turns away and swims off for a while.
constexpr int kStuckCheckFrames = 60;
constexpr float kStuckDistance = 2.0f;
constexpr int kDetourFrames = 90;

float Yaw(const Vector3& v) { return std::atan2(v.x, v.z); }

float Wrap(float angle) {
  while (angle > kPi) angle -= 2.0f * kPi;
  while (angle < -kPi) angle += 2.0f * kPi;
  return angle;
}

Vector3 Flat(const Vector3& v) { return {v.x, 0.0f, v.z}; }

int64_t SavedMoney() {
  const game::SaveManager* save = game::SaveManager::Instance.get();
  return save ? save->state.currentCurrencyAmount : 0;
}

// Whether a press at `at` lands on `button` (or a widget inside it) and not
// on something drawn over it.
bool Reaches(const engine::Button& button, const Vector2& at) {
  const std::vector<engine::Graphic*> hits = engine::EventSystem::current().RaycastAll(at);
  if (hits.empty()) return false;
  for (const engine::Transform* t = &hits.front()->gameObject().transform(); t; t = t->parent())
    if (&t->gameObject() == &button.gameObject()) return true;
  return false;
}

template <class T>
T* OnOrAbove(const engine::GameObject& go) {
  return go.GetComponentInParent<T>(true);
}

}  // namespace

Autopilot::Autopilot(uint32_t seed) : _random(seed) {}

int Autopilot::Jitter(int most) { return std::uniform_int_distribution<int>(0, most)(_random); }

void Autopilot::LetGo(engine::Engine& e) {
  _step = Step::Idle;
  Rest(e);
}

void Autopilot::Press(engine::Engine& e, const Vector2& at) {
  engine::InputState& input = e.input();
  _down = true;
  _at = at;
  _pressAt = at;
  input.SetMousePosition(at);
  input.SetMouseButton(0, true);
  input.SetTouch(engine::Touch{0, at, {0.0f, 0.0f}, engine::TouchPhase::Began});
}

void Autopilot::MoveTo(engine::Engine& e, const Vector2& at) {
  engine::InputState& input = e.input();
  const Vector2 delta = at - _at;
  _at = at;
  input.SetMousePosition(at);
  input.SetTouch(
      engine::Touch{0, at, delta, delta == Vector2(0.0f) ? engine::TouchPhase::Stationary : engine::TouchPhase::Moved});
}

void Autopilot::Lift(engine::Engine& e) {
  engine::InputState& input = e.input();
  _down = false;
  _lifted = true;
  input.SetMouseButton(0, false);
  input.SetTouch(engine::Touch{0, _at, {0.0f, 0.0f}, engine::TouchPhase::Ended});
}

// Off the glass: no touch at all from the frame after the lift.
void Autopilot::Rest(engine::Engine& e) {
  if (_down) {
    Lift(e);
    return;
  }
  if (_lifted) {
    e.input().ClearTouches();
    _lifted = false;
  }
}

bool Autopilot::ChooseClick(Vector2& at, bool playing) {
  const int64_t money = SavedMoney();
  int best = 1000;
  int64_t bestPrice = 0;
  bool panelShown = false;
  engine::FindObjectsOfType(_buttons);
  // Money for a speed upgrade is money the size upgrade waits for longer: a
  // player saves for the size (it opens bigger prey and the next area) and
  // buys speed with what is left over.
  int64_t sizePrice = 0;
  int64_t nextPrice = 0;
  for (engine::Button* button : _buttons) {
    const auto* upgrader = OnOrAbove<game::Upgrader>(button->gameObject());
    if (upgrader && upgrader->upgradeType == game::UpgradeType::SharkSize && !upgrader->IsMaxed() &&
        upgrader->GetCurrentLevel() >= 1)
      sizePrice = upgrader->PriceOfNextLevel();
    // Once the next area is on offer, a player saves for it rather than
    // spend the money on this area's upgrades.
    const auto* next = OnOrAbove<game::NextAreaPurchaseButton>(button->gameObject());
    if (next && button->gameObject().activeInHierarchy()) nextPrice = next->requiredMoney;
  }
  for (engine::Button* button : _buttons) {
    if (!button->IsInteractable()) continue;
    const engine::GameObject& go = button->gameObject();
    const engine::RectTransform* rect = go.GetComponent<engine::RectTransform>();
    if (!rect) continue;
    int rank = 0;
    int64_t price = 0;
    if (OnOrAbove<game::EndGameSuccessPanel>(go) || OnOrAbove<game::EndGameFailPanel>(go)) {
      if (!clickEndPanels) continue;
      panelShown = true;
      if (_panelSince < 0) _panelSince = _frame + Jitter(kReadFrames);
      if (_frame < _panelSince + kReadFrames) continue;
      rank = 0;
    } else if (!playing) {
      // Before the first tap and after the end, only the panels take presses.
      continue;
    } else if (const auto* next = OnOrAbove<game::NextAreaPurchaseButton>(go)) {
      if (money < next->requiredMoney) continue;
      rank = 1;
    } else if (const auto* upgrader = OnOrAbove<game::Upgrader>(go)) {
      // Level 0: the button has not shown its first price yet.
      if (upgrader->GetCurrentLevel() < 1 || upgrader->IsMaxed() || money < upgrader->PriceOfNextLevel()) continue;
      // The size first: it opens bigger prey and, in time, the next area.
      const bool size = upgrader->upgradeType == game::UpgradeType::SharkSize;
      const bool hungry = _frame - _lastMealFrame > kHungryFrames;
      if (!size && !hungry && money - upgrader->PriceOfNextLevel() < sizePrice) continue;
      if (money - upgrader->PriceOfNextLevel() < nextPrice) continue;
      rank = size ? 2 : 3;
      price = upgrader->PriceOfNextLevel();
    } else {
      continue;
    }
    const Vector2 centre = rect->GetScreenRect().center();
    if (!Reaches(*button, centre)) continue;
    if (rank < best || (rank == best && price < bestPrice)) {
      best = rank;
      bestPrice = price;
      at = centre;
    }
  }
  if (!panelShown) _panelSince = -1;
  return best < 1000;
}

Vector3 Autopilot::Heading(const Vector3& from, float ownPoints, float ownRequired) {
  const game::Player* player = _player.get();
  Vector3 want{0.0f};
  float bestCost = 0.0f;
  bool found = false;
  Vector3 away{0.0f};
  const Vector3 forward = player ? Flat(player->transform().forward()) : Vector3(0.0f, 0.0f, 1.0f);
  engine::FindObjectsOfType(_prey);
  // The sharks that could eat it, first: the way away from them, and the
  // prey they guard.
  _dangers.clear();
  for (game::GetEatenController* prey : _prey) {
    if (!prey->isActiveAndEnabled() || prey->IsBeingEaten() || prey->pointsRequiredToEat <= ownPoints) continue;
    if (player && &prey->gameObject() == &player->gameObject()) continue;
    const auto* shark = prey->gameObject().GetComponent<game::EvolutionController>();
    if (!shark || shark->GetEatPoints() < ownRequired) continue;
    const Vector3 at = Flat(prey->transform().position());
    _dangers.push_back(at);
    const Vector3 to = at - Flat(from);
    const float distance = engine::math::Magnitude(to);
    if (distance > 1e-3f && distance < kDangerRadius)
      away += -to * ((kDangerRadius - distance) / (distance * distance));
  }
  for (game::GetEatenController* prey : _prey) {
    if (!prey->isActiveAndEnabled() || prey->IsBeingEaten()) continue;
    if (player && &prey->gameObject() == &player->gameObject()) continue;
    const Vector3 to = Flat(prey->transform().position() - from);
    const float distance = engine::math::Magnitude(to);
    if (distance < 1e-3f) continue;
    if (prey->pointsRequiredToEat > ownPoints) continue;
    const Vector3 target = Flat(prey->transform().position());
    bool guarded = false;
    for (const Vector3& danger : _dangers) guarded |= engine::math::Magnitude(target - danger) < kGuardedRadius;
    if (guarded) continue;
    // Prey behind costs the turn it takes to get there.
    const float ahead = glm::dot(forward, to) / distance;
    std::uniform_real_distribution<float> misjudged(1.0f - kJudgement, 1.0f + kJudgement);
    const float cost = distance * (1.5f - 0.5f * ahead) * misjudged(_random);
    if (!found || cost < bestCost) {
      found = true;
      bestCost = cost;
      want = to / distance;
    }
  }
  if (!found) {
    // Nothing in sight: roam, and come back towards the start when far out.
    const Vector3 home = Flat(_home - from);
    if (engine::math::Magnitude(home) > kHomeRadius) {
      want = engine::math::Normalized(home);
    } else {
      std::uniform_real_distribution<float> turn(-0.6f, 0.6f);
      const float yaw = Yaw(forward) + turn(_random);
      want = Vector3(std::sin(yaw), 0.0f, std::cos(yaw));
    }
  }
  return want + away * 4.0f;
}

void Autopilot::Steer(engine::Engine& e) {
  game::Player* player = game::Player::Instance.get();
  if (!player) return Rest(e);
  if (_player.get() != player) {
    _player = player;
    _home = Flat(player->transform().position());
    _lastMealFrame = _frame;
  }
  const auto* eating = player->gameObject().GetComponent<game::EatingController>();
  const bool eatingNow = eating && eating->IsInAnimation();
  if (eatingNow && !_eating) _lastMealFrame = _frame;
  _eating = eatingNow;

  auto* steering = player->gameObject().GetComponent<game::SharkMovementController>();
  if (!steering || !steering->inputEnabled()) return Rest(e);
  const auto* evolution = player->gameObject().GetComponent<game::EvolutionController>();
  const auto* self = player->gameObject().GetComponent<game::GetEatenController>();
  const float ownPoints = evolution ? evolution->GetEatPoints() : 0.0f;
  const float ownRequired = self ? self->pointsRequiredToEat : ownPoints;
  const Vector3 from = player->transform().position();
  if (_frame >= _stuckCheckAt) {
    const bool stuck = _stuckCheckAt > 0 && engine::math::Magnitude(Flat(from - _lastCheckedAt)) < kStuckDistance;
    _lastCheckedAt = from;
    _stuckCheckAt = _frame + kStuckCheckFrames;
    if (stuck) {
      // Back the way it came, a little to one side.
      std::uniform_real_distribution<float> side(-0.8f, 0.8f);
      const float yaw = Yaw(Flat(player->transform().forward())) + kPi + side(_random);
      _heading = Vector3(std::sin(yaw), 0.0f, std::cos(yaw));
      _retargetAt = _frame + kDetourFrames;
    }
  }
  if (_frame >= _retargetAt) {
    _heading = Heading(from, ownPoints, ownRequired);
    _retargetAt = _frame + kRetargetFrames;
  }
  float rate = 0.0f;
  if (engine::math::Magnitude(_heading) > 1e-4f) {
    const float error = Wrap(Yaw(_heading) - Yaw(Flat(player->transform().forward())));
    rate = std::clamp(error * kTurnGain, -kMaxTurnRate, kMaxTurnRate);
  }
  const float width = static_cast<float>(e.screen().width);
  const Vector2 centre{width * 0.5f, static_cast<float>(e.screen().height) * 0.4f};
  if (!_down) {
    if (_lifted) {
      // The glass is clear for a frame between two drags.
      e.input().ClearTouches();
      _lifted = false;
      return;
    }
    Press(e, centre);
    return;
  }
  if (steering->_joystickMovementEnabled) {
    // Held steering: the finger stays off to the side by how hard it turns.
    const float full =
        steering->joystickMovementRotationMultiplier != 0.0f ? steering->joystickMovementRotationMultiplier : 1.0f;
    const float offset = std::clamp(rate / full, -1.0f, 1.0f) * steering->holdRadius;
    return MoveTo(e, {std::clamp(_pressAt.x + offset, 0.0f, width), _pressAt.y});
  }
  const float multiplier = steering->rotationMultiplier != 0.0f ? steering->rotationMultiplier : 1.0f;
  const float step = std::clamp(rate / multiplier, -kMaxDragStep, kMaxDragStep);
  const float x = _at.x + step;
  // A finger at the screen's edge lifts and takes hold again in the middle.
  if (x < width * 0.05f || x > width * 0.95f) return Lift(e);
  MoveTo(e, {x, _at.y});
}

void Autopilot::BeforeFrame(engine::Engine& e) {
  ++_frame;
  switch (_step) {
    case Step::LiftThenPress:
      _step = Step::Press;
      if (_down) return Lift(e);
      [[fallthrough]];
    case Step::Press:
      if (_lifted) {
        e.input().ClearTouches();
        _lifted = false;
        return;
      }
      _step = Step::Lift;
      return Press(e, _clickAt);
    case Step::Lift:
      _step = Step::Idle;
      _waitUntil = _frame + kClickPause + Jitter(kClickPause);
      return Lift(e);
    case Step::Idle: break;
  }

  const game::GameManager* manager = game::GameManager::Instance.get();
  const bool playing = manager && manager->State() == game::GameState::Play;
  if (!playing) {
    bool panel = false;
    engine::FindObjectsOfType(_tapPanels);
    for (const game::TapToStartPanel* tap : _tapPanels) panel = panel || tap->isActiveAndEnabled();
    if (!panel) {
      _tapPanelSince = -1;
    } else if (_tapPanelSince < 0) {
      _tapPanelSince = _frame + Jitter(kReadFrames);
    } else if (_frame >= _tapPanelSince + kReadFrames && _frame >= _waitUntil) {
      _clickAt = {e.screen().width * 0.5f, e.screen().height * 0.5f};
      _step = Step::LiftThenPress;
      ++_taps;
      _tapPanelSince = -1;
      return BeforeFrame(e);
    }
  }

  Vector2 at;
  if (_frame >= _waitUntil && ChooseClick(at, playing)) {
    _clickAt = at;
    _step = Step::LiftThenPress;
    ++_clicks;
    --_frame;  // the press belongs to this frame
    return BeforeFrame(e);
  }
  if (playing) return Steer(e);
  Rest(e);
}

}  // namespace app
