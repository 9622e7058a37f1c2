/*
 * Plays a pop-up text: an optional punch of its scale, a delayed rise and a delayed fade, after
 * which the object goes back to its pool. Awake records the look to restore, OnEnable starts a
 * run, and the end of the text's fade calls BackToPool, which resets, deactivates and despawns.
 * The counter _run ties delayed calls to the run that made them, and risingAndFading keeps
 * OnEnable from starting a run on top of another.
 */
#include "gameplay/pop_up_3d_text.h"

#include <exception>
#include <string>

#include "platform/camera/camera.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/rendering/sprite_renderer.h"
#include "platform/serialization/registry.h"
#include "platform/tween/tweens.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "pooling/pool_manager.h"

namespace game {

void PopUp3DText::Awake() {
  _thisText = GetComponent<engine::Text>();
  if (engine::Text* text = _thisText.get()) {
    // Colour, position and scale are recorded before any run animates them; ResetForPooling
    // restores exactly these values.
    _initialColor = text->color();
    if (engine::RectTransform* rect = text->rectTransform()) {
      const engine::Vector2 at = rect->anchoredPosition();
      _initialAnchoredPosition = engine::Vector3(at.x, at.y, 0.0f);
    }
    _initialScale = text->transform().localScale();
  } else {
    engine::Debug::LogError("PopUp3DText: no text on " + gameObject().name() + " to pop up", this);
  }
  _spriteRenderer = GetComponentInChildren<engine::SpriteRenderer>(true);
  if (engine::SpriteRenderer* sprite = _spriteRenderer.get()) _spriteInitialColor = sprite->color();
}

void PopUp3DText::OnEnable() {
  try {
    // Tried again on each enable while the reference is empty, so a camera that appears later is
    // picked up by the next run. The warning is given once per component.
    if (!_mainCam) _mainCam = engine::Camera::main();
    if (!_mainCam && !_reportedNoCamera) {
      _reportedNoCamera = true;
      engine::Debug::LogWarning("PopUp3DText: no main camera for " + gameObject().name() + " to face", this);
    }
    if (!risingAndFading) RiseAndFade();
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("exception caught : ") + e.what(), this);
  }
}

void PopUp3DText::Update() {
  // With the flag off, the text is turned to the camera once, at the start of each run.
  if (updateRotationEveryFrame) CameraAlignment();
}

void PopUp3DText::RiseAndFade() {
  risingAndFading = true;
  CameraAlignment();
  engine::Text* text = _thisText.get();
  if (!text) return;  // reported on creation
  if (punchScale) {
    _punchTween = engine::Tweens::PunchScale(text->transform(), engine::Vector3(power, power, power),
                                             punchScaleDuration, vibrato, elasticity);
  }
  // The delayed calls are not kept, so they cannot be cancelled; they carry a copy of the run
  // number instead. If run 4 is reset while a call is pending, _run becomes 5 and the call, still
  // holding 4, does nothing. Capturing by value is essential, since reading _run later would
  // always match.
  const uint32_t run = _run;
  engine::Tweens::DelayedCall(fadeDelay, [this, run] { StartFade(run); });
  engine::Tweens::DelayedCall(riseDelay, [this, run] { StartRise(run); });
}

void PopUp3DText::StartFade(uint32_t run) {
  engine::Text* text = _thisText.get();
  if (run != _run || !text) return;
  // The text's fade decides when the run ends, and a rise still going is cut off: with fadeDelay
  // 0.5 and fadeDuration 1 the run ends at 1.5 s, halfway through a rise with riseDelay 1 and
  // riseDuration 1. The sprite fades over the same time and needs no callback of its own.
  fadeTween = engine::Tweens::Fade(*text, 0.0f, fadeDuration).SetEase(fadeEase).OnComplete([this] { BackToPool(); });
  if (engine::SpriteRenderer* sprite = _spriteRenderer.get())
    spriteFadeTween = engine::Tweens::Fade(*sprite, 0.0f, fadeDuration).SetEase(fadeEase);
}

void PopUp3DText::StartRise(uint32_t run) {
  engine::Text* text = _thisText.get();
  if (run != _run || !text) return;
  engine::RectTransform* rect = text->rectTransform();
  if (!rect) {
    engine::Debug::LogError("PopUp3DText: no rect transform on " + gameObject().name() + " to rise", this);
    return;
  }
  // The target is relative to the current position; because the reset puts the text back, the
  // height does not add up from run to run.
  riseTween = engine::Tweens::AnchorPosY(*rect, rect->anchoredPosition().y + height, riseDuration).SetEase(raiseEase);
}

// Picks the object that is turned to the camera and handed to the pool: the parent for a text in a
// canvas, otherwise this object. Both uses go through here so that they agree.
engine::GameObject* PopUp3DText::Returned() {
  if (!inCanvas) return &gameObject();
  engine::Transform* parent = transform().parent();
  if (!parent) {
    engine::Debug::LogError("PopUp3DText: " + gameObject().name() + " is in a canvas but has no parent; it stands in",
                            this);
    return &gameObject();
  }
  return &parent->gameObject();
}

void PopUp3DText::CameraAlignment() {
  engine::Camera* cam = _mainCam.get();
  if (!cam) return;  // nothing to face in a scene without a camera
  // Copies the camera's rotation instead of aiming at its position, so the text stays parallel to
  // the view wherever it is on screen.
  Returned()->transform().SetRotation(cam->transform().rotation());
}

void PopUp3DText::BackToPool() {
  // The reset comes before the despawn so that the pool takes back an object that is ready for its
  // next run. Without a pool manager the object is still reset and left inactive.
  ResetForPooling();
  engine::GameObject* returned = Returned();
  gameObject().SetActive(false);
  if (!PoolManager::Instance) {
    engine::Debug::LogError("PopUp3DText: no PoolManager to take back " + returned->name(), this);
    return;
  }
  PoolManager::Instance->Despawn(poolType, returned);
}

void PopUp3DText::ResetForPooling() {
  risingAndFading = false;
  // Makes the delayed calls of the run that just ended stale, so a late one cannot start a tween
  // on the reused object.
  ++_run;
  if (fadeTween.IsActive()) fadeTween.Kill();
  if (spriteFadeTween.IsActive()) spriteFadeTween.Kill();
  if (riseTween.IsActive()) riseTween.Kill();
  // The punch would otherwise write its scale over the restored one.
  if (_punchTween.IsActive()) _punchTween.Kill();
  // Restored before the check for a text, so the sprite gets its colour back even when there is no
  // text.
  if (engine::SpriteRenderer* sprite = _spriteRenderer.get()) sprite->SetColor(_spriteInitialColor);
  engine::Text* text = _thisText.get();
  if (!text) return;
  text->SetColor(_initialColor);
  if (engine::RectTransform* rect = text->rectTransform())
    rect->SetAnchoredPosition(engine::Vector2(_initialAnchoredPosition.x, _initialAnchoredPosition.y));
  text->transform().SetLocalScale(_initialScale);
}

void PopUp3DText::VisitState(engine::FieldVisitor& v, PopUp3DText& c) {
  v.Field("risingAndFading", c.risingAndFading);
  v.Field("_initialColor", c._initialColor);
  v.Field("_initialAnchoredPosition", c._initialAnchoredPosition);
  v.Field("_initialScale", c._initialScale);
  // The tweens appear in the dump as whether they are running, and their empty setters ignore
  // anything written.
  v.Property<bool>(
      "riseTween", [&c] { return c.riseTween.IsActive(); }, [](bool) {});
  v.Property<bool>(
      "fadeTween", [&c] { return c.fadeTween.IsActive(); }, [](bool) {});
}

namespace {
// The four methods registered by name can be started from outside a normal run, which is why
// RiseAndFade and ResetForPooling keep the run state themselves.
const engine::ComponentRegistration<PopUp3DText> kRegisterPopUp3DText(
    "PopUp3DText",
    [](engine::FieldVisitor& v, PopUp3DText& c) {
      v.Field("updateRotationEveryFrame", c.updateRotationEveryFrame);
      v.Field("power", c.power);
      v.Field("punchScaleDuration", c.punchScaleDuration);
      v.Field("vibrato", c.vibrato);
      v.Field("elasticity", c.elasticity);
      v.Field("punchScale", c.punchScale);
      v.Field("height", c.height);
      v.Field("riseDuration", c.riseDuration);
      v.Field("riseDelay", c.riseDelay);
      v.Field("raiseEase", c.raiseEase);
      v.Field("fadeDuration", c.fadeDuration);
      v.Field("fadeDelay", c.fadeDelay);
      v.Field("fadeEase", c.fadeEase);
      v.Field("inCanvas", c.inCanvas);
      v.Field("poolType", c.poolType);
    },
    {{"RiseAndFade", &PopUp3DText::RiseAndFade},
     {"CameraAlignment", &PopUp3DText::CameraAlignment},
     {"BackToPool", &PopUp3DText::BackToPool},
     {"ResetForPooling", &PopUp3DText::ResetForPooling}},
    &PopUp3DText::VisitState);
}  // namespace

}  // namespace game
