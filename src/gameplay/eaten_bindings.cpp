#include "gameplay/eaten_bindings.h"

#include "gameplay/get_eaten_controller.h"
#include "platform/serialization/registry.h"

namespace game {

void EatenBindings::Awake() {
  if (!prey) prey = GetComponent<GetEatenController>();
}

// A prey back from its pool starts uneaten; one already in a mouth when this
// wakes is not a new meal.
void EatenBindings::OnEnable() {
  const GetEatenController* p = prey.get();
  _wasEaten = p && p->IsBeingEaten();
}

void EatenBindings::LateUpdate() {
  const GetEatenController* p = prey.get();
  const bool eaten = p && p->IsBeingEaten();
  if (eaten && !_wasEaten) engine::InvokeAll(onEaten);
  _wasEaten = eaten;
}

namespace {
const engine::ComponentRegistration<EatenBindings> kRegisterEatenBindings("EatenBindings", [](engine::FieldVisitor& v,
                                                                                              EatenBindings& c) {
  v.Field("prey", c.prey);
  v.Field("onEaten", c.onEaten);
});
}  // namespace

}  // namespace game
