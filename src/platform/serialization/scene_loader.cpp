/*
 * Turns parsed scene, template and asset JSON into live objects, or refuses it with one located
 * message. The public functions parse the text, let placed templates be expanded in the document,
 * then hand it to a FileBuild; its first pass creates objects and components, an index of names is
 * built, and its second pass has the registry visit each component's fields through a Reader.
 * Refusals travel as LoadError exceptions up to the public functions, which turn them into text.
 * Nested begin and end calls on the engine hold wake-up back, so cleaning up after a refusal must
 * come before the matching end.
 */
#include "platform/serialization/scene_loader.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/serialization/asset_cache.h"
#include "platform/serialization/placed_templates.h"
#include "platform/serialization/registry.h"
#include "platform/serialization/scene_file.h"

namespace engine {
namespace scene_files {

namespace {

// While a check runs, what a loading game would only log and fall back from
// (a model file that is not there) refuses the file instead.
int g_checks = 0;
bool Checking() { return g_checks > 0; }
// Marks a check for as long as it lives, also when an exception leaves the block. A count rather
// than a flag lets an inner check end without switching off the outer one; a copy would count down
// twice, hence no copying.
struct CheckScope {
  CheckScope() { ++g_checks; }
  ~CheckScope() { --g_checks; }
  CheckScope(const CheckScope&) = delete;
  CheckScope& operator=(const CheckScope&) = delete;
};

// Builds the objects of one file. Two passes: first every object and component
// (so that references may point forwards), then every field. A refusal in either
// destroys whatever was made; nothing of the file has woken up by then.
class FileBuild {
 public:
  explicit FileBuild(const json& doc) : _doc(doc) {}

  // Fills a data asset's record. An asset is shared by scenes, so it cannot
  // name objects of one.
  static void ReadAssetRecord(const json& fields, const std::string& pointer, const RecordInfo& info, void* record) {
    // FileBuild keeps a reference to its document, so the empty one must outlive the build; a
    // temporary would leave that reference dangling. Run is not called here: the build serves only
    // as the context the Reader needs.
    static const json kNoDoc = json::object();
    FileBuild build(kNoDoc);
    build._asset = true;
    Reader reader(build, fields, pointer, 0);
    info.visit(reader, record);
    reader.CheckAllSeen(info.name);
  }

  // Makes the objects under `parent`, or at the top when it is null, and returns the roots still
  // alive in file order. A document without "objects" is valid and gives an empty list. On a
  // refusal the exception goes on to the caller after the cleaning up, so a caller has nothing to
  // destroy. One FileBuild serves one Run, since the node, name and root lists are not cleared.
  std::vector<GameObject*> Run(Transform* parent) {
    Engine& engine = Engine::Get();
    engine.BeginSceneBuild();
    try {
      if (!_doc.is_object()) WrongKind("", "an object {\"objects\": [...]}", _doc);
      OnlyKeys(_doc, "", {"objects"}, "a scene file");
      if (auto it = _doc.find("objects"); it != _doc.end()) {
        if (!it->is_array()) WrongKind("/objects", "a list of objects", *it);
        CheckLength(*it, "/objects");
        size_t objects = 0, components = 0;
        CountObjects(*it, 0, objects, components);
        if (objects > kMaxObjectsPerFile)
          Fail("/objects", "too many objects: a file makes at most " + std::to_string(kMaxObjectsPerFile));
        if (components > kMaxComponentsPerFile)
          Fail("/objects", "too many components: a file makes at most " + std::to_string(kMaxComponentsPerFile));
        // The starting total is what the file itself lists; AddCopies raises it during the second
        // pass by what pools will make.
        _makes = objects;
        for (size_t i = 0; i < it->size(); ++i) MakeNode((*it)[i], Index("/objects", i), -1, parent, 0);
      }
      // References are resolved while fields are read, so the index must be complete between the
      // two passes.
      IndexNames();
      for (size_t n = 0; n < _nodes.size(); ++n)
        for (size_t c = 0; c < _nodes[n].comps.size(); ++c) ApplyFields(_nodes[n].comps[c]);
    } catch (...) {
      // Destroying comes before EndSceneBuild: ending first would let half-read objects wake up.
      // Only roots are listed, as their children go with them.
      for (auto& ref : _made)
        if (GameObject* go = ref.get()) Object::DestroyImmediate(go);
      engine.EndSceneBuild();
      throw;
    }
    engine.EndSceneBuild();
    // Gathered after the wake-up: an Awake may already have destroyed its object.
    std::vector<GameObject*> roots;
    for (auto& ref : _made)
      if (GameObject* go = ref.get()) roots.push_back(go);
    return roots;
  }

 private:
  // What the first pass leaves for the second. `fields` points into the document and is null when
  // the component gave no "fields"; `pointer` is the component's place in the file, for messages.
  struct Comp {
    const ComponentInfo* info;
    Component* component;
    const json* fields;
    std::string pointer;
  };
  // One object of the file. `parent` is an index into _nodes, or -1 for a root. `name` is kept as
  // the file gave it, so look-ups do not depend on the live object.
  struct Node {
    std::string name;
    int parent;
    GameObject* go;
    std::vector<Comp> comps;
  };

  // --- pass 1: objects and components ----------------------------------------

  // Counts what a list of objects would make without making it, so that a file
  // that would make too much is refused before anything exists. Levels deeper
  // than the builder takes are not counted: it refuses them itself.
  static void CountObjects(const json& list, int depth, size_t& objects, size_t& components) {
    // A list of the wrong kind, or an entry that is not an object, is passed over here because
    // MakeNode reports it with its exact place.
    if (!list.is_array() || depth > kMaxDepth) return;
    for (const json& j : list) {
      if (!j.is_object()) continue;
      ++objects;
      if (auto c = j.find("components"); c != j.end() && c->is_array()) components += c->size();
      // Stopping at the first excess keeps the count cheap for a huge file. The totals may then be
      // short of the real ones, but they are already over a limit, which is what Run tests.
      if (objects > kMaxObjectsPerFile || components > kMaxComponentsPerFile) return;
      if (auto k = j.find("children"); k != j.end()) CountObjects(*k, depth + 1, objects, components);
    }
  }

  // Makes one object, then its components, then its children by recursion, so a parent comes
  // before its children in _nodes. `parent` is the index of the parent node, and `parentTransform`
  // counts only when that is -1. Roots have depth 0, so kMaxDepth itself is still accepted.
  void MakeNode(const json& j, const std::string& ptr, int parent, Transform* parentTransform, int depth) {
    if (depth > kMaxDepth) Fail(ptr, "nested too deeply (more than " + std::to_string(kMaxDepth) + " levels)");
    if (!j.is_object()) WrongKind(ptr, "an object", j);
    OnlyKeys(j, ptr, {"name", "tag", "layer", "active", "transform", "components", "children"}, "an object");
    // An unnamed object gets this name in the index too: two unnamed siblings can be loaded, but a
    // path through "GameObject" is then ambiguous.
    std::string name = "GameObject";
    if (auto it = j.find("name"); it != j.end()) {
      if (!it->is_string()) WrongKind(Key(ptr, "name"), "a string", *it);
      name = it->get<std::string>();
    }
    Transform* under = parent >= 0 ? &_nodes[static_cast<size_t>(parent)].go->transform() : parentTransform;
    GameObject* go = GameObject::Create(name, under);
    // Recorded straight after creation, before any check below can throw; otherwise a refused tag
    // or component would leave the object behind in the scene.
    if (parent < 0) _made.emplace_back(go);
    // Children are given this index and not a pointer or reference to the node, because the pushes
    // made for them may move the contents of _nodes.
    const int index = static_cast<int>(_nodes.size());
    _nodes.push_back({name, parent, go, {}});

    if (auto it = j.find("tag"); it != j.end()) {
      if (!it->is_string()) WrongKind(Key(ptr, "tag"), "a tag name", *it);
      if (!KnownTag(it->get<std::string>())) Fail(Key(ptr, "tag"), "unknown tag '" + it->get<std::string>() + "'");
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
      CheckLength(*it, cptr);
      for (size_t i = 0; i < it->size(); ++i) MakeComponent((*it)[i], Index(cptr, i), static_cast<size_t>(index));
    }
    if (auto it = j.find("children"); it != j.end()) {
      const std::string kptr = Key(ptr, "children");
      if (!it->is_array()) WrongKind(kptr, "a list of objects", *it);
      CheckLength(*it, kptr);
      for (size_t i = 0; i < it->size(); ++i) MakeNode((*it)[i], Index(kptr, i), index, nullptr, depth + 1);
    }
  }

  // Sets local values, relative to the parent. A part the file leaves out keeps what the new
  // transform already has.
  static void ReadPose(const json& j, const std::string& ptr, Transform& t) {
    if (!j.is_object()) WrongKind(ptr, "an object {position, rotation, scale}", j);
    OnlyKeys(j, ptr, {"position", "rotation", "scale"}, "a transform");
    if (auto it = j.find("position"); it != j.end())
      t.SetLocalPosition(ReadVector<3>(*it, Key(ptr, "position"), "a list of 3 numbers"));
    if (auto it = j.find("rotation"); it != j.end())
      t.SetLocalRotation(math::Euler(ReadVector<3>(*it, Key(ptr, "rotation"), "a list of 3 Euler angles in degrees")));
    if (auto it = j.find("scale"); it != j.end())
      t.SetLocalScale(ReadVector<3>(*it, Key(ptr, "scale"), "a list of 3 numbers"));
  }

  // Creates the component and settles its type and enabled state, but leaves its fields for the
  // second pass, since they may refer to objects further down the file.
  void MakeComponent(const json& j, const std::string& ptr, size_t node) {
    if (!j.is_object()) WrongKind(ptr, "an object {\"type\": name, \"fields\": {...}}", j);
    OnlyKeys(j, ptr, {"type", "enabled", "fields"}, "a component");
    auto type = j.find("type");
    if (type == j.end()) Fail(ptr, "a component needs a \"type\"");
    if (!type->is_string()) WrongKind(Key(ptr, "type"), "a component type name", *type);
    const std::string typeName = type->get<std::string>();
    const ComponentInfo* info = Registry::FindComponent(typeName);
    if (!info) Fail(Key(ptr, "type"), "unknown type '" + typeName + "'");
    if (typeName == "Transform")
      Fail(Key(ptr, "type"), "an object has exactly one Transform; its pose goes in \"transform\"");
    // A registered type without a `make` function is known, so references can name it, but a file
    // cannot create it.
    if (!info->make) Fail(Key(ptr, "type"), typeName + " cannot be added from a file");
    GameObject* go = _nodes[node].go;
    Component* c = go->AddComponentInstance(info->make());
    if (!c) Fail(Key(ptr, "type"), typeName + " could not be added to '" + go->name() + "'");
    if (auto it = j.find("enabled"); it != j.end()) {
      if (!it->is_boolean()) WrongKind(Key(ptr, "enabled"), "true or false", *it);
      auto* behaviour = dynamic_cast<Behaviour*>(c);
      // Only a Behaviour has an enabled state. For other components "enabled": true is accepted
      // and changes nothing, while false is refused because it could not be honoured.
      if (!behaviour && !it->get<bool>()) Fail(Key(ptr, "enabled"), typeName + " cannot be disabled");
      if (behaviour) behaviour->SetEnabled(it->get<bool>());
    }
    const json* fields = nullptr;
    if (auto it = j.find("fields"); it != j.end()) {
      if (!it->is_object()) WrongKind(Key(ptr, "fields"), "an object of field values", *it);
      fields = &*it;
    }
    _nodes[node].comps.push_back({info, c, fields, ptr});
  }

  // --- pass 2: fields -----------------------------------------------------------
  class Reader final : public FieldVisitor {
   public:
    // Feeds one JSON object to a class's field visit: the registered `visit` function names each
    // field and its storage, and the Reader looks the name up in the JSON. Fields are thus read in
    // the order the class visits them, not in file order. It borrows `build` and `fields`, which
    // must outlive it. CheckAllSeen has to follow the visit.
    Reader(FileBuild& build, const json& fields, std::string pointer, int depth)
        : _build(build), _fields(fields), _pointer(std::move(pointer)), _depth(depth) {}
    // The name is noted even when the file lacks it, and the field then keeps its current value.
    // That is how defaults survive a file that names few fields.
    void Visit(const char* name, const FieldType& type, void* value) override {
      _seen.insert(name);
      auto it = _fields.find(name);
      if (it == _fields.end()) return;
      _build.ReadValue(*it, type, value, Key(_pointer, name), _depth);
    }
    // A list is measured before reading and numbers after, because CheckRange works on the
    // converted value. A number out of range has therefore already been stored when the refusal is
    // thrown; the objects of the build are destroyed anyway.
    void VisitInRange(const char* name, const FieldType& type, void* value, const Range& range) override {
      _seen.insert(name);
      auto it = _fields.find(name);
      if (it == _fields.end()) return;
      const std::string ptr = Key(_pointer, name);
      // A list's length is checked before any entry is made.
      if (type.kind == FieldKind::List && it->is_array()) {
        const auto size = static_cast<double>(it->size());
        if (size < range.min || size > range.max)
          Fail(ptr, "out of range: must hold from " + NumberText(range.min) + " to " + NumberText(range.max) +
                        " entries, not " + NumberText(size));
      }
      _build.ReadValue(*it, type, value, ptr, _depth);
      CheckRange(type, value, range, ptr);
    }
    // Counts with the prefab as it stands at this moment, so a class must visit its prefab and
    // count fields before announcing the copies. The message points at the count field, the one to
    // lower.
    void MakesCopies(const char* countField, const Prefab& prefab, int64_t copies) override {
      _build.AddCopies(prefab, copies, Key(_pointer, countField));
    }
    // Outside a check this does nothing, and the load goes on with the field as read.
    void Unusable(const char* name, const std::string& reason) override {
      if (Checking()) Fail(Key(_pointer, name), reason);
    }
    // Keys that no registered field took are refused.
    void CheckAllSeen(const std::string& owner) const {
      // Compares in one direction: each key in the file must have been visited, while a visited
      // name missing from the file is fine. Called before the visit, it would refuse the first key
      // it met.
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

  // Both bounds are included: with a range from 0 to 1, the values 0 and 1 pass and 1.5 is
  // refused.
  static void CheckNumber(double x, const Range& range, const std::string& ptr) {
    if (x < range.min || x > range.max)
      Fail(ptr, "out of range: must be from " + NumberText(range.min) + " to " + NumberText(range.max) + ", not " +
                    NumberText(x));
  }

  // Each part must lie in the range by itself, and the message points at the part: a bad third
  // number of a field at "/f" is reported at "/f/2".
  template <int N>
  static void CheckVector(const glm::vec<N, float>& v, const Range& range, const std::string& ptr) {
    for (int i = 0; i < N; ++i) CheckNumber(v[i], range, Index(ptr, static_cast<size_t>(i)));
  }

  // `value` must point at storage of the type that `type.kind` stands for, as the casts are
  // unchecked. int32 and float both fit a double exactly, so comparing there loses nothing.
  static void CheckRange(const FieldType& type, const void* value, const Range& range, const std::string& ptr) {
    switch (type.kind) {
      case FieldKind::Int: return CheckNumber(*static_cast<const int32_t*>(value), range, ptr);
      case FieldKind::Float: return CheckNumber(*static_cast<const float*>(value), range, ptr);
      case FieldKind::Vector2: return CheckVector(*static_cast<const Vector2*>(value), range, ptr);
      case FieldKind::Vector3: return CheckVector(*static_cast<const Vector3*>(value), range, ptr);
      case FieldKind::Vector4: return CheckVector(*static_cast<const Vector4*>(value), range, ptr);
      default: return;  // a list's length was checked before it was read
    }
  }

  // Second pass for one component. Without "fields" the visit is skipped altogether and the
  // component keeps its defaults. A type with no `visit` function has no fields to take, so any
  // key given is reported as unknown.
  void ApplyFields(const Comp& comp) {
    if (!comp.fields) return;
    Reader reader(*this, *comp.fields, Key(comp.pointer, "fields"), 0);
    if (comp.info->visit) comp.info->visit(reader, *comp.component);
    reader.CheckAllSeen(comp.info->name);
  }

  // Converts one JSON value into the storage at `out`, whose C++ type must match `type.kind`.
  // Lists and records come back here for their contents with a greater depth. A list of records
  // uses two levels: the list at depth 0, its entries at 1, the fields inside them at 2.
  void ReadValue(const json& v, const FieldType& type, void* out, const std::string& ptr, int depth) {
    if (depth > kMaxDepth) Fail(ptr, "nested too deeply (more than " + std::to_string(kMaxDepth) + " levels)");
    switch (type.kind) {
      case FieldKind::Bool:
        if (!v.is_boolean()) WrongKind(ptr, "true or false", v);
        *static_cast<bool*>(out) = v.get<bool>();
        return;
      case FieldKind::Int: *static_cast<int32_t*>(out) = ReadInt(v, ptr); return;
      case FieldKind::Float: *static_cast<float*>(out) = ReadFloat(v, ptr); return;
      case FieldKind::String:
        if (!v.is_string()) WrongKind(ptr, "a string", v);
        *static_cast<std::string*>(out) = v.get<std::string>();
        return;
      case FieldKind::Vector2: *static_cast<Vector2*>(out) = ReadVector<2>(v, ptr, type.Describe()); return;
      case FieldKind::Vector3: *static_cast<Vector3*>(out) = ReadVector<3>(v, ptr, type.Describe()); return;
      case FieldKind::Vector4: *static_cast<Vector4*>(out) = ReadVector<4>(v, ptr, type.Describe()); return;
      // Written in files as three Euler angles rather than four quaternion parts, the same form as
      // a transform's rotation.
      case FieldKind::Quaternion:
        *static_cast<Quaternion*>(out) = math::Euler(ReadVector<3>(v, ptr, type.Describe()));
        return;
      case FieldKind::Color: *static_cast<Color*>(out) = ReadColor(v, ptr); return;
      case FieldKind::Enum: ReadEnum(v, static_cast<const EnumType&>(type), out, ptr); return;
      // Each layer sets the bit of its number: layers 0 and 3 give 1 | 8 = 9, an empty list gives
      // 0 and a repeated name changes nothing. The bits are gathered unsigned, so that layer 31
      // can use the top bit, and become signed at the end.
      case FieldKind::LayerMask: {
        if (!v.is_array()) WrongKind(ptr, "a list of layer names", v);
        CheckLength(v, ptr);
        uint32_t mask = 0;
        for (size_t i = 0; i < v.size(); ++i) mask |= 1u << ReadLayer(v[i], Index(ptr, i));
        *static_cast<int32_t*>(out) = static_cast<int32_t>(mask);
        return;
      }
      case FieldKind::Reference: ReadReference(v, static_cast<const ReferenceType&>(type), out, ptr); return;
      case FieldKind::List: {
        const auto& list = static_cast<const ListType&>(type);
        if (!v.is_array()) WrongKind(ptr, type.Describe(), v);
        CheckLength(v, ptr);
        // The file gives the whole list: entries it names start from their
        // defaults, not from whatever the list held before.
        list.Resize(out, 0);
        list.Resize(out, v.size());
        for (size_t i = 0; i < v.size(); ++i) ReadValue(v[i], list.element, list.At(out, i), Index(ptr, i), depth + 1);
        return;
      }
      // A record is read like a component's fields by a Reader of its own, so unknown keys inside
      // it are refused too, with the record's name in the message.
      case FieldKind::Record: {
        const RecordInfo* info = static_cast<const RecordType&>(type).Info();
        if (!info) Fail(ptr, "the record type of this field is not registered");
        if (!v.is_object()) WrongKind(ptr, "a " + info->name + " record (an object of field values)", v);
        Reader reader(*this, v, ptr, depth + 1);
        info->visit(reader, out);
        reader.CheckAllSeen(info->name);
        return;
      }
      case FieldKind::Template: ReadTemplate(v, *static_cast<Prefab*>(out), ptr); return;
      case FieldKind::Asset: ReadAsset(v, static_cast<const AssetType&>(type), out, ptr); return;
      case FieldKind::Binding: ReadBinding(v, *static_cast<Binding*>(out), ptr); return;
    }
  }

  // Takes a member by name or by whole number; either way the value must belong to a registered
  // member. A number such as 1.0 is refused, since JSON parsing keeps it as a floating-point
  // value.
  static void ReadEnum(const json& v, const EnumType& type, void* out, const std::string& ptr) {
    const EnumInfo* info = type.Info();
    if (!info) Fail(ptr, "the enumeration of this field is not registered");
    int64_t value = 0;
    if (v.is_string()) {
      if (!info->ValueOf(v.get<std::string>(), value))
        Fail(ptr, "unknown member '" + v.get<std::string>() + "' of " + info->name);
    } else if (v.is_number_integer()) {
      value = ReadInt(v, ptr);
      if (!info->HasValue(value)) Fail(ptr, "unknown member " + std::to_string(value) + " of " + info->name);
    } else {
      WrongKind(ptr, "a member name of " + info->name, v);
    }
    type.Set(out, value);
  }

  // Every object by its parent and name, so that a reference takes one look-up
  // per step of its path however many siblings there are.
  void IndexNames() {
    // For a root "Shark" with one child "Bone" this stores {-1, "Shark"} -> 0 and {0, "Bone"} ->
    // 1. A second "Bone" under the same parent turns the entry into kAmbiguous, and further ones
    // leave it so. Duplicates are no error by themselves; Resolve refuses them when a path goes
    // through one.
    for (size_t i = 0; i < _nodes.size(); ++i) {
      auto [it, fresh] = _byName.try_emplace({_nodes[i].parent, _nodes[i].name}, static_cast<int>(i));
      if (!fresh) it->second = kAmbiguous;
    }
  }

  // The object at `path` from the file's roots.
  const Node& Resolve(const json& v, const std::string& ptr) {
    if (!v.is_string()) WrongKind(ptr, "an object path \"A/B\"", v);
    const std::string path = v.get<std::string>();
    int parent = -1;
    std::string walked;
    size_t start = 0;
    while (true) {
      const size_t slash = path.find('/', start);
      std::string segment = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      if (segment.empty()) Fail(ptr, "bad path '" + path + "': empty name");
      auto match = _byName.find({parent, segment});
      if (match == _byName.end()) Fail(ptr, "dangling reference: no object '" + path + "' in this file");
      if (match->second == kAmbiguous)
        Fail(ptr, "ambiguous reference '" + path + "': two objects named '" + segment + "' " +
                      (walked.empty() ? std::string("at the top of the file") : "under '" + walked + "'"));
      parent = match->second;
      walked += (walked.empty() ? "" : "/") + segment;
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    return _nodes[static_cast<size_t>(parent)];
  }

  // The component `typeName` on the object (a subclass answers for its base).
  static Component* FindOn(const Node& node, const std::string& typeName, const std::string& path,
                           const std::string& ptr) {
    const ComponentInfo* info = Registry::FindComponent(typeName);
    if (!info) Fail(ptr, "unknown type '" + typeName + "'");
    // The first match in the object's component order wins when several fit. The function does not
    // return null: finding none is a refusal.
    for (const auto& c : node.go->components())
      if (info->isInstance(*c)) return c.get();
    Fail(ptr, "dangling reference: '" + path + "' has no " + typeName);
  }

  // Null clears the field and is allowed in assets as well, so it is tested before the asset
  // refusal. Otherwise the object is resolved first and then, depending on the field, the object
  // itself, the named component, the transform or the first fitting component is taken.
  void ReadReference(const json& v, const ReferenceType& type, void* out, const std::string& ptr) {
    if (v.is_null()) {
      type.Set(out, nullptr);
      return;
    }
    if (_asset) NotInAsset(ptr);
    if (!v.is_object()) WrongKind(ptr, "a reference {\"ref\": path}", v);
    if (auto link = v.find("link"); link != v.end()) {
      // A template's link that no placement named.
      OnlyKeys(v, ptr, {"link", "component"}, "a link");
      if (!link->is_string()) WrongKind(Key(ptr, "link"), "a link name", *link);
      type.Set(out, nullptr);
      return;
    }
    OnlyKeys(v, ptr, {"ref", "component"}, "a reference");
    auto ref = v.find("ref");
    if (ref == v.end()) Fail(ptr, "a reference needs \"ref\": the object's path");
    const Node& node = Resolve(*ref, Key(ptr, "ref"));
    const std::string path = ref->get<std::string>();
    auto comp = v.find("component");
    if (comp != v.end() && !comp->is_string()) WrongKind(Key(ptr, "component"), "a component type name", *comp);
    Object* target = nullptr;
    if (type.target == RefTarget::GameObject) {
      if (comp != v.end()) Fail(Key(ptr, "component"), "wrong kind: a GameObject reference names no component");
      target = node.go;
    } else if (comp != v.end()) {
      target = FindOn(node, comp->get<std::string>(), path, Key(ptr, "component"));
      // FindOn proves that the object has the named component, not that this field can hold it.
      // Without this test, a field for one component type could be given another.
      if (!type.Accepts(*target))
        Fail(Key(ptr, "component"), "wrong kind: expected " + type.Describe() + ", found " + comp->get<std::string>());
    } else if (type.target == RefTarget::Transform) {
      target = &node.go->transform();
    } else if (type.type == typeid(Component)) {
      Fail(ptr, "name the component: {\"ref\": \"" + path + "\", \"component\": type}");
    } else {
      for (const auto& c : node.go->components())
        if (!target && type.Accepts(*c)) target = c.get();
      if (!target) Fail(ptr, "dangling reference: '" + path + "' has no " + type.TargetName());
    }
    type.Set(out, target);
  }

  // Resolves in order the object, the component on it, the operation and the argument, as each
  // step needs the one before. Null gives an empty binding.
  void ReadBinding(const json& v, Binding& out, const std::string& ptr) {
    if (v.is_null()) {
      out = Binding();
      return;
    }
    if (_asset) NotInAsset(ptr);
    if (!v.is_object()) WrongKind(ptr, "a binding {\"object\", \"component\", \"operation\"}", v);
    OnlyKeys(v, ptr, {"object", "component", "operation", "argument"}, "a binding");
    // These tests must come before the v["..."] look-ups below: on a const json, operator[] with a
    // missing key is undefined behaviour and does not throw.
    for (const char* key : {"object", "component", "operation"})
      if (!v.contains(key)) Fail(ptr, std::string("a binding needs \"") + key + "\"");
    const Node& node = Resolve(v["object"], Key(ptr, "object"));
    const json& comp = v["component"];
    const json& op = v["operation"];
    if (!comp.is_string()) WrongKind(Key(ptr, "component"), "a component type name", comp);
    if (!op.is_string()) WrongKind(Key(ptr, "operation"), "an operation name", op);
    Component* target = FindOn(node, comp.get<std::string>(), v["object"].get<std::string>(), Key(ptr, "component"));
    const std::string opName = op.get<std::string>();
    // Looked up on the component that was found, which may be of a subclass of the type the file
    // names.
    const ComponentInfo::Operation* operation = Registry::FindOperation(*target, opName);
    if (!operation) Fail(Key(ptr, "operation"), "unknown operation '" + opName + "' of " + comp.get<std::string>());
    const OperationParameter& parameter = operation->parameter;
    const auto argument = v.find("argument");
    // An argument must be given exactly when the operation takes one; a superfluous one is refused
    // rather than ignored.
    if (parameter.kind == ParameterKind::None) {
      if (argument != v.end()) Fail(Key(ptr, "argument"), opName + " takes no argument");
      out = Binding(target, opName);
      return;
    }
    if (argument == v.end()) Fail(ptr, opName + " needs an \"argument\": " + DescribeParameter(parameter));
    out = Binding(target, opName, ReadArgument(*argument, parameter, Key(ptr, "argument")));
  }

  // Text for messages. It may be asked about a parameter whose enumeration or component type is
  // not registered, so it falls back to general words instead of failing.
  static std::string DescribeParameter(const OperationParameter& p) {
    switch (p.kind) {
      case ParameterKind::None: return "nothing";
      case ParameterKind::Bool: return "true or false";
      case ParameterKind::Int: return "a whole number";
      case ParameterKind::Float: return "a number";
      case ParameterKind::String: return "a text";
      case ParameterKind::Enum: {
        const EnumInfo* info = FindEnumInfo(p.type);
        return "a member name of " + (info ? info->name : std::string("an enumeration"));
      }
      case ParameterKind::Object: return "a reference {\"ref\": path} to an object";
      case ParameterKind::Component: return "a reference {\"ref\": path} to a " + ComponentName(p);
    }
    return "a constant";
  }

  static std::string ComponentName(const OperationParameter& p) {
    const ComponentInfo* info = Registry::FindComponent(p.type);
    return info ? info->name : std::string("component");
  }

  // Fills the one member of the argument that belongs to the parameter's kind; the others keep
  // their defaults.
  BindingArgument ReadArgument(const json& v, const OperationParameter& p, const std::string& ptr) {
    BindingArgument a;
    a.kind = p.kind;
    switch (p.kind) {
      case ParameterKind::None: break;
      case ParameterKind::Bool:
        if (!v.is_boolean()) WrongKind(ptr, DescribeParameter(p), v);
        a.boolean = v.get<bool>();
        break;
      case ParameterKind::Int:
        if (!v.is_number_integer()) WrongKind(ptr, DescribeParameter(p), v);
        // The parser keeps non-negative whole numbers as unsigned, so those are compared unsigned:
        // 18446744073709551615 read as int64 would become -1 and could seem to be in range.
        if (v.is_number_unsigned() ? v.get<uint64_t>() > static_cast<uint64_t>(p.max)
                                   : v.get<int64_t>() < p.min || v.get<int64_t>() > p.max)
          Fail(ptr, "out of range: " + v.dump() + " is not between " + std::to_string(p.min) + " and " +
                        std::to_string(p.max));
        a.integer = v.get<int64_t>();
        break;
      // Whole numbers are accepted too, so 2 and 2.0 give the same argument.
      case ParameterKind::Float:
        if (!v.is_number()) WrongKind(ptr, DescribeParameter(p), v);
        a.number = v.get<double>();
        break;
      case ParameterKind::String:
        if (!v.is_string()) WrongKind(ptr, DescribeParameter(p), v);
        a.text = v.get<std::string>();
        break;
      case ParameterKind::Enum: {
        const EnumInfo* info = FindEnumInfo(p.type);
        if (!info) Fail(ptr, "the enumeration of this operation's parameter is not registered");
        if (v.is_string()) {
          if (!info->ValueOf(v.get<std::string>(), a.integer))
            Fail(ptr, "unknown member '" + v.get<std::string>() + "' of " + info->name);
        } else if (v.is_number_integer()) {
          a.integer = ReadInt(v, ptr);
          if (!info->HasValue(a.integer))
            Fail(ptr, "unknown member " + std::to_string(a.integer) + " of " + info->name);
        } else {
          WrongKind(ptr, DescribeParameter(p), v);
        }
        break;
      }
      case ParameterKind::Object:
      case ParameterKind::Component: ReadArgumentReference(v, p, a, ptr); break;
    }
    return a;
  }

  // Like ReadReference, but for an operation's argument: null and "link" are refused here, so an
  // argument that takes a reference has to lead to an object in the file. Sets a.object or
  // a.component according to the parameter's kind.
  void ReadArgumentReference(const json& v, const OperationParameter& p, BindingArgument& a, const std::string& ptr) {
    if (!v.is_object()) WrongKind(ptr, DescribeParameter(p), v);
    OnlyKeys(v, ptr, {"ref", "component"}, "a reference");
    const auto ref = v.find("ref");
    if (ref == v.end()) Fail(ptr, "a reference needs \"ref\": the object's path");
    const Node& node = Resolve(*ref, Key(ptr, "ref"));
    const std::string path = ref->get<std::string>();
    const auto comp = v.find("component");
    if (comp != v.end() && !comp->is_string()) WrongKind(Key(ptr, "component"), "a component type name", *comp);
    if (p.kind == ParameterKind::Object) {
      if (comp != v.end()) Fail(Key(ptr, "component"), "wrong kind: this operation takes an object, not a component");
      a.object = node.go;
      return;
    }
    Component* target = nullptr;
    if (comp != v.end()) {
      target = FindOn(node, comp->get<std::string>(), path, Key(ptr, "component"));
      if (!p.accepts(*target))
        Fail(Key(ptr, "component"),
             "wrong kind: expected " + DescribeParameter(p) + ", found " + comp->get<std::string>());
    } else if (p.type == typeid(Transform)) {
      target = &node.go->transform();
    } else {
      for (const auto& c : node.go->components())
        if (!target && p.accepts(*c)) target = c.get();
      if (!target) Fail(ptr, "dangling reference: '" + path + "' has no " + ComponentName(p));
    }
    a.component = target;
  }

  // Counts the object itself and everything below it: 1 for a leaf, 4 for a root with two children
  // of which one has a child.
  static size_t ObjectsUnder(const Transform& t) {
    size_t n = 1;
    for (int i = 0; i < t.childCount(); ++i) n += ObjectsUnder(*t.GetChild(i));
    return n;
  }

  // Pools make every copy when they start: a few zeros too many in a pool of a
  // big template would take all memory at start, so the whole is bounded.
  void AddCopies(const Prefab& prefab, int64_t copies, const std::string& ptr) {
    // Zero or negative counts and an unset prefab add nothing. The prefab must be known to be set
    // before its object is used below.
    if (copies <= 0 || prefab.empty()) return;
    const TemplateData* file = PrefabAccess::File(prefab);
    // A prefab from a template file brings its own total, taken as at least 1 because it is
    // divided by below. One made from an object of this file is counted live, which is complete
    // since the first pass has made every object.
    const size_t perCopy = file ? std::max<size_t>(file->makes, 1) : ObjectsUnder(prefab.object()->transform());
    const size_t limit = kMaxObjectsPerLoad;
    // Dividing first avoids an overflow in the product. With a limit of 100 and 8 objects per
    // copy, 101 / 8 is 12: 12 copies add 96, while 13 are taken as 101, just over the limit. The
    // running total is capped at the same value.
    const size_t adds =
        static_cast<size_t>(copies) > (limit + 1) / perCopy ? limit + 1 : static_cast<size_t>(copies) * perCopy;
    _makes = std::min(_makes + adds, limit + 1);
    if (_makes > limit)
      Fail(ptr, "too many objects: with the copies its pools make (" + std::to_string(copies) + " of " +
                    std::to_string(perCopy) + " objects here), a file makes at most " + std::to_string(limit));
  }

 public:
  // Everything this build makes, pooled copies included.
  size_t makes() const { return _makes; }

 private:
  void ReadTemplate(const json& v, Prefab& out, const std::string& ptr) {
    if (v.is_null()) {
      out = Prefab();
      return;
    }
    if (!v.is_object()) WrongKind(ptr, "a template {\"template\": path}", v);
    OnlyKeys(v, ptr, {"template", "ref"}, "a template field");
    // OnlyKeys allows both keys, so the size test refuses an empty object and one with both. After
    // it, an object without "ref" must have "template", which makes the later v["template"] valid.
    if (v.size() != 1) Fail(ptr, "a template field is either {\"template\": path} or {\"ref\": path}");
    if (auto ref = v.find("ref"); ref != v.end()) {
      // An asset may name a template file, which does not belong to a scene, but not an object by
      // path.
      if (_asset) NotInAsset(ptr);
      out = Prefab::FromObject(*Resolve(*ref, Key(ptr, "ref")).go);
      return;
    }
    const std::string path = AssetRelativePath(v["template"], Key(ptr, "template"));
    std::string error;
    auto data = Assets().LoadTemplate(path, error);
    if (!data) Fail(Key(ptr, "template"), "template " + path + " is refused: " + error);
    out = PrefabAccess::Make(std::move(data));
  }

  // Passes the field's type along, so an asset of another type comes back as null and is refused
  // with the reason from the cache.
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
    std::shared_ptr<void> asset = Assets().LoadAsset(path, type.type, error);
    if (!asset) Fail(Key(ptr, "asset"), "asset " + path + " is refused: " + error);
    type.Set(out, std::move(asset));
  }

  [[noreturn]] static void NotInAsset(const std::string& ptr) {
    Fail(ptr, "wrong kind: a shared asset cannot refer to objects of a scene");
  }

  // Set only by ReadAssetRecord. It makes the readers of references, bindings and template "ref"
  // fields refuse before they resolve a path.
  bool _asset = false;
  size_t _makes = 0;
  // Borrowed, and Comp::fields points into it, so the document must stay alive and unchanged until
  // Run returns.
  const json& _doc;
  std::vector<Node> _nodes;
  // (parent node, or -1 at the top; name) to the node, or kAmbiguous when two
  // siblings share the name.
  static constexpr int kAmbiguous = -2;
  std::map<std::pair<int, std::string>, int> _byName;
  // The roots in file order. Held as Ref because an object may be destroyed before the list is
  // read; get() then gives null.
  std::vector<Ref<GameObject>> _made;
};

}  // namespace

// Holds wake-up back for a whole block and releases it on an exception too. TrialBuild opens one
// around Run, which has its own begin and end.
BuildScope::BuildScope() { Engine::Get().BeginSceneBuild(); }
BuildScope::~BuildScope() { Engine::Get().EndSceneBuild(); }

namespace {
void DestroyAll(const std::vector<GameObject*>& roots) {
  for (GameObject* go : roots)
    if (go) Object::DestroyImmediate(go);
}
}  // namespace

// Looks only at the number of roots, as the file lists them. An "objects" that is not a list
// passes here and is refused by Run as the wrong kind.
void CheckTemplateShape(const json& doc) {
  const json* objects = doc.is_object() && doc.contains("objects") ? &doc["objects"] : nullptr;
  if (objects && objects->is_array() && objects->size() != 1)
    Fail("/objects", "a template holds exactly one root object, not " + std::to_string(objects->size()));
  if (!objects) Fail("", "a template holds exactly one root object in \"objects\"");
}

// Builds the document in full, which finds whatever a real load would refuse, then destroys the
// result and returns the object total with pooled copies. The outer scope is still open when Run
// ends its own, so the objects are gone before the last EndSceneBuild.
size_t TrialBuild(const json& doc) {
  BuildScope scope;
  FileBuild build(doc);
  DestroyAll(build.Run(nullptr));
  return build.makes();
}

// Throws LoadError on a refusal. The document is needed only during the call, as the values have
// been read by its end.
std::vector<GameObject*> BuildObjects(const json& doc, Transform* parent) {
  FileBuild build(doc);
  return build.Run(parent);
}

void ReadAssetRecord(const json& fields, const std::string& pointer, const RecordInfo& info, void* record) {
  FileBuild::ReadAssetRecord(fields, pointer, info, record);
}

}  // namespace scene_files

using namespace scene_files;

// Only LoadError becomes a message; other exceptions pass through. `ok` is set last, so a refusal
// leaves it false and `roots` empty.
SceneFileResult LoadSceneText(std::string_view text, const std::string& displayName) {
  SceneFileResult r;
  try {
    json doc = Parse(text);
    // Must come before the build: MakeNode accepts only the plain keys of an object.
    ExpandPlacedTemplates(doc);
    r.roots = BuildObjects(doc, nullptr);
    r.ok = true;
  } catch (const LoadError& e) {
    r.error = Message(displayName, e);
  }
  return r;
}

// Reading has its own try block so that an unreadable file is reported in the same form as a
// refused one.
SceneFileResult LoadSceneFile(const std::string& path, const std::string& displayName) {
  std::string text;
  try {
    text = ReadFileText(path);
  } catch (const LoadError& e) {
    SceneFileResult r;
    r.error = Message(displayName, e);
    return r;
  }
  return LoadSceneText(text, displayName);
}

std::string CheckSceneFile(const std::string& path, const std::string& displayName) {
  // Judged by the folder directly around the file: "templates/Coin.json" counts as a template,
  // "templates/sea/Coin.json" does not.
  const bool asTemplate = std::filesystem::path(path).parent_path().filename() == "templates";
  CheckScope checking;
  // Templates and assets a refused check read first may have been refused for
  // what a game only logs; they are read again when a game asks for them.
  const uint64_t mark = Assets().Mark();
  try {
    json doc = Parse(ReadFileText(path));
    // A shared asset names its type at the top; a scene or template does not.
    if (doc.is_object() && doc.contains("type")) {
      // The entry is local: the asset is built to prove that it can be and goes away with it. No
      // scene objects are involved, so the template and scene steps are skipped.
      AssetCache::AssetEntry entry;
      AssetCache::Build(entry, doc, displayName);
      return {};
    }
    // Tested before expansion, on the document as the file has it.
    if (asTemplate) CheckTemplateShape(doc);
    ExpandPlacedTemplates(doc);
    TrialBuild(doc);
    return {};
  } catch (const LoadError& e) {
    Assets().ForgetSince(mark);
    return Message(displayName, e);
  }
}

// Offers the asset reader to callers outside the loader. The tests throw inside the try block, so
// a missing registration or a wrong kind also ends up in `error`, which is left untouched on
// success.
bool ReadRecordFields(const nlohmann::json& fields, const std::string& pointer, std::type_index type, void* record,
                      std::string& error) {
  const RecordInfo* info = FindRecordInfo(type);
  try {
    if (!info) Fail(pointer, "the record type is not registered");
    if (!fields.is_object()) WrongKind(pointer, "an object of field values", fields);
    ReadAssetRecord(fields, pointer, *info, record);
    return true;
  } catch (const LoadError& e) {
    // An empty pointer means the value as a whole, so the reason then stands without a leading ":
    // ".
    error = e.pointer.empty() ? e.reason : e.pointer + ": " + e.reason;
    return false;
  }
}

}  // namespace engine
