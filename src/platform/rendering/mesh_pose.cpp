#include "platform/rendering/mesh_pose.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/animation/animator.h"
#include "platform/game_object.h"
#include "platform/transform.h"

namespace engine {
namespace {

using PT = AnimatorControllerParameterType;

// How far a full pose moves a model: the tail swings a quarter of the body's
// length sideways, the body leans 25 degrees, the jaw drops 35 degrees.
constexpr float kTailSwing = 0.25f;
constexpr float kLeanDegrees = 25.0f;
constexpr float kJawDegrees = 35.0f;
// A turn bends the body most of the way and leans it into the turn; swimming
// adds a small wave on top, so that a body going straight still looks alive.
constexpr float kTurnBend = 0.7f;
constexpr float kTurnLean = 0.5f;
constexpr float kSwimWave = 0.12f;
constexpr float kFastWave = 0.18f;
constexpr float kIdleWave = 0.06f;
constexpr float kPanicBend = 0.2f;
constexpr float kPanicLean = 0.35f;
// Parts of an eating pass: the jaw is wide open from the first to the second.
constexpr float kJawSnap = 0.15f;
constexpr float kJawHold = 0.5f;

// Reads the animator's parameters without the log lines a missing or
// mistyped parameter gives: every controller of the game is welcome here,
// and most have only some of the parameters a shark's has.
class Reading {
 public:
  explicit Reading(const Animator& animator) : _animator(animator) {}
  bool Bool(const char* name) const {
    const PT* type = TypeOf(name);
    return type && (*type == PT::Bool || *type == PT::Trigger) && _animator.GetBool(Animator::StringToHash(name));
  }
  float Float(const char* name) const {
    const PT* type = TypeOf(name);
    if (!type || *type != PT::Float) return 0.0f;
    const float v = _animator.GetFloat(Animator::StringToHash(name));
    return std::isfinite(v) ? v : 0.0f;
  }

 private:
  const PT* TypeOf(const char* name) const {
    for (const AnimatorControllerParameter& p : _animator.runtimeAnimatorController->parameters)
      if (p.name == name) return &p.type;
    return nullptr;
  }
  const Animator& _animator;
};

float Wave(float normalizedTime, float cyclesPerPass) {
  return std::sin(2.0f * std::numbers::pi_v<float> * cyclesPerPass * normalizedTime);
}

const Animator* AnimatorOf(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (const Animator* a = t->gameObject().GetComponent<Animator>()) return a;
  return nullptr;
}

Vector3 Unit(const Vector3& v) {
  const float len = glm::length(v);
  return len > 0.0f && std::isfinite(len) ? v / len : v;
}

}  // namespace

MeshPose PoseOf(const GameObject& object) {
  const Animator* animator = AnimatorOf(object);
  if (!animator || !animator->runtimeAnimatorController || animator->layerCount() == 0) return {};
  const Reading read(*animator);
  const AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
  const float time = std::isfinite(state.normalizedTime) ? state.normalizedTime : 0.0f;

  float turn = 0.0f;
  if (read.Bool("TurnRight") || state.IsName("TurnRight")) turn += 1.0f;
  if (read.Bool("TurnLeft") || state.IsName("TurnLeft")) turn -= 1.0f;
  // The amount, where the game sets one, says how hard: its sign where no
  // direction is given, its size where one is.
  const float amount = std::clamp(read.Float("TurningAmount"), -1.0f, 1.0f);
  if (turn != 0.0f && amount != 0.0f)
    turn *= std::fabs(amount);
  else if (turn == 0.0f)
    turn = amount;

  float wave = 0.0f, wobble = 0.0f, jaw = 0.0f;
  if (state.IsName("Eat")) {
    // Snaps open, holds, then shuts over the rest of the pass; a meal that
    // lasts longer chews.
    const float pass = time - std::floor(time);
    jaw = pass < kJawSnap ? pass / kJawSnap : pass < kJawHold ? 1.0f : (1.0f - pass) / (1.0f - kJawHold);
  } else if (state.IsName("Panic")) {
    wave = kPanicBend * Wave(time, 1.0f);
    wobble = kPanicLean * Wave(time, 2.0f);
  } else if (read.Bool("SwimFast") || state.IsName("SwimFast")) {
    wave = kFastWave * Wave(time, 2.0f);
  } else if (read.Bool("Idle") || state.IsName("Idle")) {
    wave = kIdleWave * Wave(time, 0.5f);
  } else if (state.IsName("Swim")) {
    wave = kSwimWave * Wave(time, 1.0f);
  }

  MeshPose pose;
  pose.bend = std::clamp(kTurnBend * turn + wave, -1.0f, 1.0f);
  pose.tilt = std::clamp(kTurnLean * turn + wobble, -1.0f, 1.0f);
  pose.jaw = std::clamp(jaw, 0.0f, 1.0f);
  return pose;
}

void ApplyPose(const Mesh& mesh, const MeshPose& pose, std::vector<Vector3>& positions, std::vector<Vector3>& normals) {
  positions = mesh.positions;
  normals = mesh.normals;
  normals.resize(positions.size(), Vector3{0.0f, 1.0f, 0.0f});
  if (pose.IsRest() || positions.empty()) return;
  const Bounds& box = mesh.bounds;

  // The jaw first, while the body is straight: it turns about the back top
  // edge of the jaw, where it meets the skull, so its front drops.
  if (pose.jaw != 0.0f) {
    std::vector<bool> moves(positions.size(), false);
    for (const MeshPart& part : mesh.parts) {
      if (part.name != "jaw") continue;
      const size_t end = std::min<size_t>(size_t{part.firstIndex} + part.indexCount, mesh.indices.size());
      for (size_t i = part.firstIndex; i < end; ++i)
        if (mesh.indices[i] < positions.size()) moves[mesh.indices[i]] = true;
    }
    float hingeY = -INFINITY, hingeZ = INFINITY;
    for (size_t v = 0; v < positions.size(); ++v) {
      if (!moves[v]) continue;
      hingeY = std::max(hingeY, positions[v].y);
      hingeZ = std::min(hingeZ, positions[v].z);
    }
    const float a = glm::radians(kJawDegrees * std::clamp(pose.jaw, 0.0f, 1.0f));
    const float c = std::cos(a), s = std::sin(a);
    for (size_t v = 0; v < positions.size(); ++v) {
      if (!moves[v]) continue;
      const float y = positions[v].y - hingeY, z = positions[v].z - hingeZ;
      positions[v].y = hingeY + y * c - z * s;
      positions[v].z = hingeZ + y * s + z * c;
      const Vector3 n = normals[v];
      normals[v] = {n.x, n.y * c - n.z * s, n.y * s + n.z * c};
    }
  }

  // The bend: each point moves sideways by the square of how far behind the
  // nose it is, so the nose stays and the tail swings the most; a right bend
  // (positive) curls the tail to +X, the inside of a right turn.
  const float length = box.size().z;
  if (pose.bend != 0.0f && length > 0.0f) {
    const float nose = box.max().z;
    const float swing = std::clamp(pose.bend, -1.0f, 1.0f) * kTailSwing * length;
    for (size_t v = 0; v < positions.size(); ++v) {
      const float t = std::clamp((nose - positions[v].z) / length, 0.0f, 1.0f);
      positions[v].x += swing * t * t;
      // x' = x + f(z) turns normals by the inverse transpose: n.z loses f'(z) n.x.
      const float slope = -2.0f * swing * t / length;
      normals[v] = Unit({normals[v].x, normals[v].y, normals[v].z - slope * normals[v].x});
    }
  }

  // The lean: a turn about the forward axis through the middle of the body;
  // leaning right (positive) brings the top over to +X.
  if (pose.tilt != 0.0f) {
    const float a = -glm::radians(kLeanDegrees * std::clamp(pose.tilt, -1.0f, 1.0f));
    const float c = std::cos(a), s = std::sin(a);
    const Vector3 centre = box.center;
    for (size_t v = 0; v < positions.size(); ++v) {
      const float x = positions[v].x - centre.x, y = positions[v].y - centre.y;
      positions[v].x = centre.x + x * c - y * s;
      positions[v].y = centre.y + x * s + y * c;
      const Vector3 n = normals[v];
      normals[v] = {n.x * c - n.y * s, n.x * s + n.y * c, n.z};
    }
  }
}

}  // namespace engine
