#pragma once
// What every reader of scene, template and asset files shares: a refusal with
// the JSON pointer of its place, pointer steps, the readers of plain values,
// asset paths, and reading and parsing a file.

#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/math.h"

namespace engine::scene_files {

using json = nlohmann::json;

// Deeper nesting than this is refused: no level needs it, and it keeps a
// hostile file from exhausting the stack.
inline constexpr int kMaxDepth = 100;
// Longer lists and larger files are refused for the same reason: a level has
// a few hundred objects, and each entry costs memory before it is checked.
inline constexpr size_t kMaxListEntries = 100000;
inline constexpr size_t kMaxObjectsPerFile = 100000;
inline constexpr size_t kMaxComponentsPerFile = 100000;
// Everything one load makes: the file's own objects and every object of the
// copies its pools make when they start (copies times the objects of a copy).
inline constexpr size_t kMaxObjectsPerLoad = 200000;

// A refusal on its way out: the place and the reason.
struct LoadError {
  std::string pointer;
  std::string reason;
};

[[noreturn]] void Fail(const std::string& pointer, std::string reason);
// "file: /pointer: reason", or "file: reason" for the whole file.
std::string Message(const std::string& file, const LoadError& e);

// One step of a JSON pointer, with '~' and '/' escaped.
std::string Key(const std::string& pointer, const std::string& key);
std::string Index(const std::string& pointer, size_t i);

[[noreturn]] void WrongKind(const std::string& pointer, const std::string& expected, const json& found);
// The keys of `object` that `allowed` does not list are refused.
void OnlyKeys(const json& object, const std::string& pointer, std::initializer_list<const char*> allowed,
              const std::string& what);

// Refuses a list of more than kMaxListEntries entries.
void CheckLength(const json& list, const std::string& pointer);
// A number as a message shows it: 10000, 0.5.
std::string NumberText(double value);

float ReadFloat(const json& v, const std::string& pointer);
int32_t ReadInt(const json& v, const std::string& pointer);
template <int N>
glm::vec<N, float> ReadVector(const json& v, const std::string& pointer, const std::string& what) {
  if (!v.is_array() || v.size() != N) WrongKind(pointer, what, v);
  glm::vec<N, float> out{};
  for (int i = 0; i < N; ++i) out[i] = ReadFloat(v[static_cast<size_t>(i)], Index(pointer, static_cast<size_t>(i)));
  return out;
}
Color ReadColor(const json& v, const std::string& pointer);
// A layer by name from the build list, or by number.
int ReadLayer(const json& v, const std::string& pointer);
// A built-in tag or one the build list names.
bool KnownTag(const std::string& tag);

// A path inside the assets folder, normalised; refused when it would leave it.
std::string AssetRelativePath(const json& v, const std::string& pointer);

// The content of the file at `path`: only a regular file of at most
// kMaxSceneFileBytes is read, so that a FIFO, a device or a huge file is
// refused at once instead of hanging or taking all memory.
std::string ReadFileText(const std::string& path);
// Parses JSON; a malformed document is refused with the parser's own words
// (a syntax error with its position, or a number beyond any float).
json Parse(std::string_view text);

}  // namespace engine::scene_files
