/*
 * Turns each frame's touches, or the mouse when no touch is active, into press, drag, release and
 * click calls on handler components. AfterUpdate reads the input and drives Press, Move and
 * Release, which share one record per held pointer in _pointers. Press fills that record with the
 * objects found under the pointer, and the later steps work from it. A hit test picks the topmost
 * graphic, then a walk up its parents finds the object that handles the event.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace engine {

namespace {

const SystemRegistration<EventSystem> kRegister(50);

// The nearest object from `from` upwards with an enabled handler of type I.
template <class I>
GameObject* FindHandler(GameObject* from) {
  // A disabled handler is passed over and the walk goes on to the parents, so a label inside a
  // button leads to the button. A null start gives null.
  for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
    for (const auto& c : t->gameObject().components()) {
      if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) return &t->gameObject();
    }
  }
  return nullptr;
}

// Calls every enabled handler of type I on `target`, in component order.
template <class I, class Fn>
void Execute(GameObject* target, Fn&& fn) {
  if (!target) return;
  // Handlers are gathered before the first call because a call may change the component list being
  // walked. Each is checked again just before its turn, so one that an earlier handler disabled is
  // skipped.
  std::vector<Ref<Component>> handlers;
  for (const auto& c : target->components())
    if (dynamic_cast<I*>(c.get())) handlers.emplace_back(c.get());
  for (auto& ref : handlers) {
    Component* c = ref.get();
    if (c && c->isActiveAndEnabled()) fn(*dynamic_cast<I*>(c));
  }
}

}  // namespace

EventSystem& EventSystem::current() { return Engine::Get().System<EventSystem>(); }

namespace {
// Whether the pointer at `screenPoint` hits `g`, with the sorting order of its canvas.
bool Hits(const Graphic& g, const Vector2& screenPoint, int& order) {
  if (!g.enabled() || !g.raycastTarget) return false;
  const Canvas* canvas = g.canvas();
  // Only under an overlay canvas are world positions screen pixels, so widgets of a world canvas
  // are never hit.
  if (!canvas || canvas->renderMode != Canvas::RenderMode::ScreenSpaceOverlay) return false;
  if (!CanvasGroup::AllowsRaycasts(g.gameObject())) return false;
  const RectTransform* rt = g.rectTransform();
  if (!rt || !rt->ContainsScreenPoint(screenPoint)) return false;
  order = canvas->sortingOrder;
  return true;
}
}  // namespace

std::vector<Graphic*> EventSystem::RaycastAll(const Vector2& screenPoint) const {
  struct Hit {
    Graphic* graphic;
    int order;
    size_t index;
  };
  std::vector<Hit> hits;
  FindObjectsOfType(_graphics);
  for (size_t i = 0; i < _graphics.size(); ++i) {
    int order = 0;
    if (Hits(*_graphics[i], screenPoint, order)) hits.push_back({_graphics[i], order, i});
  }
  // Later in the hierarchy draws later, so it is on top.
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    // Orders 0, 5, 0 at indices 0, 1, 2 come out as indices 1, 2, 0. The index settles ties
    // because std::sort does not keep equal items in place.
    if (a.order != b.order) return a.order > b.order;
    return a.index > b.index;
  });
  std::vector<Graphic*> out;
  out.reserve(hits.size());
  for (const Hit& h : hits) out.push_back(h.graphic);
  return out;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  Vector2 position;
  if (pointerId < 0) {
    position = Engine::Get().input().mousePosition();
  } else {
    const auto& touches = Engine::Get().input().touches();
    auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == pointerId; });
    if (it == touches.end()) return false;
    position = it->position;
  }
  return TopHit(position) != nullptr;
}

GameObject* EventSystem::TopHit(const Vector2& position) const {
  // RaycastAll's first hit, found without a list: asked every frame a finger is down.
  FindObjectsOfType(_graphics);
  Graphic* top = nullptr;
  int topOrder = 0;
  for (Graphic* g : _graphics) {
    int order = 0;
    // On equal orders the later graphic wins, as in RaycastAll. The test for no top yet lets a
    // first hit with a negative order count, although topOrder starts at 0.
    if (Hits(*g, position, order) && (!top || order >= topOrder)) {
      top = g;
      topOrder = order;
    }
  }
  return top ? &top->gameObject() : nullptr;
}

EventSystem::Pointer* EventSystem::Find(int id) {
  for (auto& p : _pointers)
    if (p.id == id) return &p;
  return nullptr;
}

PointerEventData EventSystem::Data(const Pointer& p) const {
  PointerEventData d;
  d.pointerId = p.id;
  d.position = p.position;
  d.pressPosition = p.pressPosition;
  d.pointerPress = p.press.get();
  return d;
}

void EventSystem::Press(int id, const Vector2& position) {
  // A second press with the same id first ends the old one without a click, so an id occurs at
  // most once in _pointers.
  if (Pointer* old = Find(id)) Release(id, old->position, false);
  Pointer p;
  p.id = id;
  p.position = p.pressPosition = position;
  p.seen = true;
  GameObject* top = TopHit(position);
  p.hit = top;
  GameObject* down = FindHandler<IPointerDownHandler>(top);
  p.click = FindHandler<IPointerClickHandler>(top);
  p.drag = FindHandler<IDragHandler>(top);
  // Without a down handler, the click handler counts as the object that took the press.
  p.press = down ? down : p.click.get();
  _pointers.push_back(p);
  PointerEventData d = Data(p);
  d.pointerCurrentRaycast = top;
  Execute<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
}

void EventSystem::Move(int id, const Vector2& position) {
  Pointer* p = Find(id);
  if (!p) return;
  p->seen = true;
  const Vector2 delta = position - p->position;
  p->position = position;
  // The pointer is already marked as seen here, so a finger at rest is not taken for a lost one.
  // Drags go to the handler found at the press, even once the finger has left it.
  if (delta == Vector2(0.0f) || !p->drag) return;
  PointerEventData d = Data(*p);
  d.delta = delta;
  Execute<IDragHandler>(p->drag.get(), [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::Release(int id, Vector2 position, bool mayClick) {
  auto it = std::find_if(_pointers.begin(), _pointers.end(), [&](const Pointer& p) { return p.id == id; });
  if (it == _pointers.end()) return;
  // The record is copied and erased before any handler runs, so the rest of the release does not
  // depend on the list.
  Pointer p = *it;
  _pointers.erase(it);
  p.position = position;
  PointerEventData d = Data(p);
  GameObject* top = mayClick ? TopHit(position) : nullptr;
  d.pointerCurrentRaycast = top;
  // The up event starts from the widget hit at the press, not the one now under the finger, and is
  // sent even when no click may follow.
  Execute<IPointerUpHandler>(FindHandler<IPointerUpHandler>(p.hit.get()),
                             [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  if (!mayClick || !p.click) return;
  // Sliding from a button's label to its icon still clicks, since both lead to the same handler;
  // ending on another handler does not.
  if (FindHandler<IPointerClickHandler>(top) != p.click.get()) return;
  Execute<IPointerClickHandler>(p.click.get(), [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
}

void EventSystem::AfterUpdate() {
  const InputState& in = Engine::Get().input();
  for (auto& p : _pointers) p.seen = false;

  const auto& touches = in.touches();
  for (const Touch& t : touches) {
    switch (t.phase) {
      case TouchPhase::Began: Press(t.fingerId, t.position); break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        if (Find(t.fingerId)) {
          Move(t.fingerId, t.position);
        } else {
          // A finger we never saw go down (the scene started mid-touch) presses now.
          Press(t.fingerId, t.position);
        }
        break;
      case TouchPhase::Ended:
        if (Pointer* p = Find(t.fingerId)) p->seen = true;
        Release(t.fingerId, t.position, true);
        break;
      case TouchPhase::Canceled: Release(t.fingerId, t.position, false); break;
    }
  }

  // A touch pointer still held counts even when no touches are reported, so the mouse stays unread
  // in the frame where a finger vanishes.
  const bool anyTouchPointer =
      !touches.empty() || std::any_of(_pointers.begin(), _pointers.end(), [](const Pointer& p) { return p.id >= 0; });
  if (!anyTouchPointer) {
    const Vector2 mouse = in.mousePosition();
    if (in.GetMouseButtonDown(0)) {
      Press(-1, mouse);
    } else if (in.GetMouseButton(0)) {
      // Unlike a touch, a held mouse button without a recorded press does not start one.
      if (Find(-1)) Move(-1, mouse);
    } else if (in.GetMouseButtonUp(0)) {
      if (Pointer* p = Find(-1)) p->seen = true;
      Release(-1, mouse, true);
    }
    if (Pointer* p = Find(-1)) p->seen = true;
  } else if (Find(-1)) {
    // A touch arriving during a mouse press ends that press without a click.
    Release(-1, Find(-1)->position, false);
  }

  // Fingers that vanished without an end (a driver reset) lose their press.
  std::vector<int> lost;
  // Ids are collected first because Release erases from _pointers, which would break a loop over
  // it.
  for (const auto& p : _pointers)
    if (!p.seen) lost.push_back(p.id);
  for (int id : lost) Release(id, Find(id)->position, false);
}

}  // namespace engine
