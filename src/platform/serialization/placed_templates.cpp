#include "platform/serialization/placed_templates.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/serialization/asset_cache.h"

namespace engine::scene_files {

namespace {

// Templates placing templates: deeper than this is a loop or a mistake.
constexpr int kMaxPlacementDepth = 16;

std::string NameOf(const json& object) {
  auto it = object.find("name");
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string("GameObject");
}

// Moves a path that starts at `from` to start at `to`.
void MovePath(json& value, const std::string& from, const std::string& to) {
  if (!value.is_string()) return;
  const std::string s = value.get<std::string>();
  // The slash test keeps out longer names with the same beginning: moving Hud to Level/Canvas
  // turns Hud/Score into Level/Canvas/Score, while Hud2/Score has a 2 where the slash must be and
  // stays.
  if (s == from) {
    value = to;
  } else if (s.size() > from.size() && s.compare(0, from.size(), from) == 0 && s[from.size()] == '/') {
    value = to + s.substr(from.size());
  }
}

// Every object reference ({"ref": path}) and binding ({"object": path,
// "operation": ...}) in `v`.
void MoveReferences(json& v, const std::string& from, const std::string& to) {
  if (v.is_object()) {
    if (auto it = v.find("ref"); it != v.end()) MovePath(*it, from, to);
    if (auto it = v.find("object"); it != v.end() && v.contains("operation")) MovePath(*it, from, to);
    for (auto& [key, x] : v.items())
      if (x.is_structured()) MoveReferences(x, from, to);
  } else if (v.is_array()) {
    for (auto& x : v) MoveReferences(x, from, to);
  }
}

// The names of the links ({"link": name}) left open in `v`.
void LinkNames(const json& v, std::set<std::string>& names) {
  if (v.is_object()) {
    if (auto it = v.find("link"); it != v.end() && it->is_string()) names.insert(it->get<std::string>());
    for (const auto& [key, x] : v.items())
      if (x.is_structured()) LinkNames(x, names);
  } else if (v.is_array()) {
    for (const auto& x : v) LinkNames(x, names);
  }
}

// Turns each link that `links` names into a reference to its path (keeping
// the component it asks for), or into nothing where the path is null. Links
// not named stay open for a template that places this one to name.
void BindLinks(json& v, const json& links) {
  if (v.is_object()) {
    if (auto it = v.find("link"); it != v.end() && it->is_string()) {
      auto bound = links.find(it->get<std::string>());
      if (bound == links.end()) return;
      if (bound->is_null()) {
        v = nullptr;
        return;
      }
      v.erase("link");
      v["ref"] = *bound;
      return;
    }
    for (auto& [key, x] : v.items())
      if (x.is_structured()) BindLinks(x, links);
  } else if (v.is_array()) {
    for (auto& x : v) BindLinks(x, links);
  }
}

// Whether `path` names an object of `objects` (a file's top list).
bool HasObject(const json& objects, const std::string& path) {
  const json* list = &objects;
  size_t start = 0;
  while (true) {
    const size_t end = path.find('/', start);
    const std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const json* found = nullptr;
    if (list->is_array())
      for (const json& o : *list)
        if (o.is_object() && NameOf(o) == name && !found) found = &o;
    if (!found) return false;
    if (end == std::string::npos) return true;
    auto kids = found->find("children");
    if (kids == found->end()) return false;
    list = &*kids;
    start = end + 1;
  }
}

size_t CountObjects(const json& object) {
  size_t n = 1;
  if (auto it = object.find("children"); it != object.end() && it->is_array())
    for (const json& c : *it) n += CountObjects(c);
  return n;
}

// The object at `path` below `root` ("" is the root itself), or null.
json* Below(json& root, const std::string& path) {
  json* at = &root;
  size_t start = 0;
  // For Game/NextArea the first round takes Game and moves start to 5, the second takes NextArea
  // and breaks. An empty path skips the loop.
  while (start < path.size()) {
    const size_t end = path.find('/', start);
    const std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    json* next = nullptr;
    if (auto it = at->find("children"); it != at->end() && it->is_array())
      for (json& c : *it)
        if (c.is_object() && NameOf(c) == name) next = &c;
    if (!next) return nullptr;
    at = next;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return at;
}

// Sets whole field values and does not merge: an override for a list field replaces the list. A
// path or component type that the copy lacks is an error, while a missing "fields" object is
// created. The code relies on Fail and WrongKind not returning.
void ApplyOverrides(json& copy, const json& overrides, const std::string& pointer) {
  if (!overrides.is_object()) WrongKind(pointer, "an object of paths inside the template", overrides);
  for (const auto& [path, byType] : overrides.items()) {
    const std::string where = Key(pointer, path);
    json* target = Below(copy, path);
    if (!target) Fail(where, "the template has no object '" + path + "'");
    if (!byType.is_object()) WrongKind(where, "an object of component types", byType);
    for (const auto& [type, fields] : byType.items()) {
      const std::string at = Key(where, type);
      if (!fields.is_object()) WrongKind(at, "an object of field values", fields);
      json* component = nullptr;
      if (auto it = target->find("components"); it != target->end() && it->is_array())
        for (json& c : *it)
          if (c.is_object() && c.value("type", "") == type && !component) component = &c;
      if (!component) Fail(at, "'" + (path.empty() ? NameOf(copy) : path) + "' has no " + type + " component");
      json& into = (*component)["fields"];
      if (!into.is_object()) into = json::object();
      for (const auto& [field, value] : fields.items()) into[field] = value;
    }
  }
}

class Expander {
 public:
  void List(json& list, const std::string& pointer, const std::string& parentPath, int depth = 0) {
    // The builder refuses these with its own words: a list that is none, and
    // nesting deeper than it takes.
    if (!list.is_array() || depth > kMaxDepth) return;
    for (size_t i = 0; i < list.size(); ++i) {
      json& entry = list[i];
      if (!entry.is_object()) continue;
      const std::string ptr = Index(pointer, i);
      // Done before the path is taken, which must hold the copy's name, and before the children
      // are walked, so that placed templates among them are expanded too.
      if (entry.contains("template")) entry = Placed(entry, ptr, parentPath);
      const std::string path = parentPath.empty() ? NameOf(entry) : parentPath + "/" + NameOf(entry);
      if (auto it = entry.find("children"); it != entry.end()) List(*it, Key(ptr, "children"), path, depth + 1);
    }
  }

  // Every path a placement linked to is an object of the file that placed it.
  void CheckLinkedPaths(const json& objects) const {
    for (const auto& [pointer, path] : _linked)
      if (!HasObject(objects, path)) Fail(pointer, "no object '" + path + "' in this file to link to");
  }

 private:
  json Placed(const json& entry, const std::string& ptr, const std::string& parentPath) {
    OnlyKeys(entry, ptr, {"template", "name", "tag", "layer", "active", "transform", "links", "overrides", "children"},
             "a placed template");
    const std::string file = AssetRelativePath(entry["template"], Key(ptr, "template"));
    std::string error;
    const auto data = Assets().LoadTemplate(file, error);
    if (!data) Fail(Key(ptr, "template"), error.empty() ? "template " + file + " places itself" : error);
    json copy = data->doc["objects"][0];

    // References inside the copy follow it to where it is placed.
    const std::string rootName = NameOf(copy);
    if (auto it = entry.find("name"); it != entry.end()) {
      if (!it->is_string()) WrongKind(Key(ptr, "name"), "a string", *it);
      copy["name"] = *it;
    }
    const std::string placedPath = parentPath.empty() ? NameOf(copy) : parentPath + "/" + NameOf(copy);
    if (placedPath != rootName) MoveReferences(copy, rootName, placedPath);

    if (auto it = entry.find("links"); it != entry.end()) Link(copy, *it, Key(ptr, "links"), file);

    for (const char* key : {"tag", "layer", "active"})
      if (auto it = entry.find(key); it != entry.end()) copy[key] = *it;
    if (auto it = entry.find("transform"); it != entry.end()) {
      if (!it->is_object()) WrongKind(Key(ptr, "transform"), "an object", *it);
      json& pose = copy["transform"];
      if (!pose.is_object()) pose = json::object();
      for (const auto& [key, value] : it->items()) pose[key] = value;
    }
    if (auto it = entry.find("overrides"); it != entry.end()) ApplyOverrides(copy, *it, Key(ptr, "overrides"));
    if (auto it = entry.find("children"); it != entry.end()) {
      if (!it->is_array()) WrongKind(Key(ptr, "children"), "a list of objects", *it);
      json& kids = copy["children"];
      if (!kids.is_array()) kids = json::array();
      for (const json& c : *it) kids.push_back(c);
    }

    _objects += CountObjects(copy);
    if (_objects > kMaxObjectsPerFile)
      Fail(ptr, "too many objects: a file makes at most " + std::to_string(kMaxObjectsPerFile));
    return copy;
  }

  // Links name objects of the placing file: they are bound after the copy's
  // own references have moved, so that they are not moved with them.
  void Link(json& copy, const json& links, const std::string& pointer, const std::string& file) {
    if (!links.is_object()) WrongKind(pointer, "an object of link names and paths", links);
    std::set<std::string> open;
    LinkNames(copy, open);
    for (const auto& [name, path] : links.items()) {
      const std::string at = Key(pointer, name);
      if (!open.count(name)) Fail(at, "template " + file + " has no link '" + name + "'");
      if (path.is_string() && path.get<std::string>().empty()) Fail(at, "an empty path names no object");
      if (!path.is_string() && !path.is_null()) WrongKind(at, "an object's path from the file's roots, or null", path);
      if (path.is_string()) _linked.emplace_back(at, path.get<std::string>());
    }
    BindLinks(copy, links);
  }

  size_t _objects = 0;
  std::vector<std::pair<std::string, std::string>> _linked;
};

// Calls of ExpandPlacedTemplates still running on this thread, so that a call made while another
// one loads a template counts as one level deeper.
thread_local int t_depth = 0;

}  // namespace

void ExpandPlacedTemplates(json& doc) {
  if (!doc.is_object()) return;
  auto it = doc.find("objects");
  if (it == doc.end()) return;
  if (t_depth >= kMaxPlacementDepth)
    Fail("/objects", "templates placed inside templates more than " + std::to_string(kMaxPlacementDepth) + " deep");
  ++t_depth;
  try {
    Expander expander;
    expander.List(*it, "/objects", "");
    expander.CheckLinkedPaths(*it);
  } catch (...) {
    --t_depth;
    throw;
  }
  --t_depth;
}

}  // namespace engine::scene_files
