#pragma once
// AI: a simple character that wanders the walkable area in random steps and
// may head for the player or for a power-up nearby.

#include <array>
#include <cstdint>

#include "gameplay/animations_handler.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/ref.h"

namespace engine {
class FieldVisitor;
}  // namespace engine

namespace game {

class AI : public engine::Behaviour {
 public:
  float stepLenght = 4.0f;                   // world units, radius of a random step
  float playerOrPowerUpCheckRadius = 20.0f;  // world units searched for the player and power-ups
  int32_t playerLayerMask = 0;               // layers the player is searched on
  int32_t powerUpLayerMask = 0;              // layers power-ups are searched on
  int32_t powerUpCollectPercentage = 0;      // a draw of 0..100 at least this heads for a power-up
  int32_t playerFollowPercentage = 0;        // a draw of 0..100 at least this heads for the player
  float speedMultiplier = 1.0f;              // factor on the agent's speed in high-speed mode

  void StartMovement();
  void StopMovement();
  void EnableHighSpeed();
  void DisableHighSpeed();

  engine::Vector3 currentDestination() const { return _currentDestination; }
  float initialMoveSpeed() const { return _initialMoveSpeed; }

  static void VisitState(engine::FieldVisitor& v, AI& c);

  const char* TypeName() const override { return "AI"; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void ChooseDestination();

  engine::Ref<AnimationsHandler> _animationsHandler;
  engine::Ref<engine::NavMeshAgent> _agent;
  std::array<engine::Ref<engine::Collider>, 1> _playerInRange;
  std::array<engine::Ref<engine::Collider>, 1> _powerUpsInRange;
  engine::Vector3 _currentDestination{0.0f};
  float _initialMoveSpeed = 0.0f;
};

}  // namespace game
