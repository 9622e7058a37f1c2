/*
 * Turns the text of an input script into a list of ScriptLine values. ParseInputScript cuts the
 * text into lines, drops comments and blank lines, and hands the words of the rest to Line, which
 * checks them against the kActions table and converts them. The helpers report bad input by
 * throwing a Refusal; ParseInputScript catches it and puts the file name and line number in front,
 * so the exception does not leave this code.
 */
#include "app/input_script.h"

#include <array>
#include <charconv>
#include <cmath>

#include "platform/serialization/registry.h"

namespace app {

namespace {

// As many frames as a run may have.
constexpr long long kMaxFrame = 100000000;

struct Action {
  std::string_view word;
  ScriptAction action;
  size_t arguments;
  const char* shape;  // the arguments as the refusal names them
};
// Line takes both the word lookup and the argument count from this table, so its switch may index
// words[2] and up without checking. A new action needs a row here, a case there and its word in
// the "unknown action" message.
constexpr Action kActions[] = {
    {"down", ScriptAction::Down, 2, "X Y"},
    {"move", ScriptAction::Move, 2, "X Y"},
    {"up", ScriptAction::Up, 0, "nothing"},
    {"tap", ScriptAction::Tap, 2, "X Y"},
    {"key-down", ScriptAction::KeyDown, 1, "NAME"},
    {"key-up", ScriptAction::KeyUp, 1, "NAME"},
    {"joystick", ScriptAction::Joystick, 2, "X Y"},
    {"click", ScriptAction::Click, 1, "PATH"},
    {"call", ScriptAction::Call, 3, "PATH COMPONENT OPERATION"},
};

struct Refusal {
  std::string reason;
};

// Splits at blanks, and at the carriage return that Windows line ends leave behind. The views
// point into the caller's text and must not outlive it. There is no quoting, so a path with a
// blank in it becomes two words.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (i < line.size()) {
    while (i < line.size() && blank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !blank(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The whole word has to be used up, so "12px" is refused although 12 could be read from it.
// from_chars also accepts "inf" and "nan", which is why finiteness is tested separately.
float Number(std::string_view word) {
  float value = 0.0f;
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  if (ec != std::errc() || ptr != end) throw Refusal{"'" + std::string(word) + "' is not a number"};
  if (!std::isfinite(value)) throw Refusal{"'" + std::string(word) + "' is not a finite number"};
  return value;
}

int Frame(std::string_view word) {
  long long value = 0;
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  if (ec != std::errc() || ptr != end || value < 1 || value > kMaxFrame)
    throw Refusal{"the frame '" + std::string(word) + "' is not a whole number from 1 to " + std::to_string(kMaxFrame)};
  return static_cast<int>(value);
}

// Needs at least one word, which the caller ensures by skipping blank lines. Strings are copied
// out of the views, so the result does not depend on the script's text.
ScriptLine Line(const std::vector<std::string_view>& words) {
  ScriptLine line;
  line.frame = Frame(words[0]);
  if (words.size() < 2) throw Refusal{"frame " + std::to_string(line.frame) + " names no action"};
  const Action* action = nullptr;
  for (const Action& a : kActions)
    if (a.word == words[1]) action = &a;
  if (!action)
    throw Refusal{"unknown action '" + std::string(words[1]) +
                  "' (down, move, up, tap, key-down, key-up, joystick, click or call)"};
  // The frame and the action are not arguments, hence the 2. "30 down 540" has three words, so one
  // argument where two are needed, and is refused with "down takes X Y, not 1 word".
  if (words.size() - 2 != action->arguments)
    throw Refusal{std::string(action->word) + " takes " + action->shape + ", not " + std::to_string(words.size() - 2) +
                  " word" + (words.size() == 3 ? "" : "s")};
  line.action = action->action;
  switch (line.action) {
    case ScriptAction::Down:
    case ScriptAction::Move:
    case ScriptAction::Tap: line.point = {Number(words[2]), Number(words[3])}; break;
    case ScriptAction::Joystick:
      line.point = {Number(words[2]), Number(words[3])};
      // A stick cannot be pushed past its rim; a longer vector is a typo.
      if (glm::length(line.point) > 1.0f + 1e-6f)
        throw Refusal{"the joystick direction " + std::string(words[2]) + " " + std::string(words[3]) +
                      " is longer than 1"};
      break;
    case ScriptAction::KeyDown:
    case ScriptAction::KeyUp:
      line.key = KeyNamed(words[2]);
      if (line.key == engine::KeyCode::None)
        throw Refusal{"unknown key '" + std::string(words[2]) + "' (keys are named as LeftAlt, Space, A, Alpha1)"};
      break;
    // Checks the component type while reading, so a misspelt one is refused before any line is
    // returned. The path is also words[2] for a click, so the case falls through to share that
    // assignment.
    case ScriptAction::Call:
      line.component = words[3];
      line.operation = words[4];
      if (!engine::Registry::FindComponent(line.component))
        throw Refusal{"unknown component type '" + line.component + "'"};
      [[fallthrough]];
    case ScriptAction::Click: line.path = words[2]; break;
    case ScriptAction::Up: break;
  }
  return line;
}

}  // namespace

bool ParseInputScript(std::string_view text, const std::string& name, std::vector<ScriptLine>& out,
                      std::string& error) {
  std::vector<ScriptLine> lines;
  int number = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(at, end - at);
    // Steps over the newline. After a last line without one this lands past the end of the text,
    // which ends the loop just the same.
    at = end + 1;
    ++number;
    // A '#' starts a comment wherever it stands, even inside a word, so a path cannot contain one.
    if (const size_t hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
    const std::vector<std::string_view> words = Words(raw);
    if (words.empty()) continue;
    try {
      ScriptLine line = Line(words);
      line.line = number;
      // Equal frames pass, since several lines may share one. Comparing with the last line kept is
      // enough, because those before it are already in order.
      if (!lines.empty() && line.frame < lines.back().frame)
        throw Refusal{"frame " + std::to_string(line.frame) + " comes after frame " +
                      std::to_string(lines.back().frame) + " of line " + std::to_string(lines.back().line) +
                      "; lines go in frame order"};
      lines.push_back(std::move(line));
    } catch (const Refusal& r) {
      error = name + ":" + std::to_string(number) + ": " + r.reason;
      return false;
    }
  }
  // The caller's vector is replaced only once every line has been read; after a refusal it still
  // holds what it held before.
  out = std::move(lines);
  return true;
}

}  // namespace app
