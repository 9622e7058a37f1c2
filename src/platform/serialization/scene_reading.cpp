/*
 * Turns the text of a JSON file into checked engine values, refusing bad input with a LoadError
 * that names where it stands. Text passes from ReadFileText to Parse, and the readers then take
 * single nodes of the result. Each reader is handed a node together with its JSON pointer, which
 * Key and Index extend by one step per level. Refusals go through Fail, so a reader that returns
 * has a usable value, and Message later joins the error to a file name.
 */
#include "platform/serialization/scene_reading.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/engine.h"
#include "platform/files.h"
#include "platform/scene.h"

namespace engine::scene_files {

// Marked noreturn so that functions such as ReadLayer and Parse may end on a refusal without
// returning a value.
[[noreturn]] void Fail(const std::string& pointer, std::string reason) { throw LoadError{pointer, std::move(reason)}; }

// An empty pointer means the refusal concerns the whole file, as from ReadFileText and Parse, so
// the middle part is dropped.
std::string Message(const std::string& file, const LoadError& e) {
  return e.pointer.empty() ? file + ": " + e.reason : file + ": " + e.pointer + ": " + e.reason;
}

// Escapes one character at a time, so the '~' written for a '/' is not escaped again: key "a/b~c"
// under "/x" gives "/x/a~1b~0c".
std::string Key(const std::string& pointer, const std::string& key) {
  std::string out = pointer + "/";
  for (char ch : key) {
    if (ch == '~')
      out += "~0";
    else if (ch == '/')
      out += "~1";
    else
      out += ch;
  }
  return out;
}
std::string Index(const std::string& pointer, size_t i) { return pointer + "/" + std::to_string(i); }

namespace {
const char* KindOf(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "true or false";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "a whole number";
    case json::value_t::number_float: return "a number";
    case json::value_t::string: return "a string";
    case json::value_t::array: return "a list";
    case json::value_t::object: return "an object";
    default: return "something else";
  }
}
}  // namespace

[[noreturn]] void WrongKind(const std::string& pointer, const std::string& expected, const json& found) {
  Fail(pointer, "wrong kind: expected " + expected + ", found " + KindOf(found));
}

// Stops at the first unknown key and points at that key, not at the object. Missing keys are not
// noticed here, and an empty object passes.
void OnlyKeys(const json& object, const std::string& pointer, std::initializer_list<const char*> allowed,
              const std::string& what) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool known = false;
    for (const char* a : allowed) known = known || it.key() == a;
    if (!known) Fail(Key(pointer, it.key()), "unknown field '" + it.key() + "' of " + what);
  }
}

// A list of exactly kMaxListEntries still passes.
void CheckLength(const json& list, const std::string& pointer) {
  if (list.size() > kMaxListEntries)
    Fail(pointer, "too long: a list holds at most " + std::to_string(kMaxListEntries) + " entries, not " +
                      std::to_string(list.size()));
}

std::string NumberText(double value) {
  // Below 1e15 a whole double converts to int64_t exactly, so 3.0 prints as "3". NaN fails the
  // first test and infinity the second, so neither reaches the cast.
  if (value == std::trunc(value) && std::fabs(value) < 1e15) return std::to_string(static_cast<int64_t>(value));
  char buf[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same double, so
  // 0.1 stays "0.1".
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

float ReadFloat(const json& v, const std::string& pointer) {
  if (!v.is_number()) WrongKind(pointer, "a number", v);
  const double d = v.get<double>();
  // Must come before the cast, since converting a double beyond float's range is undefined: 1e39
  // is refused, while 1e-50 merely becomes 0.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
    Fail(pointer, "out of range: " + v.dump() + " does not fit a float");
  return static_cast<float>(d);
}

int32_t ReadInt(const json& v, const std::string& pointer) {
  // The parser stores 5.0 as a floating-point number, so it is refused here although its value is
  // whole.
  if (!v.is_number_integer()) WrongKind(pointer, "a whole number", v);
  // Unsigned values are compared as uint64_t first; read as int64_t, 18446744073709551615 would
  // turn into -1 and pass the range check.
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
      Fail(pointer, "out of range: " + v.dump() + " is not a 32-bit whole number");
    return static_cast<int32_t>(u);
  }
  const int64_t i = v.get<int64_t>();
  if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
    Fail(pointer, "out of range: " + v.dump() + " is not a 32-bit whole number");
  return static_cast<int32_t>(i);
}

Color ReadColor(const json& v, const std::string& pointer) {
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) WrongKind(pointer, "a colour [r, g, b] or [r, g, b, a]", v);
  Color c;
  c.r = ReadFloat(v[0], Index(pointer, 0));
  c.g = ReadFloat(v[1], Index(pointer, 1));
  c.b = ReadFloat(v[2], Index(pointer, 2));
  // Three components mean an opaque colour. Components are not clamped, so values above 1 or below
  // 0 pass through.
  c.a = v.size() == 4 ? ReadFloat(v[3], Index(pointer, 3)) : 1.0f;
  return c;
}

// Accepts a layer by name or by number; both ways yield an index that is not negative.
int ReadLayer(const json& v, const std::string& pointer) {
  if (v.is_string()) {
    const int layer = LayerMask::NameToLayer(v.get<std::string>());
    if (layer < 0) Fail(pointer, "unknown layer '" + v.get<std::string>() + "'");
    return layer;
  }
  if (v.is_number_integer()) {
    const int32_t layer = ReadInt(v, pointer);
    if (layer < 0 || layer > 31) Fail(pointer, "out of range: a layer is 0..31, not " + std::to_string(layer));
    return layer;
  }
  WrongKind(pointer, "a layer name", v);
}

// Only answers the question; refusing an unknown tag is left to the caller. Comparison is exact,
// including case.
bool KnownTag(const std::string& tag) {
  static const char* const kBuiltIn[] = {"Untagged",   "Respawn", "Finish",        "EditorOnly",
                                         "MainCamera", "Player",  "GameController"};
  for (const char* t : kBuiltIn)
    if (tag == t) return true;
  for (const auto& t : Engine::Get().buildSettings().tags)
    if (tag == t) return true;
  return false;
}

namespace {
// The path as a message can show it: control characters escaped.
std::string Printable(const std::string& raw) {
  // The replace handler keeps dump from throwing on invalid UTF-8, which would hide the real
  // refusal. The next line strips the quotes dump adds.
  const std::string quoted = json(raw).dump(-1, ' ', false, json::error_handler_t::replace);
  return quoted.substr(1, quoted.size() - 2);
}

// Whether `inner` is `outer` or lies below it; both are canonical.
bool IsWithin(const std::filesystem::path& inner, const std::filesystem::path& outer) {
  // Compares whole path components, so "/x/assets2" does not count as lying in "/x/assets" despite
  // the shared prefix.
  auto o = outer.begin(), i = inner.begin();
  for (; o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // the trailing "" of "assets/"
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}
}  // namespace

std::string AssetRelativePath(const json& v, const std::string& pointer) {
  if (!v.is_string()) WrongKind(pointer, "a path in the assets folder", v);
  const std::string raw = v.get<std::string>();
  // A NUL would cut the path short where the system reads it, so that a file
  // other than the one named is opened; no asset's name needs any control
  // character.
  for (const char ch : raw)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f)
      Fail(pointer, "'" + Printable(raw) + "' holds a control character, which no asset path may hold");
  // Normalising first folds inner "..", so "a/../../b" becomes "../b" and is caught by its first
  // component, while "a/.." becomes "." and is refused as the folder itself.
  const std::filesystem::path p = std::filesystem::path(raw).lexically_normal();
  if (raw.empty() || p.is_absolute() || p.has_root_name() || p.empty() || *p.begin() == ".." || p == ".")
    Fail(pointer, "'" + raw + "' is not a file inside the assets folder");
  // The names may stay inside while a symbolic link on the way leads out:
  // where the file really is decides.
  std::error_code ec;
  const std::filesystem::path root = std::filesystem::weakly_canonical(Engine::Get().AssetPath(""), ec);
  std::error_code ec2;
  // weakly_canonical resolves the part that exists and accepts a missing tail, so a path to an
  // absent file is not refused here.
  const std::filesystem::path real = std::filesystem::weakly_canonical(root / p, ec2);
  if (ec || ec2) Fail(pointer, "'" + raw + "' cannot be resolved: " + (ec ? ec : ec2).message());
  if (!IsWithin(real, root)) Fail(pointer, "'" + raw + "' leads outside the assets folder");
  // Returns the normalised relative path with forward slashes, not the resolved one, so
  // "tex/./a.png" gives "tex/a.png" and links keep their own names.
  return p.generic_string();
}

std::string ReadFileText(const std::string& path) {
  std::string text;
  const ReadResult read = ReadRegularFile(path, kMaxSceneFileBytes, text);
  if (read.status == ReadStatus::Missing) Fail("", "cannot be read");
  if (!read.ok()) Fail("", "cannot be read: " + read.reason);
  return text;
}

json Parse(std::string_view text) {
  try {
    // The base exception type is caught because parsing can also fail on numbers too large for a
    // double, which is not a syntax error.
    return json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    std::string what = e.what();
    // Cuts the library's tag, so "[json.exception.parse_error.101] parse error at..." starts at
    // "parse error"; text without that prefix is kept whole.
    if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
      what = what.substr(close + 2);
    Fail("", "malformed JSON: " + what);
  }
}

}  // namespace engine::scene_files
