#pragma once
// VirtualCamera: a camera placement the real camera can take over.
// Each virtual camera computes a pose every frame from its stages: a body stage
// that keeps it at a follow offset from its Follow target, an aim stage that
// turns it towards its LookAt target (plus a tracked-object offset), and a
// noise stage that shakes it by an amplitude gain. The live virtual camera (the
// highest priority among enabled ones; the most recently enabled wins a tie)
// gives its pose to every camera with a CameraBrain, after LateUpdate.

#include <cstdint>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/transform.h"

namespace engine {

// Body stage: keeps the camera at an offset from the Follow target.
struct FollowStage {
  enum class BindingMode { LockToTargetWithWorldUp = 1, WorldSpace = 4 };
  // How the offset turns with the target: with its heading only, or not at all.
  BindingMode bindingMode = BindingMode::LockToTargetWithWorldUp;
  // Camera position relative to the target, world units.
  Vector3 followOffset{0.0f, 0.0f, -10.0f};
};

// Aim stage: looks at the LookAt target.
struct AimStage {
  // Point aimed at, relative to the target in the target's own axes, world units.
  Vector3 trackedObjectOffset{0.0f};
};

// Noise stage: a steady, deterministic shake.
struct NoiseStage {
  // Strength of the shake; 0 is still. One unit is about one degree of turn.
  float amplitudeGain = 0.0f;
  // Speed of the shake; 1 is about one wobble per second.
  float frequencyGain = 1.0f;
};

class VirtualCamera final : public Behaviour {
 public:
  VirtualCamera();
  const char* TypeName() const override { return "VirtualCamera"; }

  // Higher wins among enabled virtual cameras.
  int Priority = 10;
  // What the body stage follows; may be empty (the camera stays where it is).
  Ref<Transform> Follow;
  // What the aim stage looks at; may be empty (the camera keeps its rotation).
  Ref<Transform> LookAt;
  // Which stages this camera has.
  bool hasFollowStage = true;
  bool hasAimStage = true;
  bool hasNoiseStage = false;
  FollowStage followStage;
  AimStage aimStage;
  NoiseStage noiseStage;
  // Vertical opening angle handed to the real camera, degrees.
  float fieldOfView = 60.0f;

  // The stage of that type, or null when this camera does not have it.
  template <class T>
  T* GetStage();

  // Moves this object to the pose the stages give for now (the noise left out).
  void UpdateCameraState();
  // The pose a camera taking over gets: the stage pose plus the noise.
  Vector3 finalPosition() const { return transform().position(); }
  Quaternion finalRotation() const;

  // The live virtual camera, or null when none is enabled.
  static VirtualCamera* Live();

  // When it was last enabled; a later one wins a priority tie.
  uint64_t activationOrder() const { return _activation; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  uint64_t _activation = 0;  // when it was last enabled, for priority ties
};

template <class T>
T* VirtualCamera::GetStage() {
  if constexpr (std::is_same_v<T, FollowStage>) {
    return hasFollowStage ? &followStage : nullptr;
  } else if constexpr (std::is_same_v<T, AimStage>) {
    return hasAimStage ? &aimStage : nullptr;
  } else if constexpr (std::is_same_v<T, NoiseStage>) {
    return hasNoiseStage ? &noiseStage : nullptr;
  } else {
    static_assert(sizeof(T) == 0, "not a virtual camera stage");
  }
}

}  // namespace engine
