/*
 * Plays an input script by turning its lines into pointer, key, joystick, button and component
 * calls just before the frame they name. FullScript merges the --tap-at taps with the script file
 * and sorts them by frame, the order that Hand relies on as it moves one cursor forward through
 * the lines. Hand also carries the pointer's place and held state from frame to frame. Clicks and
 * calls go straight to an object looked up by path and leave the pointer alone.
 */
#include "app/script_player.h"

#include <algorithm>
#include <exception>

#include "app/app.h"
#include "app/play_recorder.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/packages/joystick.h"
#include "platform/serialization/registry.h"
#include "platform/ui/button.h"

namespace app {

std::vector<engine::GameObject*> Roots() {
  std::vector<engine::GameObject*> roots;
  engine::SceneManager::ForEachRoot([&](engine::GameObject& go) { roots.push_back(&go); });
  return roots;
}

// The object at `path` from the scene's roots, as a scene file's reference
// names it; the first of siblings that share a name.
engine::GameObject* Find(const std::string& path) {
  std::vector<engine::GameObject*> level = Roots();
  engine::GameObject* found = nullptr;
  size_t at = 0;
  // For "A/B" the first turn takes "A" and sets `at` to 2, the second takes "B" and sets it to 4,
  // past the size of 3, which ends the loop. The `<=` makes a trailing slash look for a child with
  // an empty name, so "A/" does not quietly mean "A".
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    const std::string name = path.substr(at, slash - at);
    const auto it =
        std::find_if(level.begin(), level.end(), [&](engine::GameObject* go) { return go->name() == name; });
    if (it == level.end()) return nullptr;
    found = *it;
    level.clear();
    for (engine::Transform* child : found->transform().children()) level.push_back(&child->gameObject());
    at = slash + 1;
  }
  return found;
}

class ScriptPlayer::Hand {
 public:
  Hand(std::vector<ScriptLine> lines, engine::Engine& e, PlayRecorder* recorder)
      : _lines(std::move(lines)), _e(e), _recorder(recorder) {}

  // Applies what the script says for `frame`, before that frame runs.
  void Apply(int frame) {
    // Both are set anew per frame: MoveTo needs to know whether the finger came down in this frame
    // and where the pointer stood before the frame's first line.
    _pressedThisFrame = false;
    _frameStart = _at;
    for (; _next < _lines.size() && _lines[_next].frame <= frame; ++_next) {
      const ScriptLine& line = _lines[_next];
      // Lines for a frame that was never applied are passed over, not played late.
      if (line.frame < frame) continue;
      if (_recorder) _recorder->Pass(line);
      // A line that throws is logged and the script goes on with the next one.
      try {
        Run(line);
      } catch (const std::exception& ex) {
        engine::Debug::LogError("frame " + std::to_string(frame) + ": line " + std::to_string(line.line) +
                                " failed: " + ex.what());
      }
    }
  }

 private:
  void Run(const ScriptLine& line) {
    engine::InputState& input = _e.input();
    switch (line.action) {
      case ScriptAction::Down: Press(line.point); break;
      case ScriptAction::Move: MoveTo(line.point); break;
      case ScriptAction::Up: Release(); break;
      case ScriptAction::Tap: Press(line.point); break;  // its release was queued for the next frame
      case ScriptAction::KeyDown: input.SetKey(line.key, true); break;
      case ScriptAction::KeyUp: input.SetKey(line.key, false); break;
      case ScriptAction::Joystick: Steer(line); break;
      case ScriptAction::Click: Click(line); break;
      case ScriptAction::Call: Call(line); break;
    }
  }

  void Press(const engine::Vector2& at) {
    _held = true;
    _at = at;
    _pressedThisFrame = true;
    engine::InputState& input = _e.input();
    input.SetMousePosition(at);
    input.SetMouseButton(0, true);
    input.SetTouches({engine::Touch{0, at, {0.0f, 0.0f}, engine::TouchPhase::Began}});
  }

  void MoveTo(const engine::Vector2& at) {
    engine::InputState& input = _e.input();
    input.SetMousePosition(at);
    _at = at;
    // Without a finger down only the mouse position moves, and no touch is reported.
    if (!_held) return;
    // A finger that came down in this frame is still beginning; one that was
    // down already has moved since the frame before.
    if (_pressedThisFrame)
      input.SetTouches({engine::Touch{0, at, {0.0f, 0.0f}, engine::TouchPhase::Began}});
    else
      input.SetTouches({engine::Touch{0, at, at - _frameStart, engine::TouchPhase::Moved}});
  }

  // Uses the pointer's last place, not the line's point. Without a press it does nothing, so a
  // tap's queued release is harmless when an earlier line already let go.
  void Release() {
    if (!_held) return;
    _held = false;
    engine::InputState& input = _e.input();
    input.SetMouseButton(0, false);
    input.SetTouches({engine::Touch{0, _at, {0.0f, 0.0f}, engine::TouchPhase::Ended}});
  }

  std::string Where(const ScriptLine& line) const { return "frame " + std::to_string(line.frame) + ": "; }

  void Steer(const ScriptLine& line) {
    // Takes the first Joystick found, in the order of the roots; further ones are not steered.
    for (engine::GameObject* root : Roots())
      if (engine::Joystick* stick = root->GetComponentInChildren<engine::Joystick>()) {
        stick->SetInput(line.point);
        return;
      }
    engine::Debug::LogWarning(Where(line) + "joystick: no active Joystick in the scene");
  }

  void Click(const ScriptLine& line) {
    engine::GameObject* go = Find(line.path);
    if (!go) {
      engine::Debug::LogWarning(Where(line) + "click " + Printable(line.path) + ": no object at that path");
      return;
    }
    engine::Button* button = go->GetComponent<engine::Button>();
    if (!button) {
      engine::Debug::LogWarning(Where(line) + "click " + Printable(line.path) + ": the object has no Button", go);
      return;
    }
    // What a press on a locked button does: nothing.
    if (!button->IsInteractable()) {
      engine::Debug::LogWarning(Where(line) + "click " + Printable(line.path) + ": the button is not interactable", go);
      return;
    }
    // Runs the button's handlers directly, without a press, so the touch and mouse state stay as
    // they were.
    button->onClick.Invoke();
  }

  void Call(const ScriptLine& line) {
    const std::string what = "call " + Printable(line.path) + " " + line.component + " " + Printable(line.operation);
    engine::GameObject* go = Find(line.path);
    if (!go) {
      engine::Debug::LogWarning(Where(line) + what + ": no object at that path");
      return;
    }
    // Null for a component name the registry does not know; the loop below then matches nothing
    // and the script gets the "has no" warning.
    const engine::ComponentInfo* info = engine::Registry::FindComponent(line.component);
    engine::Component* target = nullptr;
    for (engine::Component* c : go->GetComponents<engine::Component>())
      if (info && info->isInstance(*c)) {
        target = c;
        break;
      }
    if (!target) {
      engine::Debug::LogWarning(Where(line) + what + ": the object has no " + line.component, go);
      return;
    }
    const engine::ComponentInfo::Operation* op = engine::Registry::FindOperation(*target, line.operation);
    if (!op) {
      engine::Debug::LogWarning(Where(line) + what + ": " + line.component + " has no operation " + line.operation, go);
      return;
    }
    if (op->parameter.kind != engine::ParameterKind::None) {
      engine::Debug::LogWarning(
          Where(line) + what + ": " + line.operation + " takes an argument, which a script does not give", go);
      return;
    }
    op->run(*target, {});
  }

  std::vector<ScriptLine> _lines;
  engine::Engine& _e;
  PlayRecorder* _recorder;
  size_t _next = 0;
  bool _held = false;
  engine::Vector2 _at{0.0f};          // where the pointer is
  engine::Vector2 _frameStart{0.0f};  // where it was when the frame began
  bool _pressedThisFrame = false;
};

ScriptPlayer::ScriptPlayer(std::vector<ScriptLine> lines, engine::Engine& e, PlayRecorder* recorder)
    : _hand(std::make_unique<Hand>(std::move(lines), e, recorder)) {}
// Defined here because the unique_ptr needs the complete Hand to delete it, and the header only
// declares that class.
ScriptPlayer::~ScriptPlayer() = default;
void ScriptPlayer::Apply(int frame) { _hand->Apply(frame); }

std::vector<ScriptLine> FullScript(const Options& options, engine::Engine& e) {
  struct Entry {
    ScriptLine line;
    int rank;  // within a frame: releases of taps, then --tap-at, then the file
  };
  std::vector<Entry> entries;
  const engine::Vector2 centre{e.screen().width * 0.5f, e.screen().height * 0.5f};
  for (int frame : options.tapAt) {
    ScriptLine tap;
    tap.frame = frame;
    tap.action = ScriptAction::Tap;
    tap.point = centre;
    entries.push_back({tap, 1});
  }
  for (const ScriptLine& line : options.script) entries.push_back({line, 2});
  // `n` is fixed before the loop, so the releases appended below are not visited themselves. A tap
  // in frame 10 gets its release in frame 11, where rank 0 puts it ahead of a new press in that
  // frame.
  for (size_t i = 0, n = entries.size(); i < n; ++i)
    if (entries[i].line.action == ScriptAction::Tap) {
      ScriptLine up = entries[i].line;
      up.frame += 1;
      up.action = ScriptAction::Up;
      entries.push_back({up, 0});
    }
  // The sort must be stable: lines of equal frame and rank keep the order they were given in, such
  // as a move followed by a release in the same frame.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.line.frame != b.line.frame ? a.line.frame < b.line.frame : a.rank < b.rank;
  });
  std::vector<ScriptLine> lines;
  for (Entry& entry : entries) lines.push_back(std::move(entry.line));
  return lines;
}

}  // namespace app
