#pragma once
// Reading what a scripted headless run printed: its event lines and its
// hierarchy dumps, looked up by frame and object path as a tester reads them.

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

struct RunEvent {
  int frame = 0;
  std::string name;
  nlohmann::json payload;
};

struct RunDumps {
  std::vector<RunEvent> events;
  std::map<int, nlohmann::json> dumps;  // by frame

  static RunDumps Parse(const std::string& out) {
    RunDumps r;
    const std::regex eventLine(R"(^frame=(\d+) time=\S+ event=(\w+) payload=(.*)$)");
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      std::smatch m;
      if (std::regex_match(line, m, eventLine)) {
        r.events.push_back({std::stoi(m[1]), m[2], nlohmann::json::parse(m[3].str())});
      } else if (line.starts_with("{")) {
        nlohmann::json dump = nlohmann::json::parse(line);
        const int frame = dump["frame"].get<int>();
        r.dumps[frame] = std::move(dump);
      }
    }
    return r;
  }

  // The object at `path` (names from the roots, "/" between) after `frame`, or null.
  const nlohmann::json* Object(int frame, const std::string& path) const { return ObjectIn(dumps, frame, path); }
  // The same in dumps kept elsewhere.
  static const nlohmann::json* ObjectIn(const std::map<int, nlohmann::json>& dumps, int frame,
                                        const std::string& path) {
    const auto dump = dumps.find(frame);
    if (dump == dumps.end()) return nullptr;
    static const nlohmann::json kNone = nlohmann::json::array();
    const nlohmann::json* list = &dump->second.at("objects");
    const nlohmann::json* found = nullptr;
    std::istringstream names(path);
    for (std::string name; std::getline(names, name, '/');) {
      found = nullptr;
      for (const nlohmann::json& o : *list)
        if (o["name"] == name) found = &o;
      if (!found) return nullptr;
      list = found->contains("children") ? &(*found)["children"] : &kNone;
    }
    return found;
  }
  // A component of a dumped object (which may be null), or null.
  static const nlohmann::json* ComponentOf(const nlohmann::json* o, const std::string& type) {
    if (!o || !o->contains("components")) return nullptr;
    for (const nlohmann::json& c : (*o)["components"])
      if (c.value("type", "") == type) return &c;
    return nullptr;
  }
  // A component of the object at `path`, or null.
  const nlohmann::json* Component(int frame, const std::string& path, const std::string& type) const {
    return ComponentOf(Object(frame, path), type);
  }
  // A dumped object's world position.
  static std::vector<float> World(const nlohmann::json& o) {
    return o["transform"]["worldPosition"].get<std::vector<float>>();
  }
  // Every object of the dump after `frame`, with its path from the roots.
  void Walk(int frame, const std::function<void(const std::string&, const nlohmann::json&)>& fn) const {
    std::function<void(const std::string&, const nlohmann::json&)> visit = [&](const std::string& path,
                                                                               const nlohmann::json& o) {
      const std::string here = path.empty() ? o["name"].get<std::string>() : path + "/" + o["name"].get<std::string>();
      fn(here, o);
      if (o.contains("children"))
        for (const nlohmann::json& c : o["children"]) visit(here, c);
    };
    for (const nlohmann::json& o : dumps.at(frame)["objects"]) visit("", o);
  }
  // A text element's text ("" when there is none).
  std::string TextOf(int frame, const std::string& path) const {
    const nlohmann::json* t = Component(frame, path, "Text");
    return t ? (*t)["fields"]["text"].get<std::string>() : std::string();
  }
  // Whether the object exists and is active itself.
  bool Active(int frame, const std::string& path) const {
    const nlohmann::json* o = Object(frame, path);
    return o && o->value("active", true);
  }
  // The level id of the dump's `Level` object, or -1.
  int LevelId(int frame) const {
    const auto dump = dumps.find(frame);
    if (dump == dumps.end()) return -1;
    for (const nlohmann::json& o : dump->second["objects"])
      for (const nlohmann::json& c : o.value("components", nlohmann::json::array()))
        if (c.value("type", "") == "Level") return c["fields"]["levelID"].get<int>();
    return -1;
  }
};

}  // namespace testing_support
