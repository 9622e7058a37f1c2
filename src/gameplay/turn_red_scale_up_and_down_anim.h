#pragma once
// TurnRedScaleUpAndDownAnim: the last-seconds warning on the level timer's
// text: it grows, turns red, swaps to the warning font material and keeps
// punching its scale until the time is up.

#include <cstdint>
#include <memory>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/transform.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace engine {
class FieldVisitor;
class Material;
class Text;
}  // namespace engine

namespace game {

class TurnRedScaleUpAndDownAnim : public engine::Behaviour {
 public:
  float defaultScaleUp = 1.1f;                         // uniform local scale while warning
  float lastScaleUp = 1.25f;                           // punch strength on all three axes
  float punchScaleDuration = 1.0f;                     // seconds of one punch
  int32_t punchVibrato = 2;                            // swings per second of the punch
  engine::Color newColor{1.0f, 0.0f, 0.0f, 1.0f};      // text colour while warning
  engine::Ease animationEase = engine::Ease::OutQuad;  // ease of the punch
  std::shared_ptr<engine::Material> newTextMaterial;   // font material while warning

  // Starts the warning; a warning already started is left alone.
  void StartAnimation();
  // Stops the punch; scale, colour and material stay as the warning left them.
  void StopAnimation();

  bool AnimPlaying() const { return _animPlaying; }
  const engine::Tween& PunchScaleTween() const { return _punchScaleTween; }

  // Private state for the dumps of a running game; read-only.
  static void VisitState(engine::FieldVisitor& v, TurnRedScaleUpAndDownAnim& c);

  const char* TypeName() const override { return "TurnRedScaleUpAndDownAnim"; }
  void Awake() override;
  void OnDisable() override;

 private:
  bool _animPlaying = false;
  engine::Tween _punchScaleTween;
  engine::Ref<engine::Transform> _transform;
  engine::Ref<engine::Text> _text;
};

}  // namespace game
