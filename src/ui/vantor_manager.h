#pragma once
// VantorManager: starts the publisher's SDK when the game starts; the SDK's
// ready signal opens the first level. Until the SDK is ready, no level opens.

#include "platform/component.h"

namespace game {

class VantorManager : public engine::Behaviour {
 public:
  // Registers the ready listener, then asks the SDK to initialise.
  void Awake() override;
  // Lets the level manager choose the level to play and open it at once.
  void OnZelvicVantorReady();

  const char* TypeName() const override { return "VantorManager"; }
};

}  // namespace game
