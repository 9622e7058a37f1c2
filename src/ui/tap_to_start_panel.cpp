/*
 * Watches for a press in Update, asks the UI raycast whether something else claims it, and
 * otherwise starts the game and hides itself. Once hidden the object is inactive, so one tap gives
 * one start.
 */
#include "ui/tap_to_start_panel.h"

#include "core/game_manager.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "ui/game_panel.h"

namespace game {

namespace {
// Climbs the parents from t; root itself counts as under root, and a null t gives false.
bool IsUnder(const engine::Transform* t, const engine::GameObject& root) {
  for (; t; t = t->parent())
    if (&t->gameObject() == &root) return true;
  return false;
}
}  // namespace

void TapToStartPanel::Update() {
  // A tap shows up as the primary button going down.
  if (!engine::Input::GetMouseButtonDown(0)) return;
  if (PressTakenElsewhere()) return;
  StartGame();
}

bool TapToStartPanel::PressTakenElsewhere() const {
  const std::vector<engine::Graphic*> hits =
      engine::EventSystem::current().RaycastAll(engine::Vector2(engine::Input::mousePosition()));
  // Nothing of the UI was hit, so the tap fell on the level behind it and counts as a start.
  if (hits.empty()) return false;
  const engine::Transform* top = &hits.front()->transform();
  // Has to come before the walk below: the start button may be a Button itself, and the walk would
  // then report its press as taken. The ancestor test also covers a label or icon inside the
  // button.
  if (startButton && IsUnder(top, *startButton)) return false;
  // The hit graphic is often a child of the thing that takes the press, so its ancestors are
  // checked too. A button that is not interactable does not claim the press, but the walk goes on
  // and a panel above it still can.
  for (const engine::Transform* t = top; t; t = t->parent()) {
    const engine::GameObject& go = t->gameObject();
    if (const auto* button = go.GetComponent<engine::Button>(); button && button->IsInteractable()) return true;
    // A panel over the title (settings, pause) keeps its presses; the HUD
    // under it does not count as one.
    if (const auto* panel = go.GetComponent<Panel>(); panel && panel != this && !dynamic_cast<const GamePanel*>(panel))
      return true;
  }
  return false;
}

void TapToStartPanel::StartGame() {
  // Without a manager the title stays visible, so a later tap can try again.
  if (!GameManager::Instance) {
    engine::Debug::LogError("TapToStartPanel: no GameManager to start the game", this);
    return;
  }
  GameManager::Instance->StartGame();
  gameObject().SetActive(false);
}

namespace {
const engine::ComponentRegistration<TapToStartPanel> kRegisterTapToStartPanel(
    "TapToStartPanel",
    [](engine::FieldVisitor& v, TapToStartPanel& c) {
      engine::VisitBaseFields<Panel>(v, c);
      v.Field("startButton", c.startButton);
    },
    {{"StartGame", &TapToStartPanel::StartGame}});
}  // namespace

}  // namespace game
