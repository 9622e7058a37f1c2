/*
 * Looks up a widget's canvas and opacity afresh on each call and keeps no copy, so reparenting
 * shows at once; a disabled canvas is passed over for one further up.
 */
#include "platform/ui/graphic.h"

#include "platform/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const {
  for (const Transform* t = &transform(); t; t = t->parent()) {
    if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return c;
  }
  return nullptr;
}

float Graphic::drawnAlpha() const { return _color.a * CanvasGroup::GroupAlpha(gameObject()); }

}  // namespace engine
