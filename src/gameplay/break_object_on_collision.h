#pragma once
// BreakObjectOnCollision: pre-fractured scenery that shatters, for good, when
// a fast object tagged "Boss" runs into it.

#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/ref.h"
#include "platform/rendering/renderer.h"

namespace engine {
class FieldVisitor;
}  // namespace engine

namespace game {

class BreakObjectOnCollision : public engine::Behaviour {
 public:
  engine::Ref<engine::Renderer> _rendererToDisable;   // the intact object's renderer
  engine::Ref<engine::GameObject> parentOfFractures;  // holds the fractured parts
  float otherObjectSpeedNeededToBreak = 25.0f;        // world units per second a hit must exceed

  // Hides the intact object and lets physics take the parts.
  void Break();

  // Private state for the dumps of a running game; read-only.
  static void VisitState(engine::FieldVisitor& v, BreakObjectOnCollision& c);

  const char* TypeName() const override { return "BreakObjectOnCollision"; }
  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  std::vector<engine::Ref<engine::Rigidbody>> _rigidbodies;
};

}  // namespace game
