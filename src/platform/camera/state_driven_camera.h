#pragma once
// StateDrivenCamera: a camera rig that switches virtual cameras by
// the state an animator is playing. Game code plays a state by name ("EndGameCam")
// and the rig enables that state's virtual camera and disables the others of
// its list, after LateUpdate has run; the live-camera choice does the rest.

#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/camera/virtual_camera.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace engine {

class StateDrivenCamera final : public Behaviour {
 public:
  struct Instruction {
    // Animator state name.
    std::string state;
    // The virtual camera shown while that state plays.
    Ref<VirtualCamera> camera;
  };

  const char* TypeName() const override { return "StateDrivenCamera"; }

  // The animator whose state picks the camera.
  Ref<Animator> animatedTarget;
  // Which of its layers is read.
  int layerIndex = 0;
  // State-to-camera pairs; a state missing from the list leaves the cameras as they are.
  std::vector<Instruction> instructions;

  void LateUpdate() override;

 private:
  bool _warned = false;
};

}  // namespace engine
