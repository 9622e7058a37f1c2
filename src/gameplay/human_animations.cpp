/*
 * Puts a moving human into the swim animation and, while the game is in Play, copies isMovingHuman
 * into the MoveForward on the same object. Awake looks up both components, which DoSetup and
 * Update then use if present. DoSetup runs from Start and again at each StartGame event heard
 * while enabled.
 */
#include "gameplay/human_animations.h"

#include "core/event_manager.h"
#include "core/game_events.h"
#include "core/game_manager.h"
#include "gameplay/animations_handler.h"
#include "gameplay/move_forward.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"

namespace game {

void HumanAnimations::Awake() {
  _moveForward = GetComponent<MoveForward>();
  _animationsHandler = GetComponent<AnimationsHandler>();
  _subscribed = false;  // a copy has not subscribed yet, whatever its original did
}

void HumanAnimations::OnEnable() {
  _subscribed = true;
  EventManager::Get<StartGame>().AddListener<&HumanAnimations::DoSetup>(this);
}

void HumanAnimations::OnDisable() {
  // Keeps the removal paired with an OnEnable of this very object.
  if (!_subscribed) return;
  _subscribed = false;
  EventManager::Get<StartGame>().RemoveListener<&HumanAnimations::DoSetup>(this);
}

void HumanAnimations::Start() { DoSetup(); }

void HumanAnimations::DoSetup() {
  if (!isMovingHuman) return;
  if (AnimationsHandler* handler = _animationsHandler.get()) {
    handler->ToHumanSwim();
  } else if (!_reportedMissing) {
    // DoSetup can run several times; the flag holds the report to one.
    _reportedMissing = true;
    engine::Debug::LogError("HumanAnimations: " + gameObject().name() + " has no AnimationsHandler to swim with", this);
  }
}

void HumanAnimations::Update() {
  const GameManager* manager = GameManager::Instance.get();
  // Outside Play, canMove keeps whatever value it last had.
  if (!manager || manager->State() != GameState::Play) return;
  // Written in both directions each frame, so a change of isMovingHuman during play takes effect
  // at the next Update.
  if (MoveForward* move = _moveForward.get()) move->canMove = isMovingHuman;
}

void HumanAnimations::VisitState(engine::FieldVisitor& v, HumanAnimations& c) {
  v.Field("_moveForward", c._moveForward);
  v.Field("_animationsHandler", c._animationsHandler);
}

namespace {
const engine::ComponentRegistration<HumanAnimations> kRegisterHumanAnimations(
    "HumanAnimations", [](engine::FieldVisitor& v, HumanAnimations& c) { v.Field("isMovingHuman", c.isMovingHuman); },
    {{"DoSetup", &HumanAnimations::DoSetup}}, &HumanAnimations::VisitState);
}  // namespace

}  // namespace game
