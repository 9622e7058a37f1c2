#pragma once
// The shared assets and templates of an engine, each read from its file once.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/engine.h"
#include "platform/serialization/prefab.h"
#include "platform/serialization/scene_reading.h"

namespace engine {

struct AssetInfo;
struct RecordInfo;

// A template file as it was checked: every copy is built from this content.
struct TemplateData {
  std::string path;  // relative to the assets folder
  scene_files::json doc;
  size_t makes = 0;  // objects one copy makes: its own and those of its pools' copies
};

// What Prefab keeps private; only the loader makes file templates.
struct PrefabAccess {
  static Prefab Make(std::shared_ptr<const TemplateData> data) {
    Prefab p;
    p._file = std::move(data);
    return p;
  }
  static const TemplateData* File(const Prefab& p) { return p._file.get(); }
};

namespace scene_files {

class AssetCache final : public EngineSystem {
 public:
  AssetCache();
  // The template at `path` (normalised, relative to the assets folder).
  std::shared_ptr<const TemplateData> LoadTemplate(const std::string& path, std::string& error);
  // The asset at `path`, which must be of `type`.
  std::shared_ptr<void> LoadAsset(const std::string& path, std::type_index type, std::string& error);
  // The path an asset was loaded from, or null for one made in code.
  const std::string* PathOf(const void* asset) const;
  // Where the cache stands now, for ForgetSince.
  uint64_t Mark() const { return _order; }
  // Forgets what was first asked for after `mark`.
  void ForgetSince(uint64_t mark) { ForgetAfter(mark); }
  void Forget() {
    _templates.clear();
    _assets.clear();
  }

  struct TemplateEntry {
    std::shared_ptr<TemplateData> data;
    std::string error;
    bool checking = false;
    uint64_t order = 0;  // when it was first asked for
  };
  struct AssetEntry {
    std::shared_ptr<void> asset;  // as its own class
    const AssetInfo* custom = nullptr;
    const RecordInfo* record = nullptr;
    std::string typeName;
    std::string error;
    std::vector<std::shared_ptr<void>> views;  // as the classes fields asked for
    uint64_t order = 0;                        // when it was first asked for
  };
  // The entry's asset as `type`, or null when it is not one.
  static std::shared_ptr<void> View(AssetEntry& entry, std::type_index type);
  // Makes an asset from its file's content; throws the refusal.
  static void Build(AssetEntry& entry, const json& doc, const std::string& file);

 private:
  // A file that names one still being checked gets it as it stands; when that
  // one is then refused, everything first asked for during its check may hold
  // it and is forgotten, to be checked again (and refused) on its next use.
  void ForgetAfter(uint64_t order);

  std::map<std::string, TemplateEntry> _templates;
  std::map<std::string, AssetEntry> _assets;
  uint64_t _order = 0;
};

// The cache of the running engine.
AssetCache& Assets();

}  // namespace scene_files
}  // namespace engine
