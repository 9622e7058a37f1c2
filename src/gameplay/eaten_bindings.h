#pragma once
// EatenBindings: runs bindings in the frame a prey's meal begins, so that a
// designer wires what is heard when this prey (the player's shark too) is
// taken, on the prey's own template.

#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/serialization/binding.h"

namespace game {

class GetEatenController;

class EatenBindings : public engine::Behaviour {
 public:
  engine::Ref<GetEatenController> prey;  // the prey to watch; empty: the one on this object
  std::vector<engine::Binding> onEaten;  // run once as each meal of it begins

  const char* TypeName() const override { return "EatenBindings"; }
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  bool _wasEaten = false;
};

}  // namespace game
