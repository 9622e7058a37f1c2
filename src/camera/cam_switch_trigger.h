#pragma once
// CamSwitchTrigger: a volume that switches the camera state when the
// player's shark swims into it.

#include "camera/my_cam_switcher.h"
#include "platform/component.h"

namespace game {

class CamSwitchTrigger : public engine::Behaviour {
 public:
  MyCamSwitcher::CamStates camStates = MyCamSwitcher::CamStates::DefaultCam;  // the state switched to

  const char* TypeName() const override { return "CamSwitchTrigger"; }
  // Only colliders tagged "Player" switch; with no switcher in the level the
  // volume does nothing, logged once.
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  bool _reportedNoSwitcher = false;
};

}  // namespace game
