/*
 * Turns scene, template and asset JSON into objects and records, and writes objects and their
 * fields back as JSON. A load parses the text, then FileBuild creates the whole hierarchy in one
 * pass and fills fields through the registry's visitors in a second. Template and asset fields
 * call into SceneFileSystem, which caches results and refusals by path and may start further
 * builds, so loads nest. A refusal travels as a thrown LoadError with a JSON pointer and becomes a
 * message at the cache or a public function. Builds run between BeginSceneBuild and EndSceneBuild,
 * which holds back wake-up until references and poses are set.
 */
#include "platform/serialization/scene_file.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"

namespace engine {

using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

// A template file as it was checked: every copy is built from this content.
struct TemplateData {
  std::string path;  // relative to the assets folder
  // Shared as const once loaded. A FileBuild keeps a reference to this tree and pointers into it,
  // so it has to stay alive and unchanged while a copy is being built.
  json doc;
};

// What Prefab keeps private; only the loader makes file templates.
struct PrefabAccess {
  // Sets the file side only and leaves the object side empty, so that Instantiate takes the file
  // route.
  static Prefab Make(std::shared_ptr<const TemplateData> data) {
    Prefab p;
    p._file = std::move(data);
    return p;
  }
  static const TemplateData* File(const Prefab& p) { return p._file.get(); }
};

namespace {

// Deeper nesting than this is refused: no level needs it, and it keeps a
// hostile file from exhausting the stack.
constexpr int kMaxDepth = 100;

// A refusal on its way out: the place and the reason.
struct LoadError {
  // Empty when the refusal concerns the whole document; Message then leaves the place out.
  std::string pointer;
  std::string reason;
};

// Leaves by exception, so code after a failed check can rely on the check having held. The
// noreturn mark also lets functions such as ReadLayer end in a refusal without a return value.
[[noreturn]] void Fail(const std::string& pointer, std::string reason) { throw LoadError{pointer, std::move(reason)}; }

// A bad tag in the first object reads "a.json: /objects/0/tag: unknown tag 'X'", while an
// unreadable file reads "a.json: cannot be read".
std::string Message(const std::string& file, const LoadError& e) {
  return e.pointer.empty() ? file + ": " + e.reason : file + ": " + e.pointer + ": " + e.reason;
}

// One step of a JSON pointer, with '~' and '/' escaped.
std::string Key(const std::string& pointer, const std::string& key) {
  // Works character by character, so an escape just written is not escaped again: the key "a/b~c"
  // adds "/a~1b~0c".
  std::string out = pointer + "/";
  for (char ch : key) {
    if (ch == '~') out += "~0";
    else if (ch == '/') out += "~1";
    else out += ch;
  }
  return out;
}
std::string Index(const std::string& pointer, size_t i) { return pointer + "/" + std::to_string(i); }

// The parser stores negative and non-negative integers as different types; both get the same words
// here. 5.0 counts as a float, so where an integer is needed the message says "expected a whole
// number, found a number".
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

[[noreturn]] void WrongKind(const std::string& pointer, const std::string& expected, const json& found) {
  Fail(pointer, "wrong kind: expected " + expected + ", found " + KindOf(found));
}

// The keys of `object` that `allowed` does not list are refused.
void OnlyKeys(const json& object, const std::string& pointer, std::initializer_list<const char*> allowed,
              const std::string& what) {
  // `object` must already be known to be a JSON object, since asking an array's iterator for a key
  // throws a library exception rather than a LoadError. The walk stops at the first unknown key.
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool known = false;
    for (const char* a : allowed) known = known || it.key() == a;
    if (!known) Fail(Key(pointer, it.key()), "unknown field '" + it.key() + "' of " + what);
  }
}

// Whole numbers are accepted too. The range is tested as a double, before narrowing, because
// converting a double beyond the float range is undefined. 1e39 is refused, while 1e-50 passes and
// becomes 0.
float ReadFloat(const json& v, const std::string& pointer) {
  if (!v.is_number()) WrongKind(pointer, "a number", v);
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
    Fail(pointer, "out of range: " + v.dump() + " does not fit a float");
  return static_cast<float>(d);
}

int32_t ReadInt(const json& v, const std::string& pointer) {
  if (!v.is_number_integer()) WrongKind(pointer, "a whole number", v);
  // Non-negative numbers are stored unsigned and may reach 2^64-1, which would turn negative if
  // read as int64_t. 3000000000 is therefore compared as unsigned with 2147483647 and refused.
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

template <int N>
glm::vec<N, float> ReadVector(const json& v, const std::string& pointer, const std::string& what) {
  // The length has to match exactly; a list of 2 for a Vector3 is refused as the wrong kind, with
  // `what` as the expected text. A bad element is reported at its own index.
  if (!v.is_array() || v.size() != N) WrongKind(pointer, what, v);
  glm::vec<N, float> out{};
  for (int i = 0; i < N; ++i) out[i] = ReadFloat(v[static_cast<size_t>(i)], Index(pointer, static_cast<size_t>(i)));
  return out;
}

Color ReadColor(const json& v, const std::string& pointer) {
  // The size test comes first because the reads below index the list directly. Channel values are
  // limited only by the float range, not to 0..1.
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) WrongKind(pointer, "a colour [r, g, b] or [r, g, b, a]", v);
  Color c;
  c.r = ReadFloat(v[0], Index(pointer, 0));
  c.g = ReadFloat(v[1], Index(pointer, 1));
  c.b = ReadFloat(v[2], Index(pointer, 2));
  // A colour given as three numbers is opaque.
  c.a = v.size() == 4 ? ReadFloat(v[3], Index(pointer, 3)) : 1.0f;
  return c;
}

// Accepts a name or an index, which are the two forms LayerJson writes.
int ReadLayer(const json& v, const std::string& pointer) {
  if (v.is_string()) {
    const int layer = LayerMask::NameToLayer(v.get<std::string>());
    if (layer < 0) Fail(pointer, "unknown layer '" + v.get<std::string>() + "'");
    return layer;
  }
  if (v.is_number_integer()) {
    const int32_t layer = ReadInt(v, pointer);
    // Field masks shift 1u by this number, so 31 is the highest value that stays within 32 bits.
    if (layer < 0 || layer > 31) Fail(pointer, "out of range: a layer is 0..31, not " + std::to_string(layer));
    return layer;
  }
  WrongKind(pointer, "a layer name", v);
}

// Compares exactly, case included, first with the built-in names and then with the project's own.
// The project tags are read from the build settings on each call, so a change there takes effect
// at the next load.
bool KnownTag(const std::string& tag) {
  static const char* const kBuiltIn[] = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player",
                                         "GameController"};
  for (const char* t : kBuiltIn)
    if (tag == t) return true;
  for (const auto& t : Engine::Get().buildSettings().tags)
    if (tag == t) return true;
  return false;
}

// A path inside the assets folder, normalised; refused when it would leave it.
std::string AssetRelativePath(const json& v, const std::string& pointer) {
  if (!v.is_string()) WrongKind(pointer, "a path in the assets folder", v);
  const std::string raw = v.get<std::string>();
  // Normalising works on the text alone and folds "a/../b.json" into "b.json". The result is also
  // the cache key, so different spellings of one path share an entry.
  const std::filesystem::path p = std::filesystem::path(raw).lexically_normal();
  // Steps that climb out survive normalising as a leading "..": "a/../../b.json" becomes
  // "../b.json" and is refused. "a/.." becomes ".", which names the folder itself. The test for an
  // empty path must stand before *p.begin(), which an empty path does not have.
  if (raw.empty() || p.is_absolute() || p.has_root_name() || p.empty() || *p.begin() == ".." || p == ".")
    Fail(pointer, "'" + raw + "' is not a file inside the assets folder");
  // Forward slashes on every platform, so that keys and messages do not depend on where the game
  // runs.
  return p.generic_string();
}

bool ReadText(const std::string& path, std::string& text) {
  // Binary mode keeps the bytes as they are, without newline translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  // An empty file sets the fail bit of `buffer`, not of `in`, so it counts as read and yields
  // empty text, which the parser then refuses.
  return !in.bad();
}

// Parses JSON; a malformed document is refused with the parser's own words
// (a syntax error with its position, or a number beyond any float).
json Parse(std::string_view text) {
  try {
    // Parsed in the library's strict mode, which refuses comments and trailing commas. When a key
    // occurs twice in an object, the later value wins.
    return json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    std::string what = e.what();
    if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
      what = what.substr(close + 2);
    Fail("", "malformed JSON: " + what);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared assets and templates, loaded once per engine.

class SceneFileSystem final : public EngineSystem {
 public:
  SceneFileSystem();
  // The template at `path` (normalised, relative to the assets folder).
  std::shared_ptr<const TemplateData> LoadTemplate(const std::string& path, std::string& error);
  // The asset at `path`, which must be of `type`.
  std::shared_ptr<void> LoadAsset(const std::string& path, std::type_index type, std::string& error);
  // The path an asset was loaded from, or null for one made in code.
  const std::string* PathOf(const void* asset) const;
  // Drops refusals as well as loaded content, so that the next use reads the files again. A Prefab
  // shares ownership of its template and keeps working from the old content.
  void Forget() {
    _templates.clear();
    _assets.clear();
  }

  // Once its load has begun in earnest, an entry holds either `data` or `error`. `data` is set
  // before the trial build has finished, so its presence alone does not mean that the template was
  // accepted.
  struct TemplateEntry {
    std::shared_ptr<TemplateData> data;
    std::string error;
    bool checking = false;
    uint64_t order = 0;  // when it was first asked for
  };
  struct AssetEntry {
    std::shared_ptr<void> asset;      // as its own class
    // At most one of `custom` and `record` is set, and it decides how View answers: a custom asset
    // class offers its own views, a record matches its exact type.
    const AssetInfo* custom = nullptr;
    const RecordInfo* record = nullptr;
    std::string typeName;
    std::string error;
    std::vector<std::shared_ptr<void>> views;  // as the classes fields asked for
    uint64_t order = 0;  // when it was first asked for
  };
  // The entry's asset as `type`, or null when it is not one.
  static std::shared_ptr<void> View(AssetEntry& entry, std::type_index type);

 public:
  // Makes an asset from its file's content; throws the refusal.
  static void Build(AssetEntry& entry, const json& doc, const std::string& file);

 private:
  // A file that names one still being checked gets it as it stands; when that
  // one is then refused, everything first asked for during its check may hold
  // it and is forgotten, to be checked again (and refused) on its next use.
  void ForgetAfter(uint64_t order);

  // LoadTemplate and LoadAsset hold a reference to their entry while nested loads insert others. A
  // std::map keeps such references valid; a container that moves its elements would not.
  std::map<std::string, TemplateEntry> _templates;
  std::map<std::string, AssetEntry> _assets;
  // One counter for both maps, so that ForgetAfter can compare templates and assets on a single
  // time line. Forget does not reset it.
  uint64_t _order = 0;
};

namespace {
const SystemRegistration<SceneFileSystem> kRegisterSceneFiles(-1000);

// Looks the system up through the current engine on each call, since the cache belongs to an
// engine and not to the process.
SceneFileSystem& Files() { return Engine::Get().System<SceneFileSystem>(); }

// Builds the objects of one file. Two passes: first every object and component
// (so that references may point forwards), then every field. A refusal in either
// destroys whatever was made; nothing of the file has woken up by then.
class FileBuild {
 public:
  // Keeps a reference, not a copy: the document must outlive the build, and a temporary must not
  // be passed.
  explicit FileBuild(const json& doc) : _doc(doc) {}

  // Fills a data asset's record. An asset is shared by scenes, so it cannot
  // name objects of one.
  static void ReadAssetRecord(const json& fields, const std::string& pointer, const RecordInfo& info, void* record) {
    // The reference member needs something to bind to. Run is not called on this build, so the
    // content plays no part.
    static const json kNoDoc = json::object();
    FileBuild build(kNoDoc);
    // From here on, references, bindings and "ref" templates are refused. Null is still accepted
    // for them, because each reader tests for null first.
    build._asset = true;
    Reader reader(build, fields, pointer, 0);
    info.visit(reader, record);
    // Has to follow the visit: the names that count as known are gathered while the fields are
    // visited.
    reader.CheckAllSeen(info.name);
  }

  // Builds everything under `parent`, or at the top of the scene when it is null, and returns the
  // roots that are still alive after the wake-up. On a refusal it cleans up and passes the
  // exception on.
  std::vector<GameObject*> Run(Transform* parent) {
    Engine& engine = Engine::Get();
    engine.BeginSceneBuild();
    try {
      if (!_doc.is_object()) WrongKind("", "an object {\"objects\": [...]}", _doc);
      OnlyKeys(_doc, "", {"objects"}, "a scene file");
      // A document without "objects" is accepted and builds nothing.
      if (auto it = _doc.find("objects"); it != _doc.end()) {
        if (!it->is_array()) WrongKind("/objects", "a list of objects", *it);
        // Parent index -1 marks a root, and `parent` is the transform it hangs under. Children
        // find theirs through the index of their parent node.
        for (size_t i = 0; i < it->size(); ++i) MakeNode((*it)[i], Index("/objects", i), -1, parent, 0);
      }
      // Starts once all nodes exist, so a field in the first object can name the last one. Nodes
      // were added parent before child, and fields are applied in that order.
      for (size_t n = 0; n < _nodes.size(); ++n)
        for (size_t c = 0; c < _nodes[n].comps.size(); ++c) ApplyFields(_nodes[n].comps[c]);
    } catch (...) {
      // Must run before EndSceneBuild, or half-built objects would wake up. The list holds roots
      // alone, and their children go with them; a root that is already gone gives null and is
      // skipped.
      for (auto& ref : _made)
        if (GameObject* go = ref.get()) Object::DestroyImmediate(go);
      engine.EndSceneBuild();
      throw;
    }
    // Scopes nest: TrialBuild and Instantiate hold one of their own around this call, which puts
    // the wake-up off until theirs closes.
    engine.EndSceneBuild();
    // Gathered after the wake-up: an Awake may already have destroyed its object.
    std::vector<GameObject*> roots;
    for (auto& ref : _made)
      if (GameObject* go = ref.get()) roots.push_back(go);
    return roots;
  }

 private:
  struct Comp {
    const ComponentInfo* info;
    Component* component;
    // Points into the document, or is null when the component gives no "fields" and keeps its
    // defaults.
    const json* fields;
    std::string pointer;
  };
  // What the build remembers of an object for the second pass. Links are indices into _nodes, not
  // pointers, because the vector moves its elements as it grows.
  struct Node {
    // The name as the file gives it. Resolve compares with this one, so renaming the object later
    // does not affect references.
    std::string name;
    int parent;
    std::vector<int> children;
    GameObject* go;
    std::vector<Comp> comps;
  };

  // --- pass 1: objects and components ----------------------------------------
  void MakeNode(const json& j, const std::string& ptr, int parent, Transform* parentTransform, int depth) {
    // Roots have depth 0, so an object 100 levels below a root still passes and the next level is
    // refused. The test precedes creation and further recursion.
    if (depth > kMaxDepth) Fail(ptr, "nested too deeply (more than " + std::to_string(kMaxDepth) + " levels)");
    if (!j.is_object()) WrongKind(ptr, "an object", j);
    OnlyKeys(j, ptr, {"name", "tag", "layer", "active", "transform", "components", "children"}, "an object");
    std::string name = "GameObject";
    if (auto it = j.find("name"); it != j.end()) {
      if (!it->is_string()) WrongKind(Key(ptr, "name"), "a string", *it);
      name = it->get<std::string>();
    }
    // Read before the push_back below, which may move the nodes. The transform belongs to the
    // object and not to the node, so the pointer survives that.
    Transform* under = parent >= 0 ? &_nodes[static_cast<size_t>(parent)].go->transform() : parentTransform;
    GameObject* go = GameObject::Create(name, under);
    // Recorded straight after creation, so that a refusal further down in this same object still
    // finds the root to destroy. Children need no entry, as they already hang below one.
    if (parent < 0) _made.emplace_back(go);
    // The index of the node about to be added. It is used instead of a reference because the
    // recursion for the children adds more nodes.
    const int index = static_cast<int>(_nodes.size());
    _nodes.push_back({name, parent, {}, go, {}});
    if (parent >= 0) _nodes[static_cast<size_t>(parent)].children.push_back(index);
    else _roots.push_back(index);

    if (auto it = j.find("tag"); it != j.end()) {
      if (!it->is_string()) WrongKind(Key(ptr, "tag"), "a tag name", *it);
      if (!KnownTag(it->get<std::string>())) Fail(Key(ptr, "tag"), "unknown tag '" + it->get<std::string>() + "'");
      // The remaining keys are optional as well: a missing one leaves what Create gave the object.
      go->SetTag(it->get<std::string>());
    }
    if (auto it = j.find("layer"); it != j.end()) go->SetLayer(ReadLayer(*it, Key(ptr, "layer")));
    if (auto it = j.find("active"); it != j.end()) {
      if (!it->is_boolean()) WrongKind(Key(ptr, "active"), "true or false", *it);
      go->SetActive(it->get<bool>());
    }
    if (auto it = j.find("transform"); it != j.end()) ReadPose(*it, Key(ptr, "transform"), go->transform());
    if (auto it = j.find("components"); it != j.end()) {
      const std::string cptr = Key(ptr, "components");
      if (!it->is_array()) WrongKind(cptr, "a list of components", *it);
      // Components are created here without their fields, which wait for the second pass because
      // they may refer to objects not made yet.
      for (size_t i = 0; i < it->size(); ++i) MakeComponent((*it)[i], Index(cptr, i), static_cast<size_t>(index));
    }
    if (auto it = j.find("children"); it != j.end()) {
      const std::string kptr = Key(ptr, "children");
      if (!it->is_array()) WrongKind(kptr, "a list of objects", *it);
      for (size_t i = 0; i < it->size(); ++i) MakeNode((*it)[i], Index(kptr, i), index, nullptr, depth + 1);
    }
  }

  static void ReadPose(const json& j, const std::string& ptr, Transform& t) {
    if (!j.is_object()) WrongKind(ptr, "an object {position, rotation, scale}", j);
    OnlyKeys(j, ptr, {"position", "rotation", "scale"}, "a transform");
    // Each part is optional and is given relative to the parent. A missing one leaves the
    // transform's present value.
    if (auto it = j.find("position"); it != j.end())
      t.SetLocalPosition(ReadVector<3>(*it, Key(ptr, "position"), "a list of 3 numbers"));
    // Angles are in degrees, the same form that EulerJson writes.
    if (auto it = j.find("rotation"); it != j.end())
      t.SetLocalRotation(math::Euler(ReadVector<3>(*it, Key(ptr, "rotation"), "a list of 3 Euler angles in degrees")));
    if (auto it = j.find("scale"); it != j.end())
      t.SetLocalScale(ReadVector<3>(*it, Key(ptr, "scale"), "a list of 3 numbers"));
  }

  void MakeComponent(const json& j, const std::string& ptr, size_t node) {
    if (!j.is_object()) WrongKind(ptr, "an object {\"type\": name, \"fields\": {...}}", j);
    OnlyKeys(j, ptr, {"type", "enabled", "fields"}, "a component");
    auto type = j.find("type");
    if (type == j.end()) Fail(ptr, "a component needs a \"type\"");
    if (!type->is_string()) WrongKind(Key(ptr, "type"), "a component type name", *type);
    const std::string typeName = type->get<std::string>();
    const ComponentInfo* info = Registry::FindComponent(typeName);
    if (!info) Fail(Key(ptr, "type"), "unknown type '" + typeName + "'");
    // Checked apart from the unknown names so that the message can say where the pose belongs.
    if (typeName == "Transform")
      Fail(Key(ptr, "type"), "an object has exactly one Transform; its pose goes in \"transform\"");
    // A registration without a factory describes a type that can be looked up but not created by
    // name.
    if (!info->make) Fail(Key(ptr, "type"), typeName + " cannot be added from a file");
    GameObject* go = _nodes[node].go;
    Component* c = go->AddComponentInstance(info->make());
    // Adding can be turned down by the object; the file is then refused rather than loaded without
    // the component.
    if (!c) Fail(Key(ptr, "type"), typeName + " could not be added to '" + go->name() + "'");
    if (auto it = j.find("enabled"); it != j.end()) {
      if (!it->is_boolean()) WrongKind(Key(ptr, "enabled"), "true or false", *it);
      auto* behaviour = dynamic_cast<Behaviour*>(c);
      // "enabled": true is harmless on a component without that switch and passes; false would
      // have no effect there, so it is refused.
      if (!behaviour && !it->get<bool>()) Fail(Key(ptr, "enabled"), typeName + " cannot be disabled");
      if (behaviour) behaviour->SetEnabled(it->get<bool>());
    }
    const json* fields = nullptr;
    if (auto it = j.find("fields"); it != j.end()) {
      if (!it->is_object()) WrongKind(Key(ptr, "fields"), "an object of field values", *it);
      fields = &*it;
    }
    // Keeps `ptr` too, so that a refusal in the second pass can still name the place in the file.
    _nodes[node].comps.push_back({info, c, fields, ptr});
  }

  // --- pass 2: fields -----------------------------------------------------------
  class Reader final : public FieldVisitor {
   public:
    Reader(FileBuild& build, const json& fields, std::string pointer, int depth)
        : _build(build), _fields(fields), _pointer(std::move(pointer)), _depth(depth) {}
    void Visit(const char* name, const FieldType& type, void* value) override {
      // Noted before the lookup, so the set holds the registered names whether or not the file
      // gives them.
      _seen.insert(name);
      auto it = _fields.find(name);
      // A missing field keeps the value it has, which for a new component is its default.
      if (it == _fields.end()) return;
      _build.ReadValue(*it, type, value, Key(_pointer, name), _depth);
    }
    // Keys that no registered field took are refused.
    void CheckAllSeen(const std::string& owner) const {
      for (auto it = _fields.begin(); it != _fields.end(); ++it)
        if (!_seen.count(it.key())) Fail(Key(_pointer, it.key()), "unknown field '" + it.key() + "' of " + owner);
    }

   private:
    FileBuild& _build;
    const json& _fields;
    std::string _pointer;
    int _depth;
    std::set<std::string> _seen;
  };

  void ApplyFields(const Comp& comp) {
    // No "fields" key means there is nothing to read and nothing to check.
    if (!comp.fields) return;
    Reader reader(*this, *comp.fields, Key(comp.pointer, "fields"), 0);
    // A type without a visitor has no fields; the check below then refuses whatever key the file
    // gives.
    if (comp.info->visit) comp.info->visit(reader, *comp.component);
    reader.CheckAllSeen(comp.info->name);
  }

  // Reads one value into the field at `out`, whose real type must match type.kind because the
  // casts do not check it. `depth` counts lists and records inside one component and is separate
  // from the nesting of objects.
  void ReadValue(const json& v, const FieldType& type, void* out, const std::string& ptr, int depth) {
    if (depth > kMaxDepth) Fail(ptr, "nested too deeply (more than " + std::to_string(kMaxDepth) + " levels)");
    // In the scalar cases the reader throws before the assignment, so a refused value leaves the
    // field unchanged.
    switch (type.kind) {
      case FieldKind::Bool:
        if (!v.is_boolean()) WrongKind(ptr, "true or false", v);
        *static_cast<bool*>(out) = v.get<bool>();
        return;
      case FieldKind::Int:
        *static_cast<int32_t*>(out) = ReadInt(v, ptr);
        return;
      case FieldKind::Float:
        *static_cast<float*>(out) = ReadFloat(v, ptr);
        return;
      case FieldKind::String:
        if (!v.is_string()) WrongKind(ptr, "a string", v);
        *static_cast<std::string*>(out) = v.get<std::string>();
        return;
      case FieldKind::Vector2:
        *static_cast<Vector2*>(out) = ReadVector<2>(v, ptr, type.Describe());
        return;
      case FieldKind::Vector3:
        *static_cast<Vector3*>(out) = ReadVector<3>(v, ptr, type.Describe());
        return;
      case FieldKind::Vector4:
        *static_cast<Vector4*>(out) = ReadVector<4>(v, ptr, type.Describe());
        return;
      case FieldKind::Quaternion:
        *static_cast<Quaternion*>(out) = math::Euler(ReadVector<3>(v, ptr, type.Describe()));
        return;
      case FieldKind::Color:
        *static_cast<Color*>(out) = ReadColor(v, ptr);
        return;
      case FieldKind::Enum:
        ReadEnum(v, static_cast<const EnumType&>(type), out, ptr);
        return;
      case FieldKind::LayerMask: {
        if (!v.is_array()) WrongKind(ptr, "a list of layer names", v);
        // Unsigned, so that setting bit 31 is well defined. Layers 0 and 5 give 1 | 32 = 33;
        // naming a layer twice changes nothing, and an empty list gives 0.
        uint32_t mask = 0;
        for (size_t i = 0; i < v.size(); ++i) mask |= 1u << ReadLayer(v[i], Index(ptr, i));
        *static_cast<int32_t*>(out) = static_cast<int32_t>(mask);
        return;
      }
      case FieldKind::Reference:
        ReadReference(v, static_cast<const ReferenceType&>(type), out, ptr);
        return;
      case FieldKind::List: {
        const auto& list = static_cast<const ListType&>(type);
        if (!v.is_array()) WrongKind(ptr, type.Describe(), v);
        // The file gives the whole list: entries it names start from their
        // defaults, not from whatever the list held before.
        list.Resize(out, 0);
        list.Resize(out, v.size());
        // Entries are read in place after the resize. If one is refused, the list stays partly
        // filled, and the caller discards the owner of the field.
        for (size_t i = 0; i < v.size(); ++i) ReadValue(v[i], list.element, list.At(out, i), Index(ptr, i), depth + 1);
        return;
      }
      case FieldKind::Record: {
        const RecordInfo* info = static_cast<const RecordType&>(type).Info();
        // Without the registration there is no visitor to say which fields the record has.
        if (!info) Fail(ptr, "the record type of this field is not registered");
        if (!v.is_object()) WrongKind(ptr, "a " + info->name + " record (an object of field values)", v);
        // The record gets its own reader, so its unknown keys are checked against its own fields
        // and not those of the component. Fields the file leaves out keep their present values.
        Reader reader(*this, v, ptr, depth + 1);
        info->visit(reader, out);
        reader.CheckAllSeen(info->name);
        return;
      }
      case FieldKind::Template:
        ReadTemplate(v, *static_cast<Prefab*>(out), ptr);
        return;
      case FieldKind::Asset:
        ReadAsset(v, static_cast<const AssetType&>(type), out, ptr);
        return;
      case FieldKind::Binding:
        ReadBinding(v, *static_cast<Binding*>(out), ptr);
        return;
    }
  }

  // Takes a member's name or its number. A number must be the value of a member, so a value
  // outside the enumeration is refused here and does not reach the game.
  static void ReadEnum(const json& v, const EnumType& type, void* out, const std::string& ptr) {
    const EnumInfo* info = type.Info();
    if (!info) Fail(ptr, "the enumeration of this field is not registered");
    int64_t value = 0;
    if (v.is_string()) {
      if (!info->ValueOf(v.get<std::string>(), value))
        Fail(ptr, "unknown member '" + v.get<std::string>() + "' of " + info->name);
    } else if (v.is_number_integer()) {
      // Goes through ReadInt, so a number beyond 32 bits is reported as out of range before the
      // members are searched.
      value = ReadInt(v, ptr);
      if (!info->HasValue(value)) Fail(ptr, "unknown member " + std::to_string(value) + " of " + info->name);
    } else {
      WrongKind(ptr, "a member name of " + info->name, v);
    }
    type.Set(out, value);
  }

  // The object at `path` from the file's roots.
  const Node& Resolve(const json& v, const std::string& ptr) {
    if (!v.is_string()) WrongKind(ptr, "an object path \"A/B\"", v);
    const std::string path = v.get<std::string>();
    // The search starts at this file's roots, so objects that are already in the scene are not
    // found, not even a parent the file is built under. It needs the complete node list and
    // therefore belongs to the second pass.
    const std::vector<int>* candidates = &_roots;
    const Node* found = nullptr;
    std::string walked;
    size_t start = 0;
    while (true) {
      const size_t slash = path.find('/', start);
      // For "A/B" the first round takes "A" among the roots, and the second takes "B" among the
      // children of A and ends, as no slash is left.
      const std::string segment = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      // Catches "", "/A", "A/" and "A//B" alike, since each of them has an empty piece.
      if (segment.empty()) Fail(ptr, "bad path '" + path + "': empty name");
      const Node* match = nullptr;
      for (int i : *candidates) {
        const Node& n = _nodes[static_cast<size_t>(i)];
        if (n.name != segment) continue;
        // The loop goes on after a match to find a second one. Equal names are allowed in a file
        // as long as no reference passes through them, since picking the first would depend on the
        // order of the objects.
        if (match)
          Fail(ptr, "ambiguous reference '" + path + "': two objects named '" + segment + "' " +
                        (walked.empty() ? std::string("at the top of the file") : "under '" + walked + "'"));
        match = &n;
      }
      if (!match) Fail(ptr, "dangling reference: no object '" + path + "' in this file");
      found = match;
      walked += (walked.empty() ? "" : "/") + segment;
      if (slash == std::string::npos) break;
      // Points into a node. That holds because no nodes are added during the second pass.
      candidates = &found->children;
      start = slash + 1;
    }
    return *found;
  }

  // The component `typeName` on the object (a subclass answers for its base).
  static Component* FindOn(const Node& node, const std::string& typeName, const std::string& path,
                           const std::string& ptr) {
    const ComponentInfo* info = Registry::FindComponent(typeName);
    if (!info) Fail(ptr, "unknown type '" + typeName + "'");
    // Takes the first match in component order, so with two components of one type the earlier one
    // is meant.
    for (const auto& c : node.go->components())
      if (info->isInstance(*c)) return c.get();
    Fail(ptr, "dangling reference: '" + path + "' has no " + typeName);
  }

  void ReadReference(const json& v, const ReferenceType& type, void* out, const std::string& ptr) {
    // Null stands before the asset test, so a shared asset may leave a reference empty explicitly.
    if (v.is_null()) {
      type.Set(out, nullptr);
      return;
    }
    if (_asset) NotInAsset(ptr);
    if (!v.is_object()) WrongKind(ptr, "a reference {\"ref\": path}", v);
    OnlyKeys(v, ptr, {"ref", "component"}, "a reference");
    auto ref = v.find("ref");
    if (ref == v.end()) Fail(ptr, "a reference needs \"ref\": the object's path");
    const Node& node = Resolve(*ref, Key(ptr, "ref"));
    const std::string path = ref->get<std::string>();
    auto comp = v.find("component");
    if (comp != v.end() && !comp->is_string()) WrongKind(Key(ptr, "component"), "a component type name", *comp);
    Object* target = nullptr;
    // The field's target decides how much the file must say: a GameObject field takes the object
    // itself, a Transform field needs the path alone, and other components are named or searched
    // for by type.
    if (type.target == RefTarget::GameObject) {
      if (comp != v.end()) Fail(Key(ptr, "component"), "wrong kind: a GameObject reference names no component");
      target = node.go;
    } else if (comp != v.end()) {
      target = FindOn(node, comp->get<std::string>(), path, Key(ptr, "component"));
      // FindOn shows that the object has the named component, but not that the field can hold it.
      // This test has to stand before Set.
      if (!type.Accepts(*target))
        Fail(Key(ptr, "component"), "wrong kind: expected " + type.Describe() + ", found " + comp->get<std::string>());
    } else if (type.target == RefTarget::Transform) {
      target = &node.go->transform();
    } else if (type.type == typeid(Component)) {
      Fail(ptr, "name the component: {\"ref\": \"" + path + "\", \"component\": type}");
    } else {
      // Without a name, the first component that the field accepts is taken.
      for (const auto& c : node.go->components())
        if (!target && type.Accepts(*c)) target = c.get();
      if (!target) Fail(ptr, "dangling reference: '" + path + "' has no " + type.TargetName());
    }
    type.Set(out, target);
  }

  void ReadBinding(const json& v, Binding& out, const std::string& ptr) {
    if (v.is_null()) {
      out = Binding();
      return;
    }
    if (_asset) NotInAsset(ptr);
    if (!v.is_object()) WrongKind(ptr, "a binding {\"object\", \"component\", \"operation\"}", v);
    OnlyKeys(v, ptr, {"object", "component", "operation"}, "a binding");
    // All three keys are checked before the lookups below, because operator[] on a const JSON
    // object must not be given a missing key.
    for (const char* key : {"object", "component", "operation"})
      if (!v.contains(key)) Fail(ptr, std::string("a binding needs \"") + key + "\"");
    const Node& node = Resolve(v["object"], Key(ptr, "object"));
    const json& comp = v["component"];
    const json& op = v["operation"];
    if (!comp.is_string()) WrongKind(Key(ptr, "component"), "a component type name", comp);
    if (!op.is_string()) WrongKind(Key(ptr, "operation"), "an operation name", op);
    // The object value can be read as a string here without a test, since Resolve has already
    // refused anything else.
    Component* target = FindOn(node, comp.get<std::string>(), v["object"].get<std::string>(), Key(ptr, "component"));
    const std::string opName = op.get<std::string>();
    // Checked while loading, so a misspelt operation shows up with its place in the file and not
    // when the binding is first used.
    if (!Registry::FindOperation(*target, opName))
      Fail(Key(ptr, "operation"), "unknown operation '" + opName + "' of " + comp.get<std::string>());
    out = Binding(target, opName);
  }

  void ReadTemplate(const json& v, Prefab& out, const std::string& ptr) {
    if (v.is_null()) {
      out = Prefab();
      return;
    }
    if (!v.is_object()) WrongKind(ptr, "a template {\"template\": path}", v);
    OnlyKeys(v, ptr, {"template", "ref"}, "a template field");
    // Together with the key check this leaves exactly one of the two keys, so {} and an object
    // with both are refused. The lookup of "template" below relies on it.
    if (v.size() != 1) Fail(ptr, "a template field is either {\"template\": path} or {\"ref\": path}");
    if (auto ref = v.find("ref"); ref != v.end()) {
      if (_asset) NotInAsset(ptr);
      // The prefab refers to an object of this same file; its state at the time of Instantiate
      // counts, not its state now.
      out = Prefab::FromObject(*Resolve(*ref, Key(ptr, "ref")).go);
      return;
    }
    const std::string path = AssetRelativePath(v["template"], Key(ptr, "template"));
    std::string error;
    // May read, check and build another file before it returns. That build has its own nodes, so
    // names do not mix with those of this file.
    auto data = Files().LoadTemplate(path, error);
    // The inner message already carries its own file and pointer, so a chain of templates reads
    // from the outer file to the cause.
    if (!data) Fail(Key(ptr, "template"), "template " + path + " is refused: " + error);
    out = PrefabAccess::Make(std::move(data));
  }

  void ReadAsset(const json& v, const AssetType& type, void* out, const std::string& ptr) {
    if (v.is_null()) {
      type.Set(out, nullptr);
      return;
    }
    if (!v.is_object()) WrongKind(ptr, type.Describe(), v);
    OnlyKeys(v, ptr, {"asset"}, "an asset field");
    if (!v.contains("asset")) Fail(ptr, "an asset field needs \"asset\": its path");
    const std::string path = AssetRelativePath(v["asset"], Key(ptr, "asset"));
    std::string error;
    // The field's type goes along because a file can be valid in itself and still be the wrong
    // kind for this field.
    std::shared_ptr<void> asset = Files().LoadAsset(path, type.type, error);
    if (!asset) Fail(Key(ptr, "asset"), "asset " + path + " is refused: " + error);
    type.Set(out, std::move(asset));
  }

  [[noreturn]] static void NotInAsset(const std::string& ptr) {
    Fail(ptr, "wrong kind: a shared asset cannot refer to objects of a scene");
  }

  // Set for the record of a shared asset, which has no scene objects to refer to.
  bool _asset = false;
  const json& _doc;
  std::vector<Node> _nodes;
  std::vector<int> _roots;
  // Roots in file order, held by Ref so that one destroyed in the meantime gives null and not a
  // stale pointer.
  std::vector<Ref<GameObject>> _made;
};

}  // namespace


// ---------------------------------------------------------------------------

namespace {
// Holds Awake / OnEnable back for its lifetime, even when a refusal unwinds.
class BuildScope {
 public:
  BuildScope() { Engine::Get().BeginSceneBuild(); }
  ~BuildScope() { Engine::Get().EndSceneBuild(); }
  // A copy would end the scene build a second time without having begun one.
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;
};

void DestroyAll(const std::vector<GameObject*>& roots) {
  for (GameObject* go : roots)
    if (go) Object::DestroyImmediate(go);
}

// A template holds one root object; everything else is as in a scene.
void CheckTemplateShape(const json& doc) {
  // A value under "objects" that is not a list passes this function; FileBuild::Run then refuses
  // it with a message about its kind.
  const json* objects = doc.is_object() && doc.contains("objects") ? &doc["objects"] : nullptr;
  if (objects && objects->is_array() && objects->size() != 1)
    Fail("/objects", "a template holds exactly one root object, not " + std::to_string(objects->size()));
  if (!objects) Fail("", "a template holds exactly one root object in \"objects\"");
}

// Builds the file and takes it down again before anything wakes up.
void TrialBuild(const json& doc) {
  // Declared first, so it ends last. Run closes its own scope on return, and this outer one keeps
  // the objects asleep until DestroyAll has removed them.
  BuildScope scope;
  FileBuild build(doc);
  DestroyAll(build.Run(nullptr));
}
}  // namespace

SceneFileSystem::SceneFileSystem() {
  // Installs the loader for scenes that are built from their file. A refusal is logged with the
  // scene's path and reported to the engine as false.
  Engine::Get().SetDefaultSceneBuilder([](Scene& scene) {
    const SceneFileResult r = LoadSceneFile(Engine::Get().AssetPath(scene.path()), scene.path());
    if (!r.ok) Debug::LogError(r.error);
    return r.ok;
  });
}

std::shared_ptr<const TemplateData> SceneFileSystem::LoadTemplate(const std::string& path, std::string& error) {
  // A known path is answered from the cache, refusals included, so a broken file is neither read
  // again nor checked again until it is forgotten.
  if (auto it = _templates.find(path); it != _templates.end()) {
    // A template that names itself (directly or through others) is being
    // checked further up: its content is there already.
    if (it->second.data) return it->second.data;
    error = it->second.error;
    return nullptr;
  }
  TemplateEntry& entry = _templates[path];
  entry.order = ++_order;
  try {
    std::string text;
    if (!ReadText(Engine::Get().AssetPath(path), text)) Fail("", "cannot be read");
    auto data = std::make_shared<TemplateData>();
    data->path = path;
    data->doc = Parse(text);
    CheckTemplateShape(data->doc);
    // Must come before the trial build. A template that names itself then finds this content on
    // the nested call; without it, the checks would call each other without end.
    entry.data = data;
    entry.checking = true;
    TrialBuild(data->doc);
    entry.checking = false;
    return data;
  } catch (const LoadError& e) {
    entry.data.reset();
    entry.checking = false;
    entry.error = Message(path, e);
    // Say A has order 1 and names B, which gets order 2 and is handed A's unfinished content. If A
    // is then refused, B is erased because 2 > 1, while A keeps its entry and its error.
    ForgetAfter(entry.order);
    error = entry.error;
    return nullptr;
  }
}

// Answers with the asset in the form a field of `type` can hold, or null when it does not fit.
std::shared_ptr<void> SceneFileSystem::View(AssetEntry& entry, std::type_index type) {
  std::shared_ptr<void> view;
  if (entry.custom) view = entry.custom->view(entry.asset, type);
  else if (entry.record && entry.record->type == type) view = entry.asset;
  // A view may have another address than the asset itself. It is kept so that PathOf recognises
  // the pointer a field holds.
  if (view && view != entry.asset) entry.views.push_back(view);
  return view;
}

// Fills the entry by the type named at the top of the file. Custom classes load the whole document
// themselves, while plain records are made and then filled from "fields". The entry may be half
// filled when this throws, so the caller has to reset or drop it.
void SceneFileSystem::Build(AssetEntry& entry, const json& doc, const std::string& file) {
  if (!doc.is_object()) WrongKind("", "an object {\"type\": name, ...}", doc);
  if (!doc.contains("type") || !doc["type"].is_string()) Fail("/type", "an asset file names its \"type\"");
  entry.typeName = doc["type"].get<std::string>();
  entry.custom = Registry::FindAsset(entry.typeName);
  // A custom asset class takes precedence over a record of the same name.
  entry.record = entry.custom ? nullptr : Registry::FindRecord(entry.typeName);
  if (entry.custom) {
    std::string why;
    std::shared_ptr<void> asset = entry.custom->load(doc, file, why);
    // A loader that returns nothing without giving a reason still produces a message.
    if (!asset) Fail("", why.empty() ? std::string("refused") : why);
    entry.asset = std::move(asset);
  } else if (entry.record) {
    OnlyKeys(doc, "", {"type", "fields"}, "a " + entry.typeName + " asset");
    // In the cache before its fields are read, so that an asset naming itself
    // gets itself rather than a loop.
    entry.asset = entry.record->make();
    // "fields" is optional; without it the asset is the record with its defaults.
    if (auto it = doc.find("fields"); it != doc.end()) {
      if (!it->is_object()) WrongKind("/fields", "an object of field values", *it);
      FileBuild::ReadAssetRecord(*it, "/fields", *entry.record, entry.asset.get());
    }
  } else {
    Fail("/type", "unknown type '" + entry.typeName + "'");
  }
}

std::shared_ptr<void> SceneFileSystem::LoadAsset(const std::string& path, std::type_index type, std::string& error) {
  // The mismatch is not stored in the entry. The asset stays cached, and a field of the right type
  // can still get it.
  auto wrongKind = [&](const AssetEntry& entry) {
    const AssetInfo* a = Registry::FindAsset(type);
    const RecordInfo* r = FindRecordInfo(type);
    const std::string wanted = a ? a->name : r ? r->name : std::string("unregistered");
    error = path + ": /type: wrong kind: the field needs a " + wanted + " asset, not " + entry.typeName;
    return nullptr;
  };
  if (auto it = _assets.find(path); it != _assets.end()) {
    // Covers an earlier refusal and passes on the message stored then.
    if (!it->second.asset) {
      error = it->second.error;
      return nullptr;
    }
    std::shared_ptr<void> view = View(it->second, type);
    return view ? view : wrongKind(it->second);
  }
  AssetEntry& entry = _assets[path];
  entry.order = ++_order;
  try {
    std::string text;
    if (!ReadText(Engine::Get().AssetPath(path), text)) Fail("", "cannot be read");
    Build(entry, Parse(text), path);
  } catch (const LoadError& e) {
    // A record is placed in the entry before its fields are read, so a refusal has to take it out
    // again, or later calls would be given the half-read asset.
    entry.asset.reset();
    entry.views.clear();
    entry.error = Message(path, e);
    error = entry.error;
    // The refused entry survives this with its error, since the comparison is strict; what was
    // first loaded during its check is erased.
    ForgetAfter(entry.order);
    return nullptr;
  }
  // The asset is cached by now, whether or not it suits this field.
  std::shared_ptr<void> view = View(entry, type);
  return view ? view : wrongKind(entry);
}

void SceneFileSystem::ForgetAfter(uint64_t order) {
  std::erase_if(_templates, [&](const auto& item) { return item.second.order > order; });
  std::erase_if(_assets, [&](const auto& item) { return item.second.order > order; });
}

const std::string* SceneFileSystem::PathOf(const void* asset) const {
  // Searches by address through all entries and their views, so the cost grows with the number of
  // loaded assets. `asset` must not be null, as a refused entry holds null and would match. The
  // returned pointer refers to the map's key and is valid until that entry is forgotten.
  for (const auto& [path, entry] : _assets) {
    if (entry.asset.get() == asset) return &path;
    for (const auto& v : entry.views)
      if (v.get() == asset) return &path;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------

SceneFileResult LoadSceneText(std::string_view text, const std::string& displayName) {
  SceneFileResult r;
  try {
    // `doc` is declared before the build that refers to it, and so outlives it.
    const json doc = Parse(text);
    FileBuild build(doc);
    r.roots = build.Run(nullptr);
    r.ok = true;
  } catch (const LoadError& e) {
    // No roots are returned in this case, since Run destroyed what it had made before the refusal
    // got here.
    r.error = Message(displayName, e);
  }
  return r;
}

// `path` is what is opened, `displayName` is what messages show; callers can so report a project
// path in place of one on disk.
SceneFileResult LoadSceneFile(const std::string& path, const std::string& displayName) {
  std::string text;
  if (!ReadText(path, text)) {
    SceneFileResult r;
    r.error = displayName + ": cannot be read";
    return r;
  }
  return LoadSceneText(text, displayName);
}

// Returns the refusal, or an empty string when the file would load. Objects are built and removed
// without waking up.
std::string CheckSceneFile(const std::string& path, const std::string& displayName) {
  std::string text;
  if (!ReadText(path, text)) return displayName + ": cannot be read";
  // Looks at the folder directly above the file: "templates/a.json" is held to the one-root rule,
  // "templates/x/a.json" is not.
  const bool asTemplate = std::filesystem::path(path).parent_path().filename() == "templates";
  try {
    const json doc = Parse(text);
    // A shared asset names its type at the top; a scene or template does not.
    if (doc.is_object() && doc.contains("type")) {
      // A local entry, so the asset under test does not enter the cache. Templates and assets that
      // it names do, through its fields.
      SceneFileSystem::AssetEntry entry;
      SceneFileSystem::Build(entry, doc, displayName);
      return {};
    }
    if (asTemplate) CheckTemplateShape(doc);
    TrialBuild(doc);
    return {};
  } catch (const LoadError& e) {
    return Message(displayName, e);
  }
}

void ForgetLoadedAssets() { Files().Forget(); }

std::shared_ptr<void> LoadAsset(const std::string& assetPath, std::type_index type, std::string& error) {
  try {
    // Wrapping the path in a JSON string lets it pass the same checks as a path from a file.
    return Files().LoadAsset(AssetRelativePath(json(assetPath), ""), type, error);
  } catch (const LoadError& e) {
    // What lands here is a refused path, which has no place in a file, so the reason alone is
    // passed on. Refusals of the content come back through `error` from the call above.
    error = e.reason;
    return nullptr;
  }
}

bool ReadRecordFields(const nlohmann::json& fields, const std::string& pointer, std::type_index type, void* record,
                      std::string& error) {
  // Tested inside the try block, so that a missing registration is reported in the same way as a
  // bad field.
  const RecordInfo* info = FindRecordInfo(type);
  try {
    if (!info) Fail(pointer, "the record type is not registered");
    if (!fields.is_object()) WrongKind(pointer, "an object of field values", fields);
    // Fields read before a refusal stay written in `record`; the caller should discard it when
    // this returns false.
    FileBuild::ReadAssetRecord(fields, pointer, *info, record);
    return true;
  } catch (const LoadError& e) {
    error = e.pointer.empty() ? e.reason : e.pointer + ": " + e.reason;
    return false;
  }
}

// ---------------------------------------------------------------------------
// Prefab

Prefab Prefab::Load(const std::string& assetPath) {
  try {
    const std::string path = AssetRelativePath(json(assetPath), "");
    std::string error;
    auto data = Files().LoadTemplate(path, error);
    if (!data) {
      Debug::LogError(error);
      return {};
    }
    return PrefabAccess::Make(std::move(data));
  } catch (const LoadError& e) {
    Debug::LogError(e.reason);
    return {};
  }
}

Prefab Prefab::FromObject(GameObject& original) {
  Prefab p;
  // Remembers the object without copying it; the copy is made by Instantiate.
  p._object = &original;
  return p;
}

bool Prefab::empty() const { return !_file && !_object; }

const std::string& Prefab::path() const {
  // Static because the function returns a reference, which must outlive the call for a prefab
  // without a file as well.
  static const std::string kNone;
  return _file ? _file->path : kNone;
}

namespace {
GameObject* BuildCopy(const TemplateData& data, Transform* parent) {
  try {
    FileBuild build(data.doc);
    const std::vector<GameObject*> roots = build.Run(parent);
    // Run leaves out objects destroyed in the meantime, so the list can be empty even for a
    // template with its one root.
    GameObject* root = roots.empty() ? nullptr : roots.front();
    // Renamed after the build: "Crate" becomes "Crate(Clone)". References inside the template are
    // resolved by then and are not affected.
    if (root) root->SetName(root->name() + "(Clone)");
    return root;
  } catch (const LoadError& e) {
    // The template was checked when it was loaded; only a change behind our
    // back (an asset forgotten and edited) can end here.
    Debug::LogError(Message(data.path, e));
    return nullptr;
  }
}
}  // namespace

GameObject* Prefab::Instantiate(Transform* parent) const {
  // Without a file the copy is made from the remembered object, and an empty prefab gives null.
  if (!_file) return _object ? GameObject::Instantiate(*_object, parent) : nullptr;
  // Keeps the copy asleep until it has its final name.
  BuildScope scope;
  return BuildCopy(*_file, parent);
}

GameObject* Prefab::Instantiate(const Vector3& position, const Quaternion& rotation, Transform* parent) const {
  if (!_file) return _object ? GameObject::Instantiate(*_object, position, rotation, parent) : nullptr;
  BuildScope scope;
  GameObject* copy = BuildCopy(*_file, parent);
  if (copy) {
    // Set while the scope is still open, so that Awake already sees the requested place. These are
    // world values and replace the root's pose from the file, also when there is a parent.
    copy->transform().SetPosition(position);
    copy->transform().SetRotation(rotation);
  }
  return copy;
}

// ---------------------------------------------------------------------------
// The inspector dump

namespace {
// The float's shortest decimal form, so that 0.1 prints as 0.1 and 2 as 2.
ordered_json FloatJson(float f) {
  // Strings, as JSON numbers cannot express these values.
  if (!std::isfinite(f)) return std::isnan(f) ? "NaN" : (f > 0 ? "Infinity" : "-Infinity");
  // -3.0f is written as -3 and 2.5f goes on to the decimal form. Beyond the bound the value is
  // written as a floating-point number.
  if (f == std::trunc(f) && std::fabs(f) < 1e15f) return static_cast<int64_t>(f);
  char buf[64];
  // The text is the shortest one that identifies this float. Reading it back as a double keeps the
  // printed number short, where a direct conversion would show the float's error in its last
  // digits.
  auto res = std::to_chars(buf, buf + sizeof buf, f);
  return std::strtod(std::string(buf, res.ptr).c_str(), nullptr);
}

template <int N>
ordered_json VectorJson(const glm::vec<N, float>& v) {
  ordered_json out = ordered_json::array();
  for (int i = 0; i < N; ++i) out.push_back(FloatJson(v[i]));
  return out;
}

// Euler degrees rounded to a thousandth, so that 90 does not print as 89.99999.
ordered_json EulerJson(const Quaternion& q) {
  const Vector3 e = math::ToEuler(q);
  ordered_json out = ordered_json::array();
  for (int i = 0; i < 3; ++i) {
    float d = std::round(e[i] * 1000.0f) / 1000.0f;
    // Applied after the rounding, which is what turns 359.9996 into 360; the result is 0.
    if (d >= 360.0f) d -= 360.0f;
    if (d == 0.0f) d = 0.0f;  // no "-0"
    out.push_back(FloatJson(d));
  }
  return out;
}

std::string PathOf(const GameObject& go) {
  std::string path = go.name();
  // Reaches up to the top of the hierarchy. For an object built under a parent, the path therefore
  // includes that parent's name too.
  for (const Transform* t = go.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
  return path;
}

std::string TypeNameOf(const Component& c) {
  const ComponentInfo* info = Registry::ComponentOf(c);
  // The name used in files when the class is registered, otherwise its own.
  return info ? info->name : c.TypeName();
}

ordered_json LayerJson(int layer) {
  const std::string name = LayerMask::LayerToName(layer);
  return name.empty() ? ordered_json(layer) : ordered_json(name);
}

ordered_json ValueJson(const FieldType& type, void* value);

class Dumper final : public FieldVisitor {
 public:
  explicit Dumper(ordered_json& out) : _out(out) {}
  // Assigns by key, so a name visited twice keeps its first position and takes the last value.
  void Visit(const char* name, const FieldType& type, void* value) override { _out[name] = ValueJson(type, value); }
  bool Writes() const override { return false; }

 private:
  ordered_json& _out;
};

// The counterpart of ReadValue, with one case per kind. It calls itself for list entries and,
// through a new Dumper, for the fields of a record.
ordered_json ValueJson(const FieldType& type, void* value) {
  switch (type.kind) {
    case FieldKind::Bool: return *static_cast<bool*>(value);
    case FieldKind::Int: return *static_cast<int32_t*>(value);
    case FieldKind::Float: return FloatJson(*static_cast<float*>(value));
    case FieldKind::String: return *static_cast<std::string*>(value);
    case FieldKind::Vector2: return VectorJson<2>(*static_cast<Vector2*>(value));
    case FieldKind::Vector3: return VectorJson<3>(*static_cast<Vector3*>(value));
    case FieldKind::Vector4: return VectorJson<4>(*static_cast<Vector4*>(value));
    case FieldKind::Quaternion: return EulerJson(*static_cast<Quaternion*>(value));
    case FieldKind::Color: {
      const Color& c = *static_cast<Color*>(value);
      return ordered_json::array({FloatJson(c.r), FloatJson(c.g), FloatJson(c.b), FloatJson(c.a)});
    }
    case FieldKind::Enum: {
      const auto& e = static_cast<const EnumType&>(type);
      const int64_t v = e.Get(value);
      const EnumInfo* info = e.Info();
      const std::string* name = info ? info->NameOf(v) : nullptr;
      // A value that no member has is written as its number, so that it is not lost.
      return name ? ordered_json(*name) : ordered_json(v);
    }
    case FieldKind::LayerMask: {
      const auto mask = static_cast<uint32_t>(*static_cast<int32_t*>(value));
      ordered_json out = ordered_json::array();
      for (int i = 0; i < 32; ++i)
        if (mask & (1u << i)) out.push_back(LayerJson(i));
      return out;
    }
    case FieldKind::Reference: {
      const auto& ref = static_cast<const ReferenceType&>(type);
      Object* target = ref.Get(value);
      if (!target) return nullptr;
      if (auto* go = dynamic_cast<GameObject*>(target)) return {{"ref", PathOf(*go)}};
      auto* c = dynamic_cast<Component*>(target);
      // A target that is neither an object nor a component has no path and is written as null.
      if (!c) return nullptr;
      ordered_json out = {{"ref", PathOf(c->gameObject())}};
      if (ref.target == RefTarget::Component) out["component"] = TypeNameOf(*c);
      return out;
    }
    case FieldKind::List: {
      const auto& list = static_cast<const ListType&>(type);
      ordered_json out = ordered_json::array();
      for (size_t i = 0; i < list.Size(value); ++i) out.push_back(ValueJson(list.element, list.At(value, i)));
      return out;
    }
    case FieldKind::Record: {
      const RecordInfo* info = static_cast<const RecordType&>(type).Info();
      ordered_json out = ordered_json::object();
      if (info) {
        Dumper d(out);
        info->visit(d, value);
      }
      return out;
    }
    case FieldKind::Template: {
      const auto& p = *static_cast<Prefab*>(value);
      if (GameObject* go = p.object()) return {{"ref", PathOf(*go)}};
      if (p.empty()) return nullptr;
      return {{"template", p.path()}};
    }
    case FieldKind::Asset: {
      std::shared_ptr<void> asset = static_cast<const AssetType&>(type).Get(value);
      if (!asset) return nullptr;
      // Finds the asset by its address, including the views handed to fields of another class.
      const std::string* path = Files().PathOf(asset.get());
      return {{"asset", path ? *path : std::string("(made in code)")}};
    }
    case FieldKind::Binding: {
      const auto& b = *static_cast<Binding*>(value);
      Component* c = b.target.get();
      // A binding whose component is gone is written as null, which reads back as an empty
      // binding.
      if (!c) return nullptr;
      return {{"object", PathOf(c->gameObject())}, {"component", TypeNameOf(*c)}, {"operation", b.operation}};
    }
  }
  return nullptr;
}

ordered_json ObjectJson(const GameObject& go) {
  ordered_json out;
  out["name"] = go.name();
  out["tag"] = go.tag();
  out["layer"] = LayerJson(go.layer());
  out["active"] = go.activeSelf();
  const Transform& t = go.transform();
  out["transform"] = {{"position", VectorJson<3>(t.localPosition())},
                      {"rotation", EulerJson(t.localRotation())},
                      {"scale", VectorJson<3>(t.localScale())}};
  ordered_json components = ordered_json::array();
  // Component 0 is the transform. It is written as "transform" above, and MakeComponent refuses it
  // in the component list.
  for (size_t i = 1; i < go.components().size(); ++i) {
    const Component& c = *go.components()[i];
    ordered_json entry;
    entry["type"] = TypeNameOf(c);
    if (auto* b = dynamic_cast<const Behaviour*>(&c)) entry["enabled"] = b->enabled();
    entry["fields"] = DumpFields(c);
    components.push_back(std::move(entry));
  }
  out["components"] = std::move(components);
  ordered_json children = ordered_json::array();
  // Children are nested inside their parent in sibling order, the shape MakeNode reads.
  for (const Transform* child : t.children()) children.push_back(ObjectJson(child->gameObject()));
  out["children"] = std::move(children);
  return out;
}
}  // namespace

ordered_json DumpFields(const Component& component) {
  ordered_json out = ordered_json::object();
  const ComponentInfo* info = Registry::ComponentOf(component);
  // The result is still an empty object here, which a file accepts as "fields".
  if (!info || !info->visit) return out;
  Dumper d(out);
  // The visitor only reads here; registrations take the component by reference.
  info->visit(d, const_cast<Component&>(component));
  return out;
}

ordered_json DumpObjects(const std::vector<GameObject*>& roots) {
  ordered_json objects = ordered_json::array();
  for (const GameObject* go : roots)
    if (go) objects.push_back(ObjectJson(*go));
  // A single pair in double braces makes an object with the key "objects", the top level Run
  // expects.
  return {{"objects", std::move(objects)}};
}

}  // namespace engine
