/*
 * Gathers the tween animations once in Awake and restarts that same list on each enable, so
 * animations added later are not replayed.
 */
#include "auxiliary/play_tween_animation_on_enable.h"

#include "platform/game_object.h"
#include "platform/serialization/registry.h"

namespace game {

void PlayTweenAnimationOnEnable::Awake() {
  _animations.clear();
  for (engine::TweenAnimation* a : gameObject().GetComponentsInChildren<engine::TweenAnimation>(true))
    _animations.emplace_back(a);
}

void PlayTweenAnimationOnEnable::OnEnable() {
  for (const auto& animation : _animations) {
    // An animation destroyed since Awake gives null here and is passed over.
    if (engine::TweenAnimation* a = animation.get()) a->Restart();
  }
}

namespace {
const engine::ComponentRegistration<PlayTweenAnimationOnEnable> kRegisterPlayTweenAnimationOnEnable(
    "PlayTweenAnimationOnEnable");
}  // namespace

}  // namespace game
