/*
 * Events only record state in `_down`, and Feed turns it into one touch per pointer plus a mouse
 * for the engine. Entries are erased in Feed alone, so a released pointer stays until its Ended
 * touch is out. Positions are flipped and scaled as they arrive, so canvas height and scale must
 * be set before the events.
 */
#include "pointers.h"

#include <vector>

namespace page {

void Pointers::Press(long id, float x, float y) {
  Pointer& p = _down[id];
  p.at = p.last = Flip(x, y);
  p.began = true;
  p.released = false;
  if (id == kMouse) _mouse = p.at;
}

void Pointers::Move(long id, float x, float y) {
  if (id == kMouse) _mouse = Flip(x, y);
  if (auto it = _down.find(id); it != _down.end()) it->second.at = Flip(x, y);
}

void Pointers::Release(long id) {
  if (auto it = _down.find(id); it != _down.end()) it->second.released = true;
}

void Pointers::ReleaseAll() {
  for (auto& [id, p] : _down) p.released = true;
}

bool Pointers::Emit(int id, Pointer& p, std::vector<engine::Touch>& out) {
  engine::Touch t{id, p.at, p.at - p.last, engine::TouchPhase::Stationary};
  bool gone = false;
  // Tested before `released`, which stays set, so a quick tap gets its Ended on the next call.
  if (p.began) {
    t.phase = engine::TouchPhase::Began;
    t.deltaPosition = {0.0f, 0.0f};
    p.began = false;
  } else if (p.released) {
    t.phase = engine::TouchPhase::Ended;
    gone = true;
  } else if (t.deltaPosition != engine::Vector2(0.0f)) {
    t.phase = engine::TouchPhase::Moved;
  }
  // Movement is measured between feeds: x going 10, 12, 15 gives one delta of 5.
  p.last = p.at;
  out.push_back(t);
  return gone;
}

void Pointers::Feed(engine::InputState& input) {
  std::vector<engine::Touch> touches;
  // Stands when no pointer is down.
  engine::Vector2 at = _mouse;
  bool held = false, led = false;
  int id = 0;
  for (auto it = _down.begin(); it != _down.end();) {
    const bool gone = Emit(id++, it->second, touches);
    // The first pointer down is the mouse the game reads.
    if (!led) {
      led = true;
      at = touches.back().position;
      held = touches.back().phase != engine::TouchPhase::Ended;
    }
    it = gone ? _down.erase(it) : std::next(it);
  }
  input.SetMousePosition(at);
  input.SetMouseButton(0, held);
  input.SetTouches(std::move(touches));
}

}  // namespace page
