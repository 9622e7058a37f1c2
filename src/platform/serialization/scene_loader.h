#pragma once
// Building the objects of a scene or template file, for the loader, the
// template copies and the checks.

#include <vector>

#include "platform/serialization/scene_reading.h"

namespace engine {
class GameObject;
class Transform;
struct RecordInfo;
}  // namespace engine

namespace engine::scene_files {

// Makes the objects of `doc` under `parent` (at the root of the active scene
// when null) and returns its root objects that are still alive after waking
// up. Throws the LoadError of a refusal, and then nothing of the file is left.
std::vector<GameObject*> BuildObjects(const json& doc, Transform* parent);

// Fills a data asset's record from its fields. An asset is shared by scenes, so
// it cannot name objects of one.
void ReadAssetRecord(const json& fields, const std::string& pointer, const RecordInfo& info, void* record);

// A template holds one root object; everything else is as in a scene.
void CheckTemplateShape(const json& doc);

// Builds the file and takes it down again before anything wakes up.
size_t TrialBuild(const json& doc);

// Holds Awake / OnEnable back for its lifetime, even when a refusal unwinds.
class BuildScope {
 public:
  BuildScope();
  ~BuildScope();
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;
};

}  // namespace engine::scene_files
