#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/ui/rect_transform.h"

namespace engine {

float Canvas::scaleFactor() const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return constantScaleFactor > 0.0f ? constantScaleFactor : 1.0f;
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || w <= 0.0f || h <= 0.0f) return 1.0f;
  // Blend in log space so that a screen twice as wide and half as high as the
  // reference keeps the scale at 1 with an even match.
  const float logW = std::log2(w / referenceResolution.x);
  const float logH = std::log2(h / referenceResolution.y);
  const float match = math::Clamp01(matchWidthOrHeight);
  return std::exp2(logW + (logH - logW) * match);
}

Vector2 Canvas::canvasSize() const {
  if (renderMode == RenderMode::WorldSpace) {
    if (auto* rt = GetComponent<RectTransform>()) return rt->sizeDelta;
    return Vector2(0.0f);
  }
  const float s = scaleFactor();
  return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::ForceUpdateCanvases() {
  for (RectTransform* rt : FindObjectsOfType<RectTransform>(true)) rt->rect();
}

}  // namespace engine
