#pragma once
// CountdownTicks: runs bindings each time the level timer's shown second
// changes in its last seconds, for the warning tick a designer wires to it.

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/serialization/binding.h"

namespace game {

class LevelTimer;

class CountdownTicks : public engine::Behaviour {
 public:
  engine::Ref<LevelTimer> timer;        // the countdown to follow
  float lastSeconds = 5.0f;             // ticks while fewer seconds than this are left
  std::vector<engine::Binding> onTick;  // run once for every second shown then

  const char* TypeName() const override { return "CountdownTicks"; }
  void OnEnable() override { _shown = -1; }
  void LateUpdate() override;

 private:
  int32_t _shown = -1;  // the whole seconds ticked last; -1 before the first tick
};

}  // namespace game
