#pragma once
// Characters for the gameplay tests: an object with an animator whose
// controller declares every parameter the animation front drives, and the
// front itself.

#include <memory>
#include <string>

#include "engine_fixture.h"
#include "gameplay/animations_handler.h"
#include "platform/animation/animator.h"
#include "platform/game_object.h"

namespace testing_support {

// Parameters only, in one idle state: nothing consumes a trigger, so a test
// can read what was fired.
inline std::shared_ptr<engine::AnimatorController> CharacterController() {
  using PT = engine::AnimatorControllerParameterType;
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "Character";
  c->parameters = {{"Idle", PT::Bool},           {"TurnLeft", PT::Bool},    {"TurnRight", PT::Bool},
                   {"TurningAmount", PT::Float}, {"SwimFast", PT::Bool},    {"EatHuman", PT::Trigger},
                   {"Swim", PT::Trigger},        {"EatNoJump", PT::Trigger}};
  engine::AnimatorControllerLayer layer;
  layer.states = {{"Swim", 1.0f, 1.0f, true}};
  c->layers = {layer};
  return c;
}

// An animator on `object` driven by CharacterController().
inline engine::Animator* AddCharacterAnimator(engine::GameObject& object) {
  auto* animator = object.AddComponent<engine::Animator>();
  animator->runtimeAnimatorController = CharacterController();
  return animator;
}

// The four pose bools as "TurnLeft TurnRight SwimFast Idle" flags, e.g. "0010".
inline std::string Bools(const engine::Animator& a) {
  std::string out;
  for (const char* name : {"TurnLeft", "TurnRight", "SwimFast", "Idle"}) out += a.GetBool(name) ? '1' : '0';
  return out;
}

}  // namespace testing_support
