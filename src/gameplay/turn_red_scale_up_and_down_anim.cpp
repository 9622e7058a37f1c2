#include "gameplay/turn_red_scale_up_and_down_anim.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/rendering/material.h"
#include "platform/serialization/registry.h"
#include "platform/tween/tweens.h"
#include "platform/ui/text.h"

namespace game {

void TurnRedScaleUpAndDownAnim::Awake() {
  _punchScaleTween = engine::Tween();
  _transform = &transform();
  _text = gameObject().GetComponent<engine::Text>();
}

void TurnRedScaleUpAndDownAnim::OnDisable() { StopAnimation(); }

void TurnRedScaleUpAndDownAnim::StartAnimation() {
  if (_animPlaying) return;
  _animPlaying = true;
  engine::Transform* target = _transform.get();
  if (!target) return;
  // The scale is set outright, not multiplied into the current one: with the default 1.1 it
  // becomes (1.1, 1.1, 1.1) whatever it was before.
  target->SetLocalScale(engine::Vector3(1.0f, 1.0f, 1.0f) * defaultScaleUp);
  if (engine::Text* text = _text.get()) {
    text->SetColor(newColor);
    text->fontSharedMaterial = newTextMaterial;
  } else {
    // A missing text costs only the colour and material; the scale change and the punch still
    // happen.
    engine::Debug::LogError("TurnRedScaleUpAndDownAnim: no text on " + gameObject().name() + " to turn red", this);
  }
  _punchScaleTween = engine::Tweens::PunchScale(*target, engine::Vector3(1.0f, 1.0f, 1.0f) * lastScaleUp,
                                                punchScaleDuration, punchVibrato, 0.0f)
                         .SetEase(animationEase)
                         .SetLoops(-1);
}

void TurnRedScaleUpAndDownAnim::StopAnimation() {
  // The check lets a stop arrive with no punch running, for example when the object is disabled
  // before any start.
  if (_punchScaleTween.IsActive()) _punchScaleTween.Kill();
}

void TurnRedScaleUpAndDownAnim::VisitState(engine::FieldVisitor& v, TurnRedScaleUpAndDownAnim& c) {
  v.Field("_animPlaying", c._animPlaying);
  v.Property<bool>(
      "_punchScaleTween", [&c] { return c._punchScaleTween.IsActive(); }, [](bool) {});
}

namespace {
const engine::ComponentRegistration<TurnRedScaleUpAndDownAnim> kRegisterTurnRedScaleUpAndDownAnim(
    "TurnRedScaleUpAndDownAnim",
    [](engine::FieldVisitor& v, TurnRedScaleUpAndDownAnim& c) {
      v.Field("defaultScaleUp", c.defaultScaleUp);
      v.Field("lastScaleUp", c.lastScaleUp);
      v.Field("punchScaleDuration", c.punchScaleDuration);
      v.Field("punchVibrato", c.punchVibrato);
      v.Field("newColor", c.newColor);
      v.Field("animationEase", c.animationEase);
      v.Field("newTextMaterial", c.newTextMaterial);
    },
    {{"StartAnimation", &TurnRedScaleUpAndDownAnim::StartAnimation},
     {"StopAnimation", &TurnRedScaleUpAndDownAnim::StopAnimation}},
    &TurnRedScaleUpAndDownAnim::VisitState);
}  // namespace

}  // namespace game
