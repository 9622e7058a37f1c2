/*
 * Registers the panel types with the serializer, so that scene data can create them and fill their
 * fields. Panel's own fields are visited in one place and the derived panels reuse that visit. The
 * type names come from the table in the header, which also serves ToString.
 */
#include "ui/panel.h"

#include "platform/serialization/registry.h"
#include "ui/end_game_success_panel.h"
#include "ui/floating_dollar_text_panel.h"
#include "ui/level_completed_panel.h"
#include "ui/round_earnings.h"

namespace game {

const char* ToString(Panel::Type type) {
  // A value outside the table, such as 12, gives "?" rather than null, so callers can print the
  // result directly.
  const char* name = engine::EnumName(Panel::kTypeMembers, type);
  return name ? name : "?";
}

namespace {
const engine::EnumRegistration<Panel::Type> kRegisterPanelType("Panel.Type", Panel::kTypeMembers);
// The two isCurrently flags are left out, as they are state written at run time and not scene
// data.
const engine::ComponentRegistration<Panel> kRegisterPanel("Panel", [](engine::FieldVisitor& v, Panel& c) {
  v.Field("panelType", c.panelType);
  v.Field("isAlwaysPopup", c.isAlwaysPopup);
  v.Field("filterImage", c.filterImage);
});
// The plain panels and the ones whose behaviour needs no fields of their own.
void VisitPanel(engine::FieldVisitor& v, Panel& c) { engine::VisitBaseFields<Panel>(v, c); }
const engine::ComponentRegistration<LevelCompletedPanel> kRegisterLevelCompletedPanel(
    "LevelCompletedPanel", [](engine::FieldVisitor& v, LevelCompletedPanel& c) { VisitPanel(v, c); });
const engine::ComponentRegistration<FloatingDollarTextPanel> kRegisterFloatingDollarTextPanel(
    "FloatingDollarTextPanel", [](engine::FieldVisitor& v, FloatingDollarTextPanel& c) { VisitPanel(v, c); });
const engine::ComponentRegistration<EndGameSuccessPanel> kRegisterEndGameSuccessPanel(
    "EndGameSuccessPanel",
    [](engine::FieldVisitor& v, EndGameSuccessPanel& c) {
      // Base fields first, then the two that this panel adds.
      VisitPanel(v, c);
      v.Field("earnedText", c.earnedText);
      v.Field("roundEarnings", c.roundEarnings);
    },
    {{"NextButtonPressed", &EndGameSuccessPanel::NextButtonPressed}});
}  // namespace

}  // namespace game
