/*
 * Looks up the animator's current state in the list and leaves only the matching camera enabled
 * among those listed.
 */
#include "platform/camera/state_driven_camera.h"

#include "platform/game_object.h"
#include "platform/log.h"

namespace engine {

void StateDrivenCamera::LateUpdate() {
  Animator* animator = animatedTarget.get();
  if (!animator) {
    if (!_warned) Debug::LogWarning("State-driven camera has no animator to follow", &gameObject());
    _warned = true;
    return;
  }
  const std::string state = animator->currentStateName(layerIndex);
  const Instruction* chosen = nullptr;
  // The first entry that matches and still has a camera wins.
  for (const auto& i : instructions)
    if (i.state == state && i.camera) chosen = chosen ? chosen : &i;
  if (!chosen) return;
  for (const auto& i : instructions) {
    VirtualCamera* cam = i.camera.get();
    if (!cam) continue;
    // Compares cameras rather than entries, so a camera listed under two states is not switched
    // off by its other entry.
    const bool want = cam == chosen->camera.get();
    if (cam->enabled() != want) cam->SetEnabled(want);
  }
}

}  // namespace engine
