#pragma once
// PlayTweenAnimationOnEnable: replays the designer's tween animations of an
// object and everything under it whenever it comes on (a panel's entrance).

#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/tween/tween_animation.h"

namespace game {

class PlayTweenAnimationOnEnable : public engine::Behaviour {
 public:
  const std::vector<engine::Ref<engine::TweenAnimation>>& animations() const { return _animations; }

  const char* TypeName() const override { return "PlayTweenAnimationOnEnable"; }
  void Awake() override;
  void OnEnable() override;

 private:
  std::vector<engine::Ref<engine::TweenAnimation>> _animations;
};

}  // namespace game
