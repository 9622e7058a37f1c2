/*
 * Shows a hint object while the saved level counter matches its own, and takes it away once play
 * has begun. Awake decides whether the object stays active. While enabled it listens for
 * StartGame, which starts a delayed call and then a fade, and the end of that chain deactivates
 * the object.
 */
#include "ui/level_hint.h"

#include "core/event_manager.h"
#include "core/game_events.h"
#include "persistence/save_manager.h"
#include "platform/game_object.h"
#include "platform/serialization/registry.h"
#include "platform/tween/tweens.h"

namespace game {

void LevelHint::Awake() {
  _text = gameObject().GetComponent<engine::Text>();
  // Without a saved game there is no progress to tell a first level by.
  const SaveManager* save = SaveManager::Instance.get();
  // With levelCounter at 1, a saved counter of 2 hides the hint, and so does a missing save
  // manager.
  if (!save || save->GetLevelCounter() != levelCounter) gameObject().SetActive(false);
}

void LevelHint::OnEnable() { EventManager::Get<StartGame>().AddListener<&LevelHint::RoundStarted>(this); }

void LevelHint::OnDisable() { EventManager::Get<StartGame>().RemoveListener<&LevelHint::RoundStarted>(this); }

void LevelHint::RoundStarted() {
  // By default the wait is 4 seconds and the fade 0.5, so the object goes inactive about 4.5
  // seconds after StartGame.
  engine::Tweens::DelayedCall(hideAfterSeconds, [this] {
    engine::Text* text = _text.get();
    // No text to fade, or a fade time of zero or less, hides the object at once.
    if (!text || fadeSeconds <= 0.0f) {
      gameObject().SetActive(false);
      return;
    }
    engine::Tweens::Fade(*text, 0.0f, fadeSeconds).SetOwner(*this).OnComplete([this] {
      gameObject().SetActive(false);
    });
  }).SetOwner(*this);
}

namespace {
const engine::ComponentRegistration<LevelHint> kRegisterLevelHint("LevelHint",
                                                                  [](engine::FieldVisitor& v, LevelHint& c) {
                                                                    v.Field("levelCounter", c.levelCounter);
                                                                    v.Field("hideAfterSeconds", c.hideAfterSeconds);
                                                                    v.Field("fadeSeconds", c.fadeSeconds);
                                                                  });
}  // namespace

}  // namespace game
