/*
 * Reads four direction keys every frame, moves the object along fixed world axes and sets a target
 * rotation that the next frames ease towards. The target starts as the object's own rotation, so
 * the easing changes nothing until a key is held. Easing runs before the keys are read, so a new
 * heading first shows one frame later.
 */
#include "auxiliary/ai_manuel_movement.h"

#include "platform/input.h"
#include "platform/serialization/registry.h"
#include "platform/time.h"
#include "platform/transform.h"

namespace game {

using engine::Input;
using engine::KeyCode;
using engine::Vector3;

void AIManuelMovement::Awake() { _lerpRotation = transform().localRotation(); }

void AIManuelMovement::Update() {
  if (!isActive) return;
  engine::Transform& t = transform();
  t.SetLocalRotation(engine::math::Slerp(t.localRotation(), _lerpRotation, lerpSpeed));

  const bool forward = Input::GetKey(useWasd ? KeyCode::W : KeyCode::UpArrow);
  const bool back = Input::GetKey(useWasd ? KeyCode::S : KeyCode::DownArrow);
  const bool left = Input::GetKey(useWasd ? KeyCode::A : KeyCode::LeftArrow);
  const bool right = Input::GetKey(useWasd ? KeyCode::D : KeyCode::RightArrow);
  const float step = speedMultiplier * engine::Time::deltaTime();

  struct Single {
    bool held;
    Vector3 way;
    float yaw;
  };
  // Held keys add up: forward and right move one step along each axis, while forward and back
  // cancel out.
  for (const Single& key : {Single{forward, engine::math::kForward, 0.0f}, Single{back, engine::math::kBack, 180.0f},
                            Single{left, engine::math::kLeft, -90.0f}, Single{right, engine::math::kRight, 90.0f}}) {
    if (!key.held) continue;
    t.SetPosition(t.position() + key.way * step);
    // Leaves the whole method at the first held key, so forward wins over back, then left, then
    // right.
    if (rotationDisabled) return;
    _lerpRotation = engine::math::Euler(0.0f, key.yaw, 0.0f);
  }
  struct Pair {
    bool held;
    float yaw;
  };
  // Runs after the single keys to replace their yaw: forward and left set 0, then -90, and end at
  // -45.
  for (const Pair& keys : {Pair{forward && left, -45.0f}, Pair{forward && right, 45.0f}, Pair{back && left, -135.0f},
                           Pair{back && right, 135.0f}})
    if (keys.held) _lerpRotation = engine::math::Euler(0.0f, keys.yaw, 0.0f);
}

namespace {
const engine::ComponentRegistration<AIManuelMovement> kRegisterAIManuelMovement(
    "AIManuelMovement", [](engine::FieldVisitor& v, AIManuelMovement& c) {
      v.Field("isActive", c.isActive);
      v.Field("speedMultiplier", c.speedMultiplier);
      v.Field("useWasd", c.useWasd);
      v.Field("rotationDisabled", c.rotationDisabled);
      v.Field("lerpSpeed", c.lerpSpeed);
    });
}  // namespace

}  // namespace game
