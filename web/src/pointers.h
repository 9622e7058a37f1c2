#pragma once
// The page's fingers and mouse as the engine's touches, in CSS pixels with y
// up. As on the desktop, the left button is a finger, the first finger down
// moves the mouse, and a press and release inside one frame still read as a
// tap: Began in that frame, Ended in the next.

#include <map>

#include "platform/input.h"

namespace page {

class Pointers {
 public:
  // A pointer event at (x, y) CSS pixels from the canvas's top left; `id` is
  // the browser's touch identifier, or kMouse.
  void Press(long id, float x, float y);
  void Move(long id, float x, float y);
  void Release(long id);
  // Every pointer up, as when the page loses the focus mid-drag.
  void ReleaseAll();
  void SetCanvasHeight(float height) { _height = height; }
  // Engine pixels per CSS pixel (1 unless the engine's screen is fixed, as
  // while a play is recorded).
  void SetScale(const engine::Vector2& scale) { _scale = scale; }

  // Hands this frame's pointer state to the engine.
  void Feed(engine::InputState& input);

  static constexpr long kMouse = -1;

 private:
  struct Pointer {
    engine::Vector2 at{0.0f}, last{0.0f};
    bool began = false, released = false;
  };
  engine::Vector2 Flip(float x, float y) const { return engine::Vector2(x, _height - y) * _scale; }
  // Adds `p`'s touch for the frame; false when it is gone after it.
  static bool Emit(int id, Pointer& p, std::vector<engine::Touch>& out);

  std::map<long, Pointer> _down;  // the mouse first: kMouse sorts lowest
  engine::Vector2 _mouse{0.0f};
  float _height = 0.0f;
  engine::Vector2 _scale{1.0f, 1.0f};
};

}  // namespace page
