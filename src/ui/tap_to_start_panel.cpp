/*
 * Polls for a press each frame while the panel is active, starts the game through GameManager and
 * then switches its own object off.
 */
#include "ui/tap_to_start_panel.h"

#include "core/game_manager.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"

namespace game {

void TapToStartPanel::Update() {
  // A tap shows up as the primary button going down.
  if (!engine::Input::GetMouseButtonDown(0)) return;
  if (!GameManager::Instance) {
    engine::Debug::LogError("TapToStartPanel: no GameManager to start the game", this);
    return;
  }
  GameManager::Instance->StartGame();
  // Inactive objects get no Update, so later taps cannot call StartGame again from here.
  gameObject().SetActive(false);
}

namespace {
const engine::ComponentRegistration<TapToStartPanel> kRegisterTapToStartPanel(
    "TapToStartPanel", [](engine::FieldVisitor& v, TapToStartPanel& c) { engine::VisitBaseFields<Panel>(v, c); });
}  // namespace

}  // namespace game
