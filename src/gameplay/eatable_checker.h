#pragma once
// EatableChecker: the outline of a prey within the shark's reach, green when
// the player's shark has the eat points to eat the prey, red when not. It fades in when
// a detector finds the prey and out when the prey leaves or a few seconds pass.

#include <vector>

#include "core/upgrade_type.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/tween/tween.h"

namespace engine {
class FieldVisitor;
class Renderer;
}  // namespace engine

namespace game {

class GetEatenController;

class EatableChecker : public engine::Behaviour {
 public:
  float disableOutlineTimer = 5.0f;  // seconds an outline stays after it was last switched on

  // Whether the player's shark's eat points reach the prey's required points.
  bool IsEatable();
  // Colours the outline and fades it in (called by the range detectors).
  void EnableOutline();
  // Fades the outline out to width 0.
  void DisableOutline();
  // The UpgradeDone handler: a size upgrade re-colours the outline.
  void ChangeOutlineColor(UpgradeType upgradeType);

  bool FadingOut() const { return _fadingOut; }
  engine::Color CurrentOutlineColor() const { return _currentOutlineColor; }

  // Private state for the dumps of a running game; read-only.
  static void VisitState(engine::FieldVisitor& v, EatableChecker& c);

  const char* TypeName() const override { return "EatableChecker"; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void TakeEatability();

  bool _isEatable = false;
  engine::Color _currentOutlineColor{1.0f, 0.0f, 0.0f, 1.0f};
  bool _fadingOut = false;
  float _outlineDisableTime = 0.0f;
  std::vector<engine::Ref<engine::Renderer>> _objectVisualRenderer;
  engine::Ref<GetEatenController> _getEatenController;
  engine::Tween _outlineFadeTween;
  bool _reportedNoPrey = false;
};

}  // namespace game
