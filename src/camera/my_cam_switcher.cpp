/*
 * Keeps one switcher reachable through a static reference and plays the animator state that
 * matches a requested camera state. Awake settles which instance stays and Start finds the
 * animator, so a SwitchToCam call before Start only logs a warning. The state names are spelled
 * out in CamStateName and again in the enum registration, and the two must stay in step.
 */
#include "camera/my_cam_switcher.h"

#include <string>

#include "platform/animation/animator.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"

namespace game {

engine::Ref<MyCamSwitcher> MyCamSwitcher::Instance;

const char* CamStateName(MyCamSwitcher::CamStates state) {
  using S = MyCamSwitcher::CamStates;
  // Without a default case, a number cast to the enum that matches no member falls through to the
  // null return.
  switch (state) {
    case S::DefaultCam: return "DefaultCam";
    case S::EndGameCam: return "EndGameCam";
    case S::EndGameCamMovedBack: return "EndGameCamMovedBack";
    case S::EndGameMidCam: return "EndGameMidCam";
    case S::FailCam: return "FailCam";
  }
  return nullptr;
}

void MyCamSwitcher::Awake() {
  // The first instance wins; a later one takes its whole game object with it, not just this
  // component.
  if (Instance && Instance.get() != this) {
    engine::Object::Destroy(&gameObject());
    return;
  }
  Instance = this;
}

void MyCamSwitcher::Start() { _animator = GetComponent<engine::Animator>(); }

void MyCamSwitcher::SwitchToCam(CamStates newState) {
  engine::Animator* animator = _animator.get();
  if (!animator) {
    // The backslash breaks up a trigraph, which C++ before C++17 would replace with another
    // character.
    engine::Debug::LogWarning("Animator null -- But how ?\?!!", this);
    return;
  }
  const char* name = CamStateName(newState);
  if (!name) {
    if (!_reportedUnknownState) {
      _reportedUnknownState = true;
      engine::Debug::LogError("MyCamSwitcher: camera state " + std::to_string(static_cast<int32_t>(newState)) +
                                  " names no state on " + gameObject().name() + "; the camera stays",
                              this);
    }
    return;
  }
  animator->Play(name);
}

namespace {
const engine::EnumRegistration<MyCamSwitcher::CamStates> kRegisterCamStates(
    "MyCamSwitcher.CamStates",
    {{"DefaultCam", 0}, {"EndGameCam", 1}, {"EndGameCamMovedBack", 2}, {"EndGameMidCam", 3}, {"FailCam", 4}});
const engine::ComponentRegistration<MyCamSwitcher> kRegisterMyCamSwitcher("MyCamSwitcher", nullptr,
                                                                          {{"SwitchToCam",
                                                                            &MyCamSwitcher::SwitchToCam}});
}  // namespace

}  // namespace game
