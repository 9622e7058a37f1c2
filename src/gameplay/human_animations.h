#pragma once
// HumanAnimations: sets a human in the water up as a swimmer, who swims
// forward, or as one who stands and stays where it is. The game's events set
// every MoveForward going; this holds a standing one back each frame, so it
// comes before the MoveForward on the object and updates first.

#include "platform/component.h"
#include "platform/ref.h"

namespace engine {
class FieldVisitor;
}  // namespace engine

namespace game {

class AnimationsHandler;
class MoveForward;

class HumanAnimations : public engine::Behaviour {
 public:
  // Its runtime state for live dumps (read-only; never loaded or copied).
  static void VisitState(engine::FieldVisitor& v, HumanAnimations& c);

  bool isMovingHuman = false;  // swims forward (true) or stays in place (false)

  // The swim animation for a swimmer; a standing human gets no call.
  void DoSetup();

  const char* TypeName() const override { return "HumanAnimations"; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  engine::Ref<MoveForward> _moveForward;
  engine::Ref<AnimationsHandler> _animationsHandler;
  bool _subscribed = false;
  bool _reportedMissing = false;
};

}  // namespace game
