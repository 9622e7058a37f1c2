/*
 * Turns the safe area from pixels into anchor fractions of the screen and writes them to the
 * panel's own rect transform.
 */
#include "ui/set_panel_bounds.h"

#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"

namespace game {

engine::Rect SetPanelBounds::GetSafeArea() const { return engine::Screen::safeArea(); }

void SetPanelBounds::Start() {
  // Replaces whatever the scene put in the field.
  panel = GetComponent<engine::RectTransform>();
  if (!panel) {
    engine::Debug::LogError("SetPanelBounds: " + gameObject().name() + " has no RectTransform", this);
    return;
  }
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  // Both sizes are divisors below.
  if (width <= 0.0f || height <= 0.0f) {
    engine::Debug::LogError("SetPanelBounds: the screen has no size", this);
    return;
  }
  const engine::Rect safe = GetSafeArea();
  // On a 1000 by 2000 screen with a safe area at (0, 100) sized 1000 by 1800, the anchors become
  // (0, 0.05) and (1, 0.95).
  panel->anchorMin = {safe.x / width, safe.y / height};
  panel->anchorMax = {(safe.x + safe.width) / width, (safe.y + safe.height) / height};
}

namespace {
const engine::ComponentRegistration<SetPanelBounds> kRegisterSetPanelBounds(
    "SetPanelBounds", [](engine::FieldVisitor& v, SetPanelBounds& c) { v.Field("panel", c.panel); });
}  // namespace

}  // namespace game
