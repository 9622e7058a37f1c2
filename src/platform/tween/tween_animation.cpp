/*
 * Turns settings from a scene file into one running tween on the object's own transform, graphic,
 * sprite or canvas group. The registrations expose the fields and four operations by name. Awake
 * records the starting pose, and Start plays if autoPlay is set. Play and Restart both build the
 * tween in Create, which reads the object's present state, so Restart must put the recorded pose
 * back first. Only the handle in _tween is kept; the TweenManager does the stepping, and a handle
 * whose tween has ended simply does nothing.
 */
#include "platform/tween/tween_animation.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/rendering/sprite_renderer.h"
#include "platform/serialization/registry.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace engine {

namespace {

const EnumRegistration<LoopType> kRegisterLoopType("LoopType", {{"Restart", 0}, {"Yoyo", 1}});
// The numbers repeat the enum values in the header, so a new type needs an entry here as well as a
// case in Create and RestoreStart.
const EnumRegistration<TweenAnimation::Type> kRegisterType("TweenAnimation.Type", {{"None", 0},
                                                                                   {"Move", 1},
                                                                                   {"LocalMove", 2},
                                                                                   {"LocalRotate", 3},
                                                                                   {"Scale", 4},
                                                                                   {"PunchScale", 5},
                                                                                   {"Fade", 6},
                                                                                   {"Color", 7},
                                                                                   {"AnchorPos", 8}});

const ComponentRegistration<TweenAnimation> kRegisterTweenAnimation(
    "TweenAnimation",
    [](FieldVisitor& v, TweenAnimation& c) {
      v.Field("animationType", c.animationType);
      v.Field("endValue", c.endValue);
      v.Field("endColor", c.endColor);
      v.Field("isRelative", c.isRelative);
      v.Field("isFrom", c.isFrom);
      v.Field("duration", c.duration);
      v.Field("delay", c.delay);
      v.Field("ease", c.ease);
      v.Field("useEaseCurve", c.useEaseCurve);
      v.Field("easeCurve", c.easeCurve);
      v.Field("loops", c.loops);
      v.Field("loopType", c.loopType);
      v.Field("ignoreTimeScale", c.ignoreTimeScale);
      v.Field("autoPlay", c.autoPlay);
      v.Field("vibrato", c.vibrato, Range{0, 100});  // swings per second
      v.Field("elasticity", c.elasticity);
    },
    {{"Play", &TweenAnimation::Play},
     {"Restart", &TweenAnimation::Restart},
     {"Kill", &TweenAnimation::Kill},
     {"Complete", &TweenAnimation::Complete}});

Color WithAlpha(Color c, float a) {
  c.a = a;
  return c;
}

}  // namespace

// Recorded here so that the pose is known before Start can set the object moving.
void TweenAnimation::Awake() { RecordStart(); }

void TweenAnimation::Start() {
  if (autoPlay) Play();
}

// Ends the tween without completing it, so the object stays where it stands. A later Play makes a
// new tween from there, while Restart goes back to the recorded pose.
void TweenAnimation::OnDisable() { _tween.Kill(); }

void TweenAnimation::RecordStart() {
  Transform& t = transform();
  _startPosition = t.position();
  _startLocalPosition = t.localPosition();
  _startLocalRotation = t.localRotation();
  _startLocalScale = t.localScale();
  if (auto* group = GetComponent<CanvasGroup>()) _startAlpha = group->alpha();
  if (auto* graphic = GetComponent<Graphic>()) {
    _startColor = graphic->color();
    // With a canvas group present Fade drives the group, so the graphic's own alpha must not
    // replace the group's.
    if (!GetComponent<CanvasGroup>()) _startAlpha = _startColor.a;
  } else if (auto* sprite = GetComponent<SpriteRenderer>()) {
    _startColor = sprite->color();
    _startAlpha = _startColor.a;
  }
  if (auto* rect = GetComponent<RectTransform>()) _startAnchoredPosition = rect->anchoredPosition();
  _recorded = true;
}

void TweenAnimation::RestoreStart() {
  // Without a recorded pose the members still hold their defaults, and restoring would move the
  // object to the origin or reset its scale to 1.
  if (!_recorded) return;
  Transform& t = transform();
  // Only what this type animates is put back; a pooled object that fades keeps the position it was
  // just given.
  switch (animationType) {
    case Type::Move: t.SetPosition(_startPosition); break;
    case Type::LocalMove: t.SetLocalPosition(_startLocalPosition); break;
    case Type::LocalRotate: t.SetLocalRotation(_startLocalRotation); break;
    case Type::Scale:
    case Type::PunchScale: t.SetLocalScale(_startLocalScale); break;
    // Graphics and sprites keep their present red, green and blue; only alpha returns.
    case Type::Fade:
      if (auto* group = GetComponent<CanvasGroup>())
        group->SetAlpha(_startAlpha);
      else if (auto* graphic = GetComponent<Graphic>())
        graphic->SetColor(WithAlpha(graphic->color(), _startAlpha));
      else if (auto* sprite = GetComponent<SpriteRenderer>())
        sprite->SetColor(WithAlpha(sprite->color(), _startAlpha));
      break;
    case Type::Color:
      if (auto* graphic = GetComponent<Graphic>())
        graphic->SetColor(_startColor);
      else if (auto* sprite = GetComponent<SpriteRenderer>())
        sprite->SetColor(_startColor);
      break;
    case Type::AnchorPos:
      if (auto* rect = GetComponent<RectTransform>()) rect->SetAnchoredPosition(_startAnchoredPosition);
      break;
    case Type::None: break;
  }
}

// Builds a tween that has not yet stepped, or returns an inert handle if there is nothing to
// animate. For Move at x = 2 with a relative endValue of 5, the end is 7; isFrom then runs from 7
// to 2. From only stores the start in the slot, so the object does not jump to 7 until the first
// step after the delay.
Tween TweenAnimation::Create() {
  Transform& t = transform();
  // The end for a relative animation is the start plus endValue; a "from"
  // animation swaps the two ends.
  auto endOf = [&](const Vector3& start) { return isRelative ? start + endValue : endValue; };
  Tween tw;
  switch (animationType) {
    case Type::Move: {
      const Vector3 start = t.position(), end = endOf(start);
      tw = isFrom ? Tweens::Move(t, start, duration).From(end) : Tweens::Move(t, end, duration);
      break;
    }
    case Type::LocalMove: {
      const Vector3 start = t.localPosition(), end = endOf(start);
      tw = isFrom ? Tweens::LocalMove(t, start, duration).From(end) : Tweens::LocalMove(t, end, duration);
      break;
    }
    case Type::LocalRotate: {
      const Quaternion start = t.localRotation();
      // Multiplying on the right turns about the object's own axes. Startup later picks the
      // shorter way: 270 degrees about y from no rotation runs as 90 the other way.
      const Quaternion end = isRelative ? start * math::Euler(endValue) : math::Euler(endValue);
      tw = isFrom ? Tweens::LocalRotate(t, start, duration).From(end) : Tweens::LocalRotate(t, end, duration);
      break;
    }
    case Type::Scale: {
      const Vector3 start = t.localScale(), end = endOf(start);
      tw = isFrom ? Tweens::Scale(t, start, duration).From(end) : Tweens::Scale(t, end, duration);
      break;
    }
    // Here endValue is the size of the punch and the scale comes home at the end, so isRelative
    // and isFrom play no part. A vibrato of 10 over 0.5 seconds gives 10 half swings.
    case Type::PunchScale: tw = Tweens::PunchScale(t, endValue, duration, vibrato, elasticity); break;
    case Type::Fade: {
      const float end = isRelative ? _startAlpha + endValue.x : endValue.x;
      if (auto* group = GetComponent<CanvasGroup>()) {
        tw = isFrom ? Tweens::Fade(*group, group->alpha(), duration).From(end) : Tweens::Fade(*group, end, duration);
      } else if (auto* graphic = GetComponent<Graphic>()) {
        tw = isFrom ? Tweens::Fade(*graphic, graphic->color().a, duration).From(end)
                    : Tweens::Fade(*graphic, end, duration);
      } else if (auto* sprite = GetComponent<SpriteRenderer>()) {
        tw = isFrom ? Tweens::Fade(*sprite, sprite->color().a, duration).From(end)
                    : Tweens::Fade(*sprite, end, duration);
      }
      break;
    }
    // endColor is taken as it is; isRelative is not read for colours.
    case Type::Color: {
      if (auto* graphic = GetComponent<Graphic>()) {
        tw = isFrom ? Tweens::ToColor(*graphic, graphic->color(), duration).From(endColor)
                    : Tweens::ToColor(*graphic, endColor, duration);
      } else if (auto* sprite = GetComponent<SpriteRenderer>()) {
        tw = isFrom ? Tweens::ToColor(*sprite, sprite->color(), duration).From(endColor)
                    : Tweens::ToColor(*sprite, endColor, duration);
      }
      break;
    }
    case Type::AnchorPos:
      if (auto* rect = GetComponent<RectTransform>()) {
        const Vector2 start = rect->anchoredPosition();
        const Vector2 end = isRelative ? start + Vector2(endValue) : Vector2(endValue);
        tw = isFrom ? Tweens::AnchorPos(*rect, start, duration).From(end) : Tweens::AnchorPos(*rect, end, duration);
      }
      break;
    // Returns before the warning below, since None is a valid choice.
    case Type::None: return Tween();
  }
  // tw is still default-made when the component this type needs was not found.
  if (!tw.IsActive()) {
    Debug::LogWarning("TweenAnimation: nothing on " + gameObject().name() + " to animate for this type", this);
    return tw;
  }
  if (useEaseCurve)
    tw.SetEase(easeCurve);
  else
    tw.SetEase(ease);
  // The tween has not started, so SetDelay is still accepted. SetLoops turns a count of 0 or below
  // -1 into 1.
  tw.SetDelay(delay).SetLoops(loops, loopType).SetIgnoreTimeScale(ignoreTimeScale);
  return tw;
}

void TweenAnimation::Play() {
  // Resuming instead of creating keeps two tweens from driving the same value. Once the tween has
  // ended, a new one starts from the present state: a relative Move by 5 that went from 2 to 7
  // next goes to 12.
  if (_tween.IsActive()) {
    _tween.Play();
    return;
  }
  _tween = Create();
}

void TweenAnimation::Restart() {
  // The old tween must end before _tween is overwritten, or it would run on beside the new one
  // with no handle here to stop it. The pose is restored before Create reads it.
  _tween.Kill();
  RestoreStart();
  _tween = Create();
}

void TweenAnimation::Kill() { _tween.Kill(); }

// With loops at -1 this lands on the end of the current loop.
void TweenAnimation::Complete() { _tween.Complete(); }

}  // namespace engine
