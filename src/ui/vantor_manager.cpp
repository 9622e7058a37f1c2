#include "ui/vantor_manager.h"

#include "persistence/level_manager.h"
#include "platform/log.h"
#include "platform/packages/publisher_sdk.h"
#include "platform/ref.h"
#include "platform/serialization/registry.h"

namespace game {

void VantorManager::Awake() {
  engine::PublisherSdk& sdk = engine::PublisherSdk::Get();
  // The SDK may call back after this object is gone (a scene change while it
  // is still starting); then there is nobody left to act.
  sdk.AddReadyListener([self = engine::Ref<VantorManager>(this)] {
    if (self) self->OnZelvicVantorReady();
  });
  sdk.Initialize();
}

void VantorManager::OnZelvicVantorReady() {
  if (!LevelManager::Instance) {
    engine::Debug::LogError("VantorManager: there is no LevelManager to open the level", this);
    return;
  }
  LevelManager::Instance->CheckLevelChangesAndChangeLevel(/*openLevelImmediately=*/true);
}

namespace {
const engine::ComponentRegistration<VantorManager> kRegisterVantorManager("VantorManager", nullptr,
                                                                          {{"OnZelvicVantorReady",
                                                                            &VantorManager::OnZelvicVantorReady}});
}  // namespace

}  // namespace game
