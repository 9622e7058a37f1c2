#pragma once
// AnimateTiling: scrolls the texture of the object's own material (water,
// a conveyor belt, a road running under the player).

#include <memory>

#include "platform/component.h"

namespace engine {
class Material;
}  // namespace engine

namespace game {

class AnimateTiling : public engine::Behaviour {
 public:
  float speed = 0.0f;  // texture units per second, downwards
  // The object's own material instance, found on the first frame.
  std::shared_ptr<engine::Material> mat;

  const char* TypeName() const override { return "AnimateTiling"; }
  void Start() override;
  void Update() override;
};

}  // namespace game
