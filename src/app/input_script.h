#pragma once
// The input script of a headless run: timed inputs, one a line,
//
//   # the shark turns left, then the start panel's button is pressed
//   30  down 540 960
//   31  move 400 960      # a drag to the left
//   40  up
//   45  click Canvas/StartButton
//   50  call Shark MoveForward Boost
//
// Frames count from 1, as Time::frameCount does, and never go backwards, so
// that the file reads as the run goes; several lines may share a frame and
// take effect in their order.

#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"
#include "platform/math.h"

namespace app {

enum class ScriptAction { Down, Move, Up, Tap, KeyDown, KeyUp, Joystick, Click, Call };

struct ScriptLine {
  int frame = 1;
  ScriptAction action = ScriptAction::Up;
  engine::Vector2 point{0.0f};  // pixels (y up) for the pointer; a direction for the joystick
  engine::KeyCode key = engine::KeyCode::None;
  std::string path;       // object path from the scene's roots (click, call)
  std::string component;  // registered component name (call)
  std::string operation;  // bindable operation name (call)
  int line = 0;           // where it stood in its file, for messages
};

// Reads a whole script. On the first bad line returns false with
// "FILE:LINE: reason" in `error`; `name` is how the file is named there.
bool ParseInputScript(std::string_view text, const std::string& name, std::vector<ScriptLine>& out, std::string& error);

// The key named as the engine names it (LeftAlt, Space, A, Alpha1); None when unknown.
engine::KeyCode KeyNamed(std::string_view name);
// The engine's name of a key; empty for None.
std::string_view KeyName(engine::KeyCode key);

}  // namespace app
