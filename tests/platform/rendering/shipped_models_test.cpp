// The models the game ships, as the level and its templates use them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/game_object.h"
#include "platform/rendering/mesh_asset.h"
#include "platform/rendering/mesh_renderer.h"
#include "platform/serialization/scene_file.h"

using namespace engine;

namespace {

class ShippedModelsTest : public testing_support::EngineTest {};

// Returns the first part whose name matches exactly, or null, so a caller can use the result as
// the test for "has such a part". The pointer leads into mesh.parts and holds only as long as the
// mesh does.
const MeshPart* PartNamed(const Mesh& mesh, const std::string& name) {
  for (const MeshPart& p : mesh.parts)
    if (p.name == name) return &p;
  return nullptr;
}

TEST_F(ShippedModelsTest, EveryModelIsLowPolyAndUpright) {
  // Counts the loaded models, so that an empty folder fails at the end instead of passing with
  // nothing checked.
  int models = 0;
  for (const auto& entry : std::filesystem::directory_iterator(SHARKGAME_ASSETS_DIR "/models")) {
    const std::string name = "models/" + entry.path().filename().string();
    std::string error;
    const std::shared_ptr<const Mesh> mesh = LoadMesh(name, error);
    // An ASSERT, because the lines below dereference the mesh. The first model that fails to load
    // ends the whole test.
    ASSERT_TRUE(mesh) << error;
    ++models;
    // Three indices make one triangle, so the limits below stand for 300 to 6000 indices.
    const size_t triangles = mesh->indices.size() / 3;
    EXPECT_GE(triangles, 100u) << name;
    EXPECT_LE(triangles, 2000u) << name;
    EXPECT_FALSE(mesh->parts.empty()) << name << " names its parts";
    // Metres: nothing in the bay is smaller than a hand or longer than the pier.
    const Vector3 size = mesh->bounds.size();
    EXPECT_GT(std::max({size.x, size.y, size.z}), 0.3f) << name;
    EXPECT_LT(std::max({size.x, size.y, size.z}), 21.0f) << name;
    // Animals face +Z: the jaw is in front of the middle, below the top.
    if (const MeshPart* jaw = PartNamed(*mesh, "jaw")) {
      // A part is a range in the index list, not in the vertex list, so each entry is looked up in
      // indices first and then in positions. Every vertex of the jaw has to pass; a model without
      // a jaw skips the check.
      for (uint32_t i = jaw->firstIndex; i < jaw->firstIndex + jaw->indexCount; ++i) {
        const Vector3& p = mesh->positions[mesh->indices[i]];
        EXPECT_GT(p.z, mesh->bounds.center.z) << name;
        EXPECT_LT(p.y, mesh->bounds.max().y) << name;
      }
    }
  }
  EXPECT_GT(models, 0);
}

TEST_F(ShippedModelsTest, TheBayDrawsEveryModelItNamesAndEachSharkFormIsBigger) {
  const char* files[] = {"scenes/Bay.json",           "templates/Boat.json",         "templates/Fish.json",
                         "templates/RivalShark.json", "templates/Skeleton.json",     "templates/StandingHuman.json",
                         "templates/Surfer.json",     "templates/SwimmingHuman.json"};
  int named = 0;
  for (const char* file : files) {
    const SceneFileResult r = LoadSceneFile(engine().AssetPath(file), file);
    ASSERT_TRUE(r.ok) << r.error;
    for (GameObject* root : r.roots) {
      // The true takes in inactive objects too, which the shark's later forms need in order to be
      // checked.
      for (MeshRenderer* renderer : root->GetComponentsInChildren<MeshRenderer>(true)) {
        // A renderer that names no mesh is allowed. It is neither checked nor counted in named.
        if (renderer->mesh.empty()) continue;
        ++named;
        EXPECT_TRUE(renderer->sharedMesh) << file << ": " << renderer->gameObject().name();
      }
    }
  }
  // The message is built only on failure, when the log holds at least one entry and front() is
  // therefore valid.
  EXPECT_FALSE(log.Contains("is refused")) << log.messages().front();
  EXPECT_GT(named, 20);

  // Forms 1 and 2 wait inactive until the shark grows into them.
  GameObject* shark = GameObject::Find("Shark");
  ASSERT_TRUE(shark);
  std::vector<float> lengths;
  for (const char* form : {"Form0", "Form1", "Form2"}) {
    const MeshRenderer* renderer = nullptr;
    for (MeshRenderer* r : shark->GetComponentsInChildren<MeshRenderer>(true))
      if (r->gameObject().name() == form) renderer = r;
    ASSERT_TRUE(renderer && renderer->sharedMesh) << form;
    EXPECT_TRUE(PartNamed(*renderer->sharedMesh, "jaw")) << form;
    // Animals face +Z, so the z extent is the body length. The asserts above let each form add
    // exactly one entry, which keeps lengths[i] the length of form i.
    lengths.push_back(renderer->localBounds.size().z);
  }
  EXPECT_LT(lengths[0], lengths[1]);
  EXPECT_LT(lengths[1], lengths[2]);
}

}  // namespace
