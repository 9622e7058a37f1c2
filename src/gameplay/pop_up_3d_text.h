#pragma once
// PopUp3DText: a pooled "+N" money text that punches, rises and fades, then
// goes back to its pool looking as it did when it was made.

#include <cstdint>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"
#include "pooling/pools.h"

namespace engine {
class Camera;
class FieldVisitor;
class SpriteRenderer;
class Text;
}  // namespace engine

namespace game {

class PopUp3DText : public engine::Behaviour {
 public:
  bool updateRotationEveryFrame = false;  // face the camera every frame, not only at the start
  float power = 5.0f;                     // punch strength on all three axes
  float punchScaleDuration = 0.5f;        // seconds of the punch
  int32_t vibrato = 0;                    // swings per second of the punch
  float elasticity = 0.5f;                // how far the punch swings back past the start, 0..1
  bool punchScale = false;                // whether the punch runs at all
  float height = 300.0f;                  // rise of the anchored position, in its units
  float riseDuration = 0.8f;              // seconds of the rise
  float riseDelay = 0.2f;                 // seconds before the rise starts
  engine::Ease raiseEase = engine::Ease::OutCubic;
  float fadeDuration = 0.5f;  // seconds of the fade
  float fadeDelay = 0.15f;    // seconds before the fade starts
  engine::Ease fadeEase = engine::Ease::InCubic;
  bool inCanvas = false;                                 // the text sits in a canvas under the pooled object
  Pools::Types poolType = Pools::Types::PopUpMoneyText;  // the pool to return to

  // Punches, then fades and rises on game time; the end of the fade returns the object.
  void RiseAndFade();
  // Turns the pop-up (or its canvas's parent) the way the camera looks.
  void CameraAlignment();
  // Resets the pop-up, deactivates it and gives it (or its parent) back to the pool.
  void BackToPool();
  // Stops every tween of the pop-up and restores its colour, place and scale.
  void ResetForPooling();

  bool RisingAndFading() const { return risingAndFading; }

  // Private state for the dumps of a running game; read-only.
  static void VisitState(engine::FieldVisitor& v, PopUp3DText& c);

  const char* TypeName() const override { return "PopUp3DText"; }
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void StartFade(uint32_t run);
  void StartRise(uint32_t run);
  engine::GameObject* Returned();

  engine::Ref<engine::Text> _thisText;
  engine::Ref<engine::Camera> _mainCam;
  engine::Color _initialColor = engine::Color::White();
  engine::Vector3 _initialAnchoredPosition{0.0f};
  engine::Vector3 _initialScale{1.0f};
  bool risingAndFading = false;
  engine::Tween riseTween;
  engine::Tween fadeTween;
  engine::Tween spriteFadeTween;
  engine::Tween _punchTween;
  engine::Ref<engine::SpriteRenderer> _spriteRenderer;
  engine::Color _spriteInitialColor = engine::Color::White();
  // Which animation a delayed start belongs to: one left over from an earlier
  // trip out of the pool must not start a fade or rise on the next one.
  uint32_t _run = 0;
  bool _reportedNoCamera = false;
};

}  // namespace game
