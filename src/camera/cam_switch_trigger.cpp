/*
 * Turns a player collider entering the volume into a state change on the shared MyCamSwitcher
 * instance, which is looked up at each entry rather than kept.
 */
#include "camera/cam_switch_trigger.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/serialization/registry.h"

namespace game {

void CamSwitchTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  MyCamSwitcher* switcher = MyCamSwitcher::Instance.get();
  if (!switcher) {
    if (!_reportedNoSwitcher) {
      _reportedNoSwitcher = true;
      // The name can be null for a value without one, and appending a null pointer to a
      // std::string is undefined, so a fallback text stands in.
      const char* name = CamStateName(camStates);
      engine::Debug::LogError(std::string("CamSwitchTrigger: no MyCamSwitcher in the level to switch to ") +
                                  (name ? name : "an unknown state") + " from " + gameObject().name(),
                              this);
    }
    return;
  }
  switcher->SwitchToCam(camStates);
}

namespace {
const engine::ComponentRegistration<CamSwitchTrigger> kRegisterCamSwitchTrigger(
    "CamSwitchTrigger", [](engine::FieldVisitor& v, CamSwitchTrigger& c) { v.Field("camStates", c.camStates); });
}  // namespace

}  // namespace game
