// The game's operations that only a scene's wiring calls can be bound from a
// scene file with the constant they take.

#include <gtest/gtest.h>

#include <string>

#include "engine_fixture.h"
#include "platform/serialization/scene_file.h"

namespace {

// Checks that scene text can bind a Button's onClick to an operation on a component. Each table
// row is turned into a small JSON level, loaded through engine::LoadSceneText and torn down before
// the next; the row passes when the load reports ok. No click is sent, so what the operations do
// is not tested.
class SceneWiringTest : public testing_support::EngineTest {};

TEST_F(SceneWiringTest, EveryOperationForSceneWiringCanBeBoundWithItsConstant) {
  struct Wire {
    const char* component;
    const char* operation;
    const char* argument;  // JSON; null for none
  };
  // Arguments are pasted into the JSON unchanged, so a string carries its own quotes:
  // "\"EndGameCam\"" but plain 25.
  const Wire wires[] = {
      {"MoneyReceiveController", "IncreaseAccumulatedMoneys", "25"},
      {"PopUpTextSpawner", "SpawnPopUpText", "10"},
      {"DirectFollowInputManager", "SetCanGetInput", "false"},
      {"VirtualCameraShake", "ChangeActiveCameraIndex", "1"},
      {"MyCamSwitcher", "SwitchToCam", "\"EndGameCam\""},
      {"MainCameraAngle", "ChangeYForTopStack", "15"},
      {"CameraController", "SetCanFollow", "true"},
      {"PayArea", "SetNewValue", "30"},
      {"PayArea", "ChangeMoneyAmountTextWithCounter", "10"},
      {"CollectableStacker", "CollectCollectable", R"({"ref": "Wiring/Piece"})"},
      {"CollectableStacker", "TryShowMaxTextWithAnimation", nullptr},
      {"Collectable", "GetCollected", R"({"ref": "Wiring"})"},
      {"VibrationManager", "ToggleHaptics", nullptr},
      {"UIManager", "ShowPanel", "\"FailedLevel\""},
      {"UIManager", "ReturnToPreviousPanelWithDelay", "0.5"},
      {"UIManager", "RemoveFromPreviousPanels", "\"LevelSuccess\""},
  };
  for (const Wire& w : wires) {
    std::string binding = std::string(R"({"object": "Wiring", "component": ")") + w.component + R"(", "operation": ")" +
                          w.operation + "\"";
    // A null argument leaves the key out altogether; PayArea's first row ends `"operation":
    // "SetNewValue", "argument": 30}`.
    if (w.argument) binding += std::string(", \"argument\": ") + w.argument;
    binding += "}";
    // The refs in the table rely on these names: "Wiring" is the root, "Wiring/Piece" its
    // Collectable child.
    const std::string file =
        std::string(R"({"objects": [{"name": "Wiring", "active": false, "components": [{"type": ")") + w.component +
        R"("}, {"type": "Button", "fields": {"onClick": [)" + binding +
        R"(]}}], "children": [{"name": "Piece", "components": [{"type": "Collectable"}]}]}]})";
    const engine::SceneFileResult r = engine::LoadSceneText(file, "wiring.json");
    EXPECT_TRUE(r.ok) << w.component << "." << w.operation << ": " << r.error;
    // Every row names its root "Wiring", so leftovers would share that name with the next row's
    // objects.
    for (engine::GameObject* root : r.roots) engine::Object::DestroyImmediate(root);
  }
}

}  // namespace
