#pragma once
// TweenAnimation: a tween that a level designer sets up on an object in the
// scene file instead of in code: what it animates, to where, how long, with
// which ease and loops. It plays on its own on the first frame (autoPlay), and
// Restart() plays it again from the pose the object had when it was created,
// which is what pooled objects need each time they come back.

#include <cstdint>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/tween/animation_curve.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace engine {

class TweenAnimation final : public Behaviour {
 public:
  // What the animation drives.
  enum class Type {
    None = 0,
    Move = 1,         // world position, to endValue
    LocalMove = 2,    // local position, to endValue
    LocalRotate = 3,  // local rotation, to endValue in Euler degrees, the shortest way
    Scale = 4,        // local scale, to endValue
    PunchScale = 5,   // a punch of the local scale by endValue (vibrato, elasticity)
    Fade = 6,         // alpha of the object's canvas group, image, text or sprite, to endValue.x
    Color = 7,        // colour of the object's image, text or sprite, to endColor
    AnchorPos = 8,    // anchored position of the object's rect transform, to (endValue.x, endValue.y)
  };

  const char* TypeName() const override { return "TweenAnimation"; }

  Type animationType = Type::Scale;
  Vector3 endValue{1.0f, 1.0f, 1.0f};  // world units, degrees, scale or alpha, by type
  engine::Color endColor = engine::Color::White();
  bool isRelative = false;  // endValue is added to the start value
  bool isFrom = false;      // runs from the end value back to the start value
  float duration = 1.0f;    // seconds
  float delay = 0.0f;       // seconds before it starts
  Ease ease = Ease::OutQuad;
  bool useEaseCurve = false;  // ease with easeCurve instead of ease
  AnimationCurve easeCurve;
  int32_t loops = 1;  // -1 loops forever
  LoopType loopType = LoopType::Restart;
  bool ignoreTimeScale = false;  // runs on real time
  bool autoPlay = true;          // plays on the first frame
  int32_t vibrato = 10;          // punch: swings per second
  float elasticity = 1.0f;       // punch: 0..1, how far a swing goes back past the start

  // Plays the animation: resumes it when paused, starts it when it is not running.
  void Play();
  // Puts the object back to its pose from creation and plays from the beginning.
  void Restart();
  // Stops where it stands / jumps to the end.
  void Kill();
  void Complete();
  // The running tween (inert when none runs).
  Tween tween() const { return _tween; }

  void Awake() override;
  void Start() override;
  void OnDisable() override;

 private:
  void RecordStart();
  void RestoreStart();
  Tween Create();

  Tween _tween;
  bool _recorded = false;
  Vector3 _startPosition{0.0f};
  Vector3 _startLocalPosition{0.0f};
  Quaternion _startLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vector3 _startLocalScale{1.0f};
  engine::Color _startColor = engine::Color::White();
  float _startAlpha = 1.0f;
  Vector2 _startAnchoredPosition{0.0f};
};

}  // namespace engine
