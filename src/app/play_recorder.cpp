/*
 * Writes a play as an input script that can be played again. Pass and Note queue lines in
 * _pending, and AfterFrame adds what changed in the keys and the pointer, then writes the whole
 * queue and flushes it. Queued text therefore reaches the file only through AfterFrame, which has
 * to run once the frame's input has been read. The state kept between frames lets it write changes
 * instead of repeating what is held.
 */
#include "app/play_recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace app {

namespace {

// The shortest text that reads back as the same float: a replay gets the very
// pixels the play had.
std::string Exact(float v) {
  char buf[32];
  const auto result = std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no terminating zero, so the string's end comes from the returned pointer.
  return std::string(buf, result.ptr);
}

std::string Point(const engine::Vector2& p) { return Exact(p.x) + " " + Exact(p.y); }

}  // namespace

std::vector<std::string> PageRecordingHeader(uint32_t seed, const std::string& savedGame) {
  return {"sharkgame " SHARKGAME_VERSION ": a play recorded in the browser",
          "play it again: sharkgame --headless --seed " + std::to_string(seed) + " --frames N --input THIS_FILE",
          "data folder: the page's own",
          savedGame.empty() ? std::string("saved game at the start: none (a new game)")
                            : "saved game at the start (sharkgame save decode reads it): " + savedGame};
}

PlayRecorder::~PlayRecorder() {
  if (_file) std::fclose(_file);
}

// O_NOFOLLOW makes the open fail with ELOOP when the path's last part is a symbolic link. The
// descriptor has to be closed by hand on each failure until fdopen succeeds; from then on the FILE
// owns it and the destructor closes both.
bool PlayRecorder::Open(const std::string& path, const std::vector<std::string>& header, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = "it is not a regular file";
    return false;
  }
  _file = fdopen(fd, "w");
  if (!_file) {
    // The reason is read before close, which may itself change errno.
    error = std::strerror(errno);
    ::close(fd);
    return false;
  }
  _path = path;
  for (const std::string& line : header) std::fprintf(_file, "# %s\n", line.c_str());
  std::fflush(_file);
  return true;
}

void PlayRecorder::Line(int frame, const std::string& text) { _pending.push_back(std::to_string(frame) + " " + text); }

// Takes over only the actions that AfterFrame cannot find in the input state it compares.
void PlayRecorder::Pass(const ScriptLine& line) {
  switch (line.action) {
    case ScriptAction::Joystick: Line(line.frame, "joystick " + Point(line.point)); break;
    case ScriptAction::Click: Line(line.frame, "click " + line.path); break;
    case ScriptAction::Call: Line(line.frame, "call " + line.path + " " + line.component + " " + line.operation); break;
    default: break;  // pointer and keys are taken from what the game read
  }
}

// The leading '#' makes the parser skip the note. A line break inside the text would end that
// comment and leave the rest to be read as a script line, so breaks become spaces.
void PlayRecorder::Note(int frame, const std::string& text) {
  std::string flat = text;
  for (char& c : flat)
    if (c == '\n' || c == '\r') c = ' ';
  _pending.push_back("# frame " + std::to_string(frame) + ": " + flat);
}

void PlayRecorder::AfterFrame(int frame, const engine::InputState& input) {
  if (!_file) return;
  // Keys first: a script applies its lines in order, and a key held with a
  // press reads the same either way.
  std::vector<std::string> lines;
  // Starts at 1 because 0 is KeyCode::None, which has no name to write.
  for (size_t k = 1; k < _keys.size(); ++k) {
    const auto key = static_cast<engine::KeyCode>(k);
    const bool held = input.GetKey(key);
    if (held == _keys[k]) continue;
    _keys[k] = held;
    lines.push_back(std::string(held ? "key-down " : "key-up ") + std::string(KeyName(key)));
  }
  // The first finger (or the mouse) is the script's one pointer.
  const std::vector<engine::Touch>& touches = input.touches();
  const engine::Vector2 at = input.mousePosition();
  if (!touches.empty()) {
    const engine::Touch& t = touches.front();
    switch (t.phase) {
      case engine::TouchPhase::Began:
        lines.push_back("down " + Point(t.position));
        _held = true;
        break;
      case engine::TouchPhase::Moved: lines.push_back("move " + Point(t.position)); break;
      case engine::TouchPhase::Ended:
      case engine::TouchPhase::Canceled:
        // "up" carries no position, so a finger that lifted somewhere new gets a move first. Last
        // seen at 100 200 and lifted at 110 200, it gives "move 110 200" and then "up", both in
        // the same frame.
        if (t.position != _mouse) lines.push_back("move " + Point(t.position));
        lines.push_back("up");
        _held = false;
        break;
      case engine::TouchPhase::Stationary: break;
    }
    _mouse = t.position;
    _knowsMouse = true;
  } else if (!_knowsMouse || at != _mouse) {
    // A pointer that only hovers still moves the mouse the game reads.
    if (_knowsMouse || at != engine::Vector2(0.0f)) lines.push_back("move " + Point(at));
    _mouse = at;
    _knowsMouse = true;
  }
  // These join the queue behind whatever Pass and Note put there earlier, and the file keeps that
  // order.
  for (std::string& line : lines) Line(frame, line);
  for (const std::string& line : _pending) std::fprintf(_file, "%s\n", line.c_str());
  _pending.clear();
  // Flushed each frame, so that a run which ends abruptly still leaves the frames played so far in
  // the file.
  std::fflush(_file);
}

}  // namespace app
