#pragma once
// AIMovement: how a computer-controlled shark moves. For now it only carries
// the speed gain that growing brings; the shark's navigation agent is what
// actually moves it.

#include "platform/component.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/ref.h"

namespace game {

class AIMovement : public engine::Behaviour {
 public:
  // Adds `amount` (world units per second) to the navigation agent's speed.
  void IncreaseSpeed(float amount);

  const char* TypeName() const override { return "AIMovement"; }
  void Awake() override;

 private:
  engine::Ref<engine::NavMeshAgent> _agent;
  bool _reportedMissingAgent = false;
};

}  // namespace game
