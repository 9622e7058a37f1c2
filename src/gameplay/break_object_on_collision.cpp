/*
 * Replaces an intact object with loose parts when a tagged body hits it fast enough. Awake gathers
 * the rigidbodies of the parts, OnTriggerEnter tests the tag and speed of what came in, and Break
 * does the swap. Break is also registered by name, and a call made that way skips both tests.
 */
#include "gameplay/break_object_on_collision.h"

#include "gameplay/number_text.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/serialization/registry.h"

namespace game {

void BreakObjectOnCollision::Awake() {
  // Emptied before the check below, so a missing parent leaves an empty list and Break then has no
  // parts to release.
  _rigidbodies.clear();
  engine::GameObject* parts = parentOfFractures.get();
  if (!parts) {
    engine::Debug::LogError("BreakObjectOnCollision: no parentOfFractures on " + gameObject().name(), this);
    return;
  }
  for (engine::Rigidbody* body : parts->GetComponentsInChildren<engine::Rigidbody>()) _rigidbodies.emplace_back(body);
}

void BreakObjectOnCollision::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Boss")) return;
  engine::Rigidbody* body = other.attachedRigidbody();
  if (!body) {
    engine::Debug::LogError("BreakObjectOnCollision: " + other.gameObject().name() + " hit " + gameObject().name() +
                                " without a Rigidbody; its speed is unknown",
                            this);
    return;
  }
  // Length of the whole velocity vector, whatever its direction. A velocity of (15, 0, 20) gives
  // 25, which does not exceed the default threshold of 25.
  const float speed = engine::math::Magnitude(body->velocity);
  engine::Debug::Log("speed " + NumberText(speed), this);
  if (speed > otherObjectSpeedNeededToBreak) Break();
}

void BreakObjectOnCollision::Break() {
  if (engine::Renderer* intact = _rendererToDisable.get()) {
    intact->SetEnabled(false);
  } else {
    engine::Debug::LogError("BreakObjectOnCollision: no _rendererToDisable on " + gameObject().name(), this);
  }
  // Runs even if the renderer was missing. Kinematic bodies ignore forces, so clearing the flag is
  // what lets the parts fall.
  for (const auto& body : _rigidbodies)
    if (body) body->isKinematic = false;
}

void BreakObjectOnCollision::VisitState(engine::FieldVisitor& v, BreakObjectOnCollision& c) {
  v.Field("_rigidbodies", c._rigidbodies);
}

namespace {
const engine::ComponentRegistration<BreakObjectOnCollision> kRegisterBreakObjectOnCollision(
    "BreakObjectOnCollision",
    [](engine::FieldVisitor& v, BreakObjectOnCollision& c) {
      v.Field("_rendererToDisable", c._rendererToDisable);
      v.Field("parentOfFractures", c.parentOfFractures);
      v.Field("otherObjectSpeedNeededToBreak", c.otherObjectSpeedNeededToBreak);
    },
    {{"Break", &BreakObjectOnCollision::Break}}, &BreakObjectOnCollision::VisitState);
}  // namespace

}  // namespace game
