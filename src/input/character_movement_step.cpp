#include "input/character_movement_step.h"

#include "input/a_input_manager.h"
#include "platform/time.h"

namespace game {

using engine::Vector3;

void SteerBodyAlong(engine::Rigidbody& body, engine::Transform& transform, const Vector3& direction,
                    float movementSpeed, float rotationSpeed) {
  const Vector3 d = input_math::FiniteOrZero(direction);
  const Vector3 velocity = d * movementSpeed;
  // A speed too large for a float stops the body rather than fling it away.
  if (engine::math::SqrMagnitude(d) < 1e-10f || !input_math::IsFinite(velocity)) {
    body.velocity = Vector3{0.0f};
    body.angularVelocity = Vector3{0.0f};
    return;
  }
  body.velocity = velocity;
  const engine::Quaternion look = engine::math::LookRotation(Vector3(d.x, 0.0f, d.z));
  transform.SetRotation(
      engine::math::Slerp(transform.rotation(), look, engine::Time::fixedDeltaTime() * rotationSpeed));
}

}  // namespace game
