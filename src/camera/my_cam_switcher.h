#pragma once
// MyCamSwitcher: picks one of the level's camera states by playing the
// animator state of that name on the camera rig; the rig's state-driven camera
// shows the matching virtual camera.

#include <cstdint>

#include "platform/component.h"
#include "platform/ref.h"

namespace engine {
class Animator;
}  // namespace engine

namespace game {

class MyCamSwitcher : public engine::Behaviour {
 public:
  // Each member's name is also the animator state that shows it.
  enum class CamStates : int32_t {
    DefaultCam = 0,
    EndGameCam = 1,
    EndGameCamMovedBack = 2,
    EndGameMidCam = 3,
    FailCam = 4,
  };

  static engine::Ref<MyCamSwitcher> Instance;  // the first one created

  // Plays the animator state named like `newState`; a value that names no
  // state is logged once and changes nothing.
  void SwitchToCam(CamStates newState);

  // The animator found on the first frame; null before it.
  engine::Animator* CamAnimator() const { return _animator.get(); }

  const char* TypeName() const override { return "MyCamSwitcher"; }
  void Awake() override;
  void Start() override;

 private:
  engine::Ref<engine::Animator> _animator;
  bool _reportedUnknownState = false;
};

// The state's animator name, or null for a value outside the enumeration.
const char* CamStateName(MyCamSwitcher::CamStates state);

}  // namespace game
