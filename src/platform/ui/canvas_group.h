#pragma once
// CanvasGroup: fades and locks a whole branch of widgets at once (a button that
// cannot be afforded is dimmed and stops taking clicks).

#include "platform/component.h"
#include "platform/math.h"

namespace engine {

class GameObject;

class CanvasGroup final : public Behaviour {
 public:
  const char* TypeName() const override { return "CanvasGroup"; }

  // Whether buttons in the branch take clicks.
  bool interactable = true;
  // Whether widgets in the branch catch pointer hits at all.
  bool blocksRaycasts = true;
  // Stop here: groups above this one do not apply to the branch.
  bool ignoreParentGroups = false;

  // Opacity of the branch, 0..1.
  float alpha() const { return _alpha; }
  void SetAlpha(float value) { _alpha = math::Clamp01(value); }

  // Product of the alphas of the enabled groups on `object` and above.
  static float GroupAlpha(const GameObject& object);
  // False when an enabled group on `object` or above is not interactable.
  static bool AllowsInteraction(const GameObject& object);
  // False when an enabled group on `object` or above does not block raycasts.
  static bool AllowsRaycasts(const GameObject& object);

 private:
  float _alpha = 1.0f;
};

}  // namespace engine
