#pragma once
// The hand of a scripted run: an input script's lines, applied to the engine
// before the frames they belong to, in a headless run and in a window alike.

#include <memory>
#include <string>
#include <vector>

#include "app/input_script.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace app {

struct Options;
class PlayRecorder;

// The scene's root objects, in order.
std::vector<engine::GameObject*> Roots();
// The object at `path` from the scene's roots, as a scene file's reference
// names it; the first of siblings that share a name. Null when there is none.
engine::GameObject* Find(const std::string& path);

// The script of --input with the --tap-at taps in it, each tap's release one
// frame later and before anything else of that frame.
std::vector<ScriptLine> FullScript(const Options& options, engine::Engine& e);

// What a script changes between frames: the pointer's place and whether it is
// held (a finger and the mouse's first button together, as a tap always was).
class ScriptPlayer {
 public:
  // `recorder`, when given, is told the lines that act on the game itself.
  ScriptPlayer(std::vector<ScriptLine> lines, engine::Engine& e, PlayRecorder* recorder = nullptr);
  ~ScriptPlayer();
  ScriptPlayer(const ScriptPlayer&) = delete;
  ScriptPlayer& operator=(const ScriptPlayer&) = delete;

  // Applies what the script says for `frame`, before that frame runs.
  void Apply(int frame);

 private:
  class Hand;
  std::unique_ptr<Hand> _hand;
};

}  // namespace app
