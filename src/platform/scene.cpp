/*
 * Reads the build settings from JSON, keeps each scene's list of root objects, turns layer names
 * into numbers and masks, and passes scene requests on to the engine. Removing a root only empties
 * its slot; the gaps are closed the next time the list is read, so code in this file goes through
 * rootObjects or CloseUp before it relies on the list having no nulls. Layer lookups read the
 * engine's current build settings on each call.
 */
#include "platform/scene.h"

#include <deque>
#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/files.h"
#include "platform/game_object.h"
#include "platform/log.h"

namespace engine {

BuildSettings BuildSettings::Defaults() {
  BuildSettings b;
  b.layers[0] = "Default";
  b.layers[1] = "TransparentFX";
  b.layers[2] = "Ignore Raycast";
  b.layers[4] = "Water";
  b.layers[5] = "UI";
  return b;
}

// Everything is read into a local copy that is moved to `out` at the very end, so a refused file
// leaves `out` as it was. Each section may be missing. The layers must be read before the ignored
// collisions, whose names are looked up among them.
bool BuildSettings::Load(const std::string& path, BuildSettings& out, std::string& error) {
  std::string text;
  const ReadResult read = ReadRegularFile(path, kMaxSceneFileBytes, text);
  if (!read.ok()) {
    error = path + (read.status == ReadStatus::Missing ? ": cannot be read" : ": cannot be read: " + read.reason);
    return false;
  }
  // With exceptions turned off, a syntax error gives a discarded value, which the next check
  // catches.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = path + ": not a JSON object";
    return false;
  }
  BuildSettings b = Defaults();
  if (auto it = j.find("scenes"); it != j.end()) {
    if (!it->is_array()) {
      error = path + ": /scenes: must be a list of scene paths";
      return false;
    }
    for (size_t i = 0; i < it->size(); ++i) {
      if (!(*it)[i].is_string()) {
        error = path + ": /scenes/" + std::to_string(i) + ": must be a string";
        return false;
      }
      b.scenes.push_back((*it)[i].get<std::string>());
    }
  }
  if (auto it = j.find("layers"); it != j.end()) {
    if (!it->is_object()) {
      error = path + ": /layers: must map layer numbers to names";
      return false;
    }
    for (auto& [key, value] : it->items()) {
      char* end = nullptr;
      // The whole key must be used up, so "3x" is refused. The empty key needs its own test, since
      // strtol would read it as 0 with nothing left over.
      const long n = std::strtol(key.c_str(), &end, 10);
      if (key.empty() || *end != '\0' || n < 0 || n > 31 || !value.is_string()) {
        error = path + ": /layers/" + key + ": a layer number 0..31 with a name";
        return false;
      }
      // Written over the defaults: a number the file does not mention keeps its default name.
      b.layers[static_cast<size_t>(n)] = value.get<std::string>();
    }
  }
  if (auto it = j.find("tags"); it != j.end()) {
    if (!it->is_array()) {
      error = path + ": /tags: must be a list of names";
      return false;
    }
    for (auto& t : *it) {
      if (!t.is_string()) {
        error = path + ": /tags: must be a list of names";
        return false;
      }
      b.tags.push_back(t.get<std::string>());
    }
  }
  if (auto it = j.find("ignoredCollisions"); it != j.end()) {
    const std::string where = path + ": /ignoredCollisions";
    if (!it->is_array()) {
      error = where + ": must be a list of [layer, layer] pairs";
      return false;
    }
    for (size_t i = 0; i < it->size(); ++i) {
      const auto& pair = (*it)[i];
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
        error = where + "/" + std::to_string(i) + ": must be a pair of layer names";
        return false;
      }
      // -1 marks a name not yet found. With the default layers, ["Default", "Water"] becomes {0,
      // 4}. An empty name is refused, because it would otherwise match the unused layers.
      std::array<int, 2> layers{-1, -1};
      for (size_t k = 0; k < 2; ++k) {
        const std::string name = pair[k].get<std::string>();
        for (size_t n = 0; n < b.layers.size(); ++n)
          if (!name.empty() && b.layers[n] == name) layers[k] = static_cast<int>(n);
        if (layers[k] < 0) {
          error = where + "/" + std::to_string(i) + "/" + std::to_string(k) + ": no layer named \"" + name + "\"";
          return false;
        }
      }
      b.ignoredCollisions.push_back(layers);
    }
  }
  out = std::move(b);
  return true;
}

// This is the live list: a later AddRoot may reallocate it and a later RemoveRoot puts a null in
// it. A caller that changes roots while reading must work from a copy, as ForEachRoot does.
const std::vector<GameObject*>& Scene::rootObjects() const {
  CloseUp();
  return _roots;
}

std::vector<GameObject*>& Scene::mutableRoots() {
  CloseUp();
  // The caller may reorder the list through the reference, after which the slots stored in the
  // roots no longer match; RemoveRoot renumbers them before trusting one.
  _slotsStale = true;
  return _roots;
}

void Scene::AddRoot(GameObject& root) {
  // The slot counts the holes too, so it can be higher than the number of live roots until CloseUp
  // renumbers it.
  root._rootSlot = static_cast<uint32_t>(_roots.size());
  _roots.push_back(&root);
}

void Scene::RemoveRoot(GameObject& root) {
  // One linear pass after a reordering; further removals take constant time until mutableRoots is
  // called again. The holes are closed first because the loop dereferences every entry.
  if (_slotsStale) {
    CloseUp();
    for (size_t i = 0; i < _roots.size(); ++i) _roots[i]->_rootSlot = static_cast<uint32_t>(i);
    _slotsStale = false;
  }
  const size_t slot = root._rootSlot;
  // A root that is not in this list, or was already taken out, stops here, so a hole is not
  // counted twice.
  if (slot >= _roots.size() || _roots[slot] != &root) return;
  _roots[slot] = nullptr;
  ++_holes;
}

void Scene::CloseUp() const {
  if (_holes == 0) return;
  size_t out = 0;
  // Compacts in place: the write position never gets ahead of the read position. [A, null, B]
  // becomes [A, B], and B's slot goes from 2 to 1.
  for (GameObject* root : _roots) {
    if (!root) continue;
    root->_rootSlot = static_cast<uint32_t>(out);
    _roots[out++] = root;
  }
  _roots.resize(out);
  _holes = 0;
}

int LayerMask::NameToLayer(const std::string& name) {
  const auto& layers = Engine::Get().buildSettings().layers;
  // The lowest number wins when names repeat. An empty name gives -1 rather than the first unused
  // layer.
  for (size_t i = 0; i < layers.size(); ++i)
    if (!name.empty() && layers[i] == name) return static_cast<int>(i);
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer > 31) return {};
  return Engine::Get().buildSettings().layers[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string> names) { return GetMask(std::vector<std::string>(names)); }

int LayerMask::GetMask(const std::vector<std::string>& names) {
  uint32_t mask = 0;
  for (const auto& n : names) {
    const int layer = NameToLayer(n);
    // Unknown names add no bit. With the default layers, "Water" and "UI" give 16 + 32 = 48. Layer
    // 31 sets the top bit, so the int returned is then negative.
    if (layer >= 0) mask |= 1u << layer;
  }
  return static_cast<int>(mask);
}

Scene& SceneManager::GetActiveScene() { return Engine::Get().activeScene(); }

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Engine::Get().buildSettings().scenes.size()); }

void SceneManager::LoadScene(int buildIndex) { Engine::Get().RequestSceneLoad(buildIndex); }

void SceneManager::LoadSceneNow(int buildIndex) { Engine::Get().LoadSceneNow(buildIndex); }

Scene& SceneManager::DontDestroyOnLoadScene() { return Engine::Get().survivingScene(); }

void SceneManager::ForEachRoot(const std::function<void(GameObject&)>& fn) {
  // A walk reads the roots as they were when it began, so that a visit may
  // destroy, reparent or reorder roots; one that has gone, or is no longer one
  // of the scene's roots, is passed over. The lists are kept per depth (a
  // visit may walk the roots again), so a warm walk allocates nothing.
  static std::deque<std::vector<Ref<GameObject>>> lists;
  // How many walks are under way, which is also the index of the next walk's list. A deque is
  // needed because adding a list at its end leaves references to the outer walks' lists valid.
  static size_t depth = 0;
  if (lists.size() <= depth) lists.emplace_back();
  std::vector<Ref<GameObject>>& list = lists[depth];
  struct Nest {
    std::vector<Ref<GameObject>>& list;
    explicit Nest(std::vector<Ref<GameObject>>& l) : list(l) { ++depth; }
    // Runs even when a visit throws, so the depth is right for the next walk. Clearing drops the
    // references but keeps the list's memory.
    ~Nest() {
      list.clear();
      --depth;
    }
  } nest(list);
  Engine& e = Engine::Get();
  for (Scene* scene : {&e.activeScene(), &e.survivingScene()}) {
    // The surviving scene's list is taken only after the active scene's visits are done.
    list.assign(scene->rootObjects().begin(), scene->rootObjects().end());
    for (const Ref<GameObject>& ref : list) {
      GameObject* root = ref.get();
      if (root && root->_scene == scene && !root->transform().parent()) fn(*root);
    }
  }
}

void SceneManager::SetBuilder(const std::string& path, Builder builder) {
  Engine::Get().SetSceneBuilder(path, std::move(builder));
}

void SceneManager::SetDefaultBuilder(Builder builder) { Engine::Get().SetDefaultSceneBuilder(std::move(builder)); }

}  // namespace engine
