/*
 * Makes the image opaque as the scene starts, tweens its alpha down to 0 and then switches the
 * whole object off.
 */
#include "ui/screen_fade.h"

#include "platform/game_object.h"
#include "platform/serialization/registry.h"
#include "platform/tween/tweens.h"

namespace game {

void ScreenFade::Start() {
  engine::Image* image = gameObject().GetComponent<engine::Image>();
  // With no image, or no time to fade it in, the object is switched off at once, so it cannot stay
  // as a cover over the scene.
  if (!image || duration <= 0.0f) {
    gameObject().SetActive(false);
    return;
  }
  engine::Color black = image->color();
  black.a = 1.0f;
  image->SetColor(black);
  engine::Tweens::Fade(*image, 0.0f, duration).SetIgnoreTimeScale().SetOwner(*this).OnComplete([this] {
    gameObject().SetActive(false);
  });
}

namespace {
const engine::ComponentRegistration<ScreenFade> kRegisterScreenFade("ScreenFade",
                                                                    [](engine::FieldVisitor& v, ScreenFade& c) {
                                                                      v.Field("duration", c.duration);
                                                                    });
}  // namespace

}  // namespace game
