#pragma once
// PopUpTextSpawner: pays an amount of money out at once, with a "+N" pop-up
// near this object.

#include <cstdint>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace engine {
class FieldVisitor;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class PopUpTextSpawner : public engine::Behaviour {
 public:
  // Credits `amount` to the saved money and shows it at this object's position plus `offset`.
  void SpawnPopUpText(const engine::Vector3& offset, int32_t amount);

  engine::GameObject* SpawnedObject() const { return _spawnedObject.get(); }

  // Private state for the dumps of a running game; read-only.
  static void VisitState(engine::FieldVisitor& v, PopUpTextSpawner& c);

  const char* TypeName() const override { return "PopUpTextSpawner"; }

 private:
  engine::Ref<engine::GameObject> _spawnedObject;
  engine::Ref<engine::Text> _spawnedText;
};

}  // namespace game
