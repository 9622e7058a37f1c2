#pragma once
// Panels and a panel manager for tests: each panel on an object of its own,
// with a filter image child, wired into the manager's slots.

#include <string>

#include "engine_fixture.h"
#include "platform/game_object.h"
#include "ui/panel.h"
#include "ui/ui_manager.h"

namespace testing_support {

class PanelTest : public EngineTest {
 protected:
  template <class T = game::Panel>
  T* MakePanel(game::Panel::Type type, const std::string& name, bool alwaysPopup = false) {
    engine::GameObject* go = engine::GameObject::Create(name);
    auto* p = go->AddComponent<T>();
    p->panelType = type;
    p->isAlwaysPopup = alwaysPopup;
    p->filterImage = engine::GameObject::Create(name + "Filter", &go->transform());
    p->filterImage->SetActive(false);
    go->SetActive(false);
    return p;
  }
  game::UIManager* MakeManager() {
    engine::GameObject* go = engine::GameObject::Create("UI");
    go->SetActive(false);
    auto* m = go->AddComponent<game::UIManager>();
    go->SetActive(true);
    return m;
  }
};

}  // namespace testing_support
