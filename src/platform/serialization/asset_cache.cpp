/*
 * Loads templates and assets from JSON files and remembers the outcome by path, refusals included,
 * so a later request gets the same object or the same message without reading the file again. An
 * entry goes into its map before the file is read, and its content becomes visible before it is
 * fully checked, which lets files name each other in a circle. Each entry carries a rising order
 * number; when a load is refused, the entries with higher numbers are dropped. Inside, refusals
 * travel as LoadError and are turned into null and a message at the loading functions.
 */
#include "platform/serialization/asset_cache.h"

#include "platform/log.h"
#include "platform/scene.h"
#include "platform/serialization/placed_templates.h"
#include "platform/serialization/registry.h"
#include "platform/serialization/scene_file.h"
#include "platform/serialization/scene_loader.h"

namespace engine {
namespace scene_files {

namespace {
const SystemRegistration<AssetCache> kRegisterAssetCache(-1000);
}  // namespace

AssetCache& Assets() { return Engine::Get().System<AssetCache>(); }

AssetCache::AssetCache() {
  // Creating the cache is what installs the reader of scene files. The lambda captures nothing and
  // asks for the engine each time it runs.
  Engine::Get().SetDefaultSceneBuilder([](Scene& scene) {
    const SceneFileResult r = LoadSceneFile(Engine::Get().AssetPath(scene.path()), scene.path());
    if (!r.ok) Debug::LogError(r.error);
    return r.ok;
  });
}

std::shared_ptr<const TemplateData> AssetCache::LoadTemplate(const std::string& path, std::string& error) {
  if (auto it = _templates.find(path); it != _templates.end()) {
    // A template that names itself (directly or through others) is being
    // checked further up: its content is there already.
    if (it->second.data) return it->second.data;
    error = it->second.error;
    return nullptr;
  }
  // Loads nested in this one add entries to the same map, but std::map keeps this reference valid.
  // Their refusals erase only higher order numbers, so this entry stays.
  TemplateEntry& entry = _templates[path];
  entry.order = ++_order;
  try {
    const std::string text = ReadFileText(Engine::Get().AssetPath(path));
    auto data = std::make_shared<TemplateData>();
    data->path = path;
    data->doc = Parse(text);
    CheckTemplateShape(data->doc);
    ExpandPlacedTemplates(data->doc);
    // Must come before TrialBuild: a template that reaches itself then gets this content from the
    // lookup above instead of being loaded again without end. Until the trial ends, its `makes` is
    // still 0.
    entry.data = data;
    entry.checking = true;
    data->makes = TrialBuild(data->doc);
    entry.checking = false;
    return data;
  } catch (const LoadError& e) {
    entry.data.reset();
    entry.checking = false;
    entry.error = Message(path, e);
    // This entry stays, holding its error. If it has order 5 and its check first asked for 6 and
    // 7, those two are erased.
    ForgetAfter(entry.order);
    error = entry.error;
    return nullptr;
  }
}

std::shared_ptr<void> AssetCache::View(AssetEntry& entry, std::type_index type) {
  std::shared_ptr<void> view;
  if (entry.custom)
    view = entry.custom->view(entry.asset, type);
  else if (entry.record && entry.record->type == type)
    view = entry.asset;
  // A view may have another address than the asset itself; it is kept so that PathOf can recognise
  // that address too.
  if (view && view != entry.asset) entry.views.push_back(view);
  return view;
}

void AssetCache::Build(AssetEntry& entry, const json& doc, const std::string& file) {
  if (!doc.is_object()) WrongKind("", "an object {\"type\": name, ...}", doc);
  if (!doc.contains("type") || !doc["type"].is_string()) Fail("/type", "an asset file names its \"type\"");
  entry.typeName = doc["type"].get<std::string>();
  entry.custom = Registry::FindAsset(entry.typeName);
  // A custom loader wins over a record of the same name, so at most one of the two is set.
  entry.record = entry.custom ? nullptr : Registry::FindRecord(entry.typeName);
  if (entry.custom) {
    std::string why;
    std::shared_ptr<void> asset = entry.custom->load(doc, file, why);
    if (!asset) Fail("", why.empty() ? std::string("refused") : why);
    entry.asset = std::move(asset);
  } else if (entry.record) {
    OnlyKeys(doc, "", {"type", "fields"}, "a " + entry.typeName + " asset");
    // In the cache before its fields are read, so that an asset naming itself
    // gets itself rather than a loop.
    entry.asset = entry.record->make();
    // Without "fields" the record stays as make() left it.
    if (auto it = doc.find("fields"); it != doc.end()) {
      if (!it->is_object()) WrongKind("/fields", "an object of field values", *it);
      ReadAssetRecord(*it, "/fields", *entry.record, entry.asset.get());
    }
  } else {
    Fail("/type", "unknown type '" + entry.typeName + "'");
  }
}

std::shared_ptr<void> AssetCache::LoadAsset(const std::string& path, std::type_index type, std::string& error) {
  // The message is not stored in the entry: the asset itself loaded, and a later request for its
  // right type still gets it.
  auto wrongKind = [&](const AssetEntry& entry) {
    const AssetInfo* a = Registry::FindAsset(type);
    const RecordInfo* r = FindRecordInfo(type);
    const std::string wanted = a ? a->name : r ? r->name : std::string("unregistered");
    error = path + ": /type: wrong kind: the field needs a " + wanted + " asset, not " + entry.typeName;
    return nullptr;
  };
  if (auto it = _assets.find(path); it != _assets.end()) {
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
    const std::string text = ReadFileText(Engine::Get().AssetPath(path));
    Build(entry, Parse(text), path);
  } catch (const LoadError& e) {
    // Build may have set the asset before a field was refused. It must be null again, since a null
    // asset is how the lookup above knows a refusal.
    entry.asset.reset();
    entry.views.clear();
    entry.error = Message(path, e);
    error = entry.error;
    ForgetAfter(entry.order);
    return nullptr;
  }
  std::shared_ptr<void> view = View(entry, type);
  return view ? view : wrongKind(entry);
}

void AssetCache::ForgetAfter(uint64_t order) {
  // Strictly greater, so the entry or mark with this number is kept. Objects already handed out
  // live on with their holders.
  std::erase_if(_templates, [&](const auto& item) { return item.second.order > order; });
  std::erase_if(_assets, [&](const auto& item) { return item.second.order > order; });
}

// Searches every entry, comparing addresses. The pointer returned is the map's own key and is good
// only until that entry is forgotten.
const std::string* AssetCache::PathOf(const void* asset) const {
  for (const auto& [path, entry] : _assets) {
    if (entry.asset.get() == asset) return &path;
    for (const auto& v : entry.views)
      if (v.get() == asset) return &path;
  }
  return nullptr;
}

}  // namespace scene_files

// Refusals are cleared as well, so a file that has been corrected is read again on its next use.
void ForgetLoadedAssets() { scene_files::Assets().Forget(); }

std::shared_ptr<void> LoadAsset(const std::string& assetPath, std::type_index type, std::string& error) {
  try {
    return scene_files::Assets().LoadAsset(scene_files::AssetRelativePath(scene_files::json(assetPath), ""), type,
                                           error);
  } catch (const scene_files::LoadError& e) {
    // A path refused before the cache is reached is reported by its reason alone.
    error = e.reason;
    return nullptr;
  }
}

}  // namespace engine
