#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/ui/canvas.h"

namespace engine {

namespace {

// A canvas that is the root of its widget tree and covers the screen.
const Canvas* RootOverlayCanvas(const RectTransform& rt, bool hasParentRect) {
  if (hasParentRect) return nullptr;
  const Canvas* canvas = rt.GetComponent<Canvas>();
  if (!canvas || canvas->renderMode != Canvas::RenderMode::ScreenSpaceOverlay) return nullptr;
  return canvas;
}

struct Layout {
  Vector2 reference;  // where anchoredPosition is measured from, parent local units
  Vector2 size;       // own size in own local units
};

Layout Resolve(const RectTransform& rt, const Rect* parent) {
  if (!parent) return {Vector2(0.0f), rt.sizeDelta};
  const Vector2 pmin{parent->x, parent->y};
  const Vector2 psize{parent->width, parent->height};
  const Vector2 amin = pmin + rt.anchorMin * psize;
  const Vector2 amax = pmin + rt.anchorMax * psize;
  return {amin + (amax - amin) * rt.pivot, (amax - amin) + rt.sizeDelta};
}

}  // namespace

bool RectTransform::ParentRect(Rect& out) const {
  const Transform* p = transform().parent();
  if (!p) return false;
  const auto* prt = p->gameObject().GetComponent<RectTransform>();
  if (!prt) return false;
  out = prt->rect();
  return true;
}

Rect RectTransform::Sync() const {
  Rect parent;
  const bool hasParent = ParentRect(parent);
  Transform& t = transform();

  if (const Canvas* canvas = RootOverlayCanvas(*this, hasParent)) {
    // The canvas's pose follows the screen: its centre sits at the screen's
    // centre and one canvas unit is scaleFactor pixels.
    auto& self = const_cast<RectTransform&>(*this);
    const float s = canvas->scaleFactor();
    const Vector2 size = canvas->canvasSize();
    self.anchorMin = self.anchorMax = Vector2(0.0f);
    self.pivot = Vector2(0.5f);
    self.sizeDelta = size;
    t.SetRotation(math::kIdentity);
    const Vector3 parentScale = t.parent() ? t.parent()->lossyScale() : Vector3(1.0f);
    t.SetLocalScale({parentScale.x != 0 ? s / parentScale.x : s, parentScale.y != 0 ? s / parentScale.y : s,
                     parentScale.z != 0 ? s / parentScale.z : s});
    t.SetPosition({static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.5f, 0.0f});
    _anchoredPosition = {t.localPosition().x, t.localPosition().y};
    _appliedLocal = t.localPosition();
    _applied = true;
    return {-0.5f * size.x, -0.5f * size.y, size.x, size.y};
  }

  const Layout layout = Resolve(*this, hasParent ? &parent : nullptr);
  Vector3 local = t.localPosition();
  if (_applied && (local.x != _appliedLocal.x || local.y != _appliedLocal.y)) {
    // Moved through the Transform: that position is the new anchored position.
    _anchoredPosition = Vector2(local.x, local.y) - layout.reference;
  } else if (!_applied) {
    _anchoredPosition = Vector2(local.x, local.y) - layout.reference;
  }
  local.x = layout.reference.x + _anchoredPosition.x;
  local.y = layout.reference.y + _anchoredPosition.y;
  if (local != t.localPosition()) t.SetLocalPosition(local);
  _appliedLocal = local;
  _applied = true;
  return {-pivot.x * layout.size.x, -pivot.y * layout.size.y, layout.size.x, layout.size.y};
}

Vector2 RectTransform::anchoredPosition() const {
  Sync();
  return _anchoredPosition;
}

void RectTransform::SetAnchoredPosition(const Vector2& position) {
  Sync();
  Rect parent;
  const bool hasParent = ParentRect(parent);
  if (RootOverlayCanvas(*this, hasParent)) return;  // the screen places a root canvas
  _anchoredPosition = position;
  const Layout layout = Resolve(*this, hasParent ? &parent : nullptr);
  Transform& t = transform();
  Vector3 local = t.localPosition();
  local.x = layout.reference.x + position.x;
  local.y = layout.reference.y + position.y;
  t.SetLocalPosition(local);
  _appliedLocal = local;
  _applied = true;
}

Rect RectTransform::rect() const { return Sync(); }

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  const Rect r = Sync();
  const Transform& t = transform();
  corners[0] = t.TransformPoint({r.xMin(), r.yMin(), 0.0f});
  corners[1] = t.TransformPoint({r.xMin(), r.yMax(), 0.0f});
  corners[2] = t.TransformPoint({r.xMax(), r.yMax(), 0.0f});
  corners[3] = t.TransformPoint({r.xMax(), r.yMin(), 0.0f});
}

Rect RectTransform::GetScreenRect() const {
  Vector3 c[4];
  GetWorldCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y);
    y1 = std::max(y1, c[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ContainsScreenPoint(const Vector2& point) const {
  // Test in the widget's own plane so that a turned widget is hit where it is
  // drawn, not over its whole bounding box.
  const Rect r = Sync();
  // A widget shrunk to nothing (popping in from scale 0) is not drawn and
  // catches nothing; undoing its scale would smear it over the whole screen.
  const Vector3 scale = transform().lossyScale();
  if (std::fabs(scale.x) < 1e-6f || std::fabs(scale.y) < 1e-6f) return false;
  const Vector3 local = transform().InverseTransformPoint({point.x, point.y, transform().position().z});
  return local.x >= r.xMin() && local.x < r.xMax() && local.y >= r.yMin() && local.y < r.yMax();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  if (axis != 0 && axis != 1) return;
  Rect parent;
  const bool hasParent = ParentRect(parent);
  const float span =
      hasParent ? (anchorMax[axis] - anchorMin[axis]) * (axis == 0 ? parent.width : parent.height) : 0.0f;
  sizeDelta[axis] = size - span;
}

}  // namespace engine
