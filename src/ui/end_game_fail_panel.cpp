#include "ui/end_game_fail_panel.h"

#include "platform/serialization/registry.h"

namespace game {

void EndGameFailPanel::StartFailPanelAnimations() {
  StartRoutine(delayAfterMultiplier, [this] {
    if (restartButton) restartButton->SetActive(true);
  });
}


namespace {
const engine::ComponentRegistration<EndGameFailPanel> kRegisterEndGameFailPanel(
    "EndGameFailPanel",
    [](engine::FieldVisitor& v, EndGameFailPanel& c) {
      engine::VisitBaseFields<Panel>(v, c);
      v.Field("delayAfterMultiplier", c.delayAfterMultiplier);
      v.Field("restartButton", c.restartButton);
    },
    {{"StartFailPanelAnimations", &EndGameFailPanel::StartFailPanelAnimations}});
}  // namespace

}  // namespace game
