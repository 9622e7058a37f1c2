#pragma once
// --record FILE: what a player does is written down frame by frame as an input
// script, so that a tester can hand over a play and `--input FILE` plays it
// again headless, event for event. Each frame's lines are on disk when the
// frame ends, so a play that ends in a crash is recorded up to it.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "platform/input.h"

namespace app {

struct Options;

// The comment lines a recording starts with: how it was played and how to
// play it again (the seed, the scene, the data folder and its saved game).
std::vector<std::string> RecordingHeader(const Options& options, uint32_t seed, const std::string& where);
// The same for a play in the browser page, whose saved game is the page's own.
std::vector<std::string> PageRecordingHeader(uint32_t seed, const std::string& savedGame);

class PlayRecorder {
 public:
  PlayRecorder() = default;
  PlayRecorder(const PlayRecorder&) = delete;
  PlayRecorder& operator=(const PlayRecorder&) = delete;
  ~PlayRecorder();

  // Makes `path` (a regular file or none yet; a link is refused) and writes the
  // comment lines of `header` at its top. False with the reason in `error`.
  bool Open(const std::string& path, const std::vector<std::string>& header, std::string& error);
  bool open() const { return _file != nullptr; }
  const std::string& path() const { return _path; }

  // A script line that acts on the game itself rather than on the pointer or
  // the keys (click, call, joystick), given before frame `frame` ran.
  void Pass(const ScriptLine& line);
  // After frame `frame` ran: the pointer and keys as the game read them.
  void AfterFrame(int frame, const engine::InputState& input);
  // A comment line, for what happened that is not input (an error the window showed).
  void Note(int frame, const std::string& text);

 private:
  void Line(int frame, const std::string& text);

  std::FILE* _file = nullptr;
  std::string _path;
  std::vector<std::string> _pending;  // the frame's lines, written at its end
  bool _held = false;
  bool _knowsMouse = false;
  engine::Vector2 _mouse{0.0f};
  std::vector<bool> _keys = std::vector<bool>(static_cast<size_t>(engine::KeyCode::Count), false);
};

}  // namespace app
