#pragma once
// The physics step the direct-follow and joystick movement controllers share:
// the body runs along the input direction and turns about the vertical axis
// to face it; no input stops it dead.

#include "platform/math.h"
#include "platform/physics/rigidbody.h"
#include "platform/transform.h"

namespace game {

// `direction` is the input manager's, `movementSpeed` world units per second
// per unit of direction, `rotationSpeed` the fraction of the turn per second.
void SteerBodyAlong(engine::Rigidbody& body, engine::Transform& transform, const engine::Vector3& direction,
                    float movementSpeed, float rotationSpeed);

}  // namespace game
