/*
 * Checks how a renderer in a scene file gets its mesh, from an OBJ file or a built-in name, and
 * what happens when that mesh is refused. The tests write small models and scenes into the
 * fixture's assets folder, load them and look at the renderer that results. Good meshes are
 * compared by pointer as well as by content, because renderers that name the same model are meant
 * to share one loaded object. Refused meshes go two ways: loading the scene still succeeds and
 * logs the reason, while CheckSceneFile returns an error that gives the place in the JSON.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/game_object.h"
#include "platform/rendering/mesh_asset.h"
#include "platform/rendering/mesh_renderer.h"
#include "platform/rendering/skinned_mesh_renderer.h"
#include "platform/serialization/prefab.h"
#include "platform/serialization/scene_test_support.h"

using namespace engine;

namespace {

// A wedge of a head: a body group whose faces give no normals, and a jaw
// group whose one face gives its own.
const char* kHead = R"(# head
v -1 0 0
v 1 0 0
v 0 1 0
v 0 0 2
v -1 -1 0
v 1 -1 0
v 0 -1 2
vn 0 -1 0
g body
f 1 3 2
f 1 2 4
f 2 3 4
f 3 1 4
g jaw
f 5//1 6//1 7//1
)";

// The box given here, extents of 3 about the origin, is larger than the head's own bounds, so a
// test can tell which of the two a renderer ended up with.
const char* kRenderer = R"({"objects": [{"name": "Head", "components": [
  {"type": "MeshRenderer", "fields": {"mesh": "MESH", "localBounds": {"center": [0, 0, 0], "extents": [3, 3, 3]}}}]}]})";

// Puts a mesh name into a copy of the scene text. The search is case-sensitive, so it passes over
// "MeshRenderer" and stops at the capital MESH placeholder; the 4 is that word's length.
std::string SceneNaming(const std::string& mesh) {
  std::string text = kRenderer;
  text.replace(text.find("MESH"), 4, mesh);
  return text;
}

class MeshAssetTest : public scene_test::SceneFileTest {
 protected:
  // Loads a one-object scene and returns the renderer on its first root. A failed load is reported
  // here but gives null instead of ending the test, so callers assert on the result before using
  // it.
  MeshRenderer* LoadRenderer(const std::string& mesh) {
    const SceneFileResult r = Load(SceneNaming(mesh));
    EXPECT_TRUE(r.ok) << r.error;
    return r.ok ? r.roots.front()->GetComponent<MeshRenderer>() : nullptr;
  }
};

TEST_F(MeshAssetTest, AnObjFileBecomesTheRenderersMeshWithPartsNormalsAndBounds) {
  Write("models/head.obj", kHead);
  MeshRenderer* renderer = LoadRenderer("models/head.obj");
  ASSERT_TRUE(renderer);
  ASSERT_TRUE(renderer->sharedMesh);
  const Mesh& mesh = *renderer->sharedMesh;
  EXPECT_EQ(mesh.name, "models/head.obj");
  // Four body triangles and one jaw triangle give 5 * 3 = 15 indices. The parts split that one
  // list: body takes 0 to 11 and jaw starts at 12.
  EXPECT_EQ(mesh.indices.size(), 15u);
  ASSERT_EQ(mesh.parts.size(), 2u);
  EXPECT_EQ(mesh.parts[0].name, "body");
  EXPECT_EQ(mesh.parts[0].indexCount, 12u);
  EXPECT_EQ(mesh.parts[1].name, "jaw");
  EXPECT_EQ(mesh.parts[1].firstIndex, 12u);
  EXPECT_EQ(mesh.parts[1].indexCount, 3u);

  EXPECT_EQ(mesh.bounds, Bounds::FromMinMax({-1, -1, 0}, {1, 1, 2}));
  EXPECT_EQ(renderer->localBounds, mesh.bounds) << "the mesh's box replaces the one the file gave";

  ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
  for (size_t v = 0; v < mesh.positions.size(); ++v) EXPECT_NEAR(glm::length(mesh.normals[v]), 1.0f, 1e-5f) << v;
  // Computed normals point out of the body: the apex's up, the nose's forward.
  for (size_t v = 0; v < mesh.positions.size(); ++v) {
    // The three faces that meet at the apex have cross products (0, 0, -2), (2, 2, 1) and (-2, 2,
    // 1), which add up to (0, 4, 0), straight up. The limit of 0.5 is loose enough to hold also if
    // the faces are weighted equally instead of by area.
    if (mesh.positions[v] == Vector3{0, 1, 0}) {
      EXPECT_GT(mesh.normals[v].y, 0.5f);
    }
    if (mesh.positions[v] == Vector3{0, 0, 2}) {
      EXPECT_GT(mesh.normals[v].z, 0.1f);
    }
  }
  // The jaw keeps the normal its face gave, and none of the body's vertices.
  for (size_t i = mesh.parts[1].firstIndex; i < mesh.indices.size(); ++i) {
    EXPECT_EQ(mesh.normals[mesh.indices[i]], Vector3(0, -1, 0));
    // The body's faces use four positions, so its vertices take 0 to 3. A jaw index below 4 would
    // mean the two groups share a vertex, and with it a normal.
    EXPECT_GE(mesh.indices[i], 4u);
  }
}

TEST_F(MeshAssetTest, CopiesAndOtherSpellingsShareOneMesh) {
  Write("models/head.obj", kHead);
  Write("templates/Head.json", SceneNaming("models/head.obj"));
  MeshRenderer* original = LoadRenderer("models/head.obj");
  MeshRenderer* respelled = LoadRenderer("models/../models/./head.obj");
  ASSERT_TRUE(original && respelled);
  ASSERT_TRUE(original->sharedMesh);
  // Compares the pointers, not the contents: two equal meshes loaded separately would fail. The
  // second path has to be reduced to the first for this to hold.
  EXPECT_EQ(respelled->sharedMesh, original->sharedMesh);

  GameObject* copy = GameObject::Instantiate(original->gameObject());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetComponent<MeshRenderer>()->sharedMesh, original->sharedMesh);
  EXPECT_EQ(copy->GetComponent<MeshRenderer>()->localBounds, original->localBounds);

  const Prefab prefab = Prefab::Load("templates/Head.json");
  GameObject* fromFile = prefab.Instantiate();
  ASSERT_TRUE(fromFile);
  EXPECT_EQ(fromFile->GetComponent<MeshRenderer>()->sharedMesh, original->sharedMesh);
}

TEST_F(MeshAssetTest, BuiltInMeshesAreMadeFromTheirNames) {
  struct Case {
    const char* name;
    Bounds bounds;
    size_t triangles;
  };
  // Expected boxes are centre and half size, so a unit box has extents of 0.5 and the flat plane
  // has 0 in y. The sphere's sum is 32 + 192 = 224 triangles, which makes 672 indices.
  const Case cases[] = {
      {"builtin/box", Bounds{Vector3(0.0f), Vector3(0.5f)}, 12},
      {"builtin/plane", Bounds{Vector3(0.0f), Vector3(0.5f, 0.0f, 0.5f)}, 2},
      {"builtin/sphere", Bounds{Vector3(0.0f), Vector3(0.5f)}, 16 * 2 + 16 * 6 * 2},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::shared_ptr<const Mesh> mesh = LoadMesh(c.name, error);
    ASSERT_TRUE(mesh) << c.name << ": " << error;
    EXPECT_EQ(mesh->indices.size(), c.triangles * 3) << c.name;
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(mesh->bounds.center[axis], c.bounds.center[axis], 1e-5f) << c.name;
      EXPECT_NEAR(mesh->bounds.extents[axis], c.bounds.extents[axis], 1e-5f) << c.name;
    }
    // Every triangle winds counter-clockwise seen from where its normals point.
    for (size_t i = 0; i < mesh->indices.size(); i += 3) {
      const Vector3 a = mesh->positions[mesh->indices[i]], b = mesh->positions[mesh->indices[i + 1]],
                    cc = mesh->positions[mesh->indices[i + 2]];
      // The cross product points to the side from which a, b, cc run counter-clockwise, so a
      // positive dot product means winding and normal agree. A triangle with no area gives 0 and
      // fails too. Only the normal of the first corner is looked at.
      EXPECT_GT(glm::dot(glm::cross(b - a, cc - a), mesh->normals[mesh->indices[i]]), 0.0f) << c.name << " " << i;
    }
    // The first mesh is still held here, so an equal pointer means the second call handed out the
    // same object.
    EXPECT_EQ(LoadMesh(c.name, error), mesh) << "made once";
  }
}

TEST_F(MeshAssetTest, AMeshThatCannotBeUsedIsLoggedOnceDrawsTheBoxAndFailsTheCheck) {
  Write("models/empty.obj", "# nothing here\nv 0 0 0\n");
  Write("models/dangling.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n");
  // 1e39 is a well-formed number but beyond the largest float, about 3.4e38, so it has to be
  // caught as not finite after or during conversion.
  Write("models/huge.obj", "v 0 0 0\nv 1e39 0 0\nv 0 1 0\nf 1 2 3\n");
  // Indices as written: past the positions there are, and past what 32 bits hold.
  Write("models/far.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 99999999999999999999\n");
  // 4294967298 is 2^32 + 2. Cut to 32 bits it would become 2, a position that exists, and the bad
  // face would pass unnoticed.
  Write("models/wrapping.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4294967298\n");
  // Negative indices count back from the positions read so far. Only one precedes the face, so -1
  // finds it and -2 does not, even though the file goes on to hold three.
  Write("models/before.obj", "v 0 0 0\nf -1 -2 -3\nv 1 0 0\nv 0 1 0\n");
  // One past each bound, the rest a valid triangle.
  const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
  auto repeat = [](const std::string& line, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += line;
    return out;
  };
  // The triangle brings three positions of its own, hence the minus 2: 99998 + 3 = 100001, one
  // more than allowed.
  Write("models/positions.obj", repeat("v 0 0 0\n", kMaxObjVertices - 2) + triangle);
  Write("models/normals.obj", repeat("vn 0 1 0\n", kMaxObjVertices + 1) + triangle);
  Write("models/faces.obj", triangle + repeat("f 1 2 3\n", kMaxObjFaces));
  // One long face names position 1 over and over. The file has just two faces, so the limit on
  // corners is what stops it, not the limit on faces.
  Write("models/corners.obj", triangle + "f" + repeat(" 1", kMaxObjCorners));
  // The same name is repeated on purpose: the limit counts the g lines, not the different names.
  Write("models/groups.obj", repeat("g part\n", kMaxObjGroups + 1) + triangle);
  // A folder with a model's name: the path exists, yet there is no file content to read.
  std::filesystem::create_directories(PathOf("models/folder.obj"));
  const testing_support::TempDir outside;
  std::ofstream(std::filesystem::path(outside.path()) / "head.obj") << kHead;
  // The link sits inside the assets folder and leads to a valid model, so only the place it leads
  // to can be the reason for refusing it.
  std::filesystem::create_symlink(std::filesystem::path(outside.path()) / "head.obj", PathOf("models/link.obj"));
  struct Case {
    const char* mesh;
    const char* why;
  };
  const Case cases[] = {
      {"models/missing.obj", "models/missing.obj cannot be read"},
      {"models/empty.obj", "holds no triangles"},
      {"models/dangling.obj", "names position 9 of 3"},
      {"models/far.obj", "names position 99999999999999999999 of 3"},
      {"models/wrapping.obj", "names position 4294967298 of 3"},
      {"models/before.obj", "names position -2 with only 1 before it"},
      {"models/positions.obj", "holds more than 100000 positions"},
      {"models/normals.obj", "holds more than 100000 normals"},
      {"models/faces.obj", "holds more than 100000 faces"},
      {"models/corners.obj", "holds more than 400000 face corners"},
      {"models/groups.obj", "holds more than 50000 groups"},
      {"models/huge.obj", "not a finite number"},
      {"models/folder.obj", "cannot be read"},
      {"../head.obj", "is not a file inside the assets folder"},
      {"models/link.obj", "leads outside the assets folder"},
      {"builtin/teapot", "no built-in mesh 'builtin/teapot'"},
  };
  // Must match the box written in kRenderer, since a refused mesh leaves the renderer with the
  // file's own bounds.
  const Bounds designed{Vector3(0.0f), Vector3(3.0f)};
  for (const Case& c : cases) {
    log.Clear();
    // Loading the same scene twice shows that the refusal is remembered: the count of 1 below
    // covers both rounds, and the log was cleared just before them.
    for (int twice = 0; twice < 2; ++twice) {
      MeshRenderer* renderer = LoadRenderer(c.mesh);
      ASSERT_TRUE(renderer) << c.mesh;
      EXPECT_FALSE(renderer->sharedMesh) << c.mesh;
      EXPECT_EQ(renderer->mesh, c.mesh);
      EXPECT_EQ(renderer->localBounds, designed) << c.mesh << ": the file's box stays";
    }
    EXPECT_EQ(log.Count(std::string("Mesh '") + c.mesh + "' is refused (named by Head): "), 1) << c.mesh;
    EXPECT_TRUE(log.Contains(c.why)) << c.mesh;

    Write("scenes/Check.json", SceneNaming(c.mesh));
    const std::string error = CheckSceneFile(PathOf("scenes/Check.json"), "Check.json");
    // rfind with a start of 0 can match only at the beginning, so a result of 0 means the error
    // starts with this text.
    EXPECT_EQ(error.rfind(
                  "Check.json: /objects/0/components/0/fields/mesh: mesh " + std::string(c.mesh) + " is refused: ", 0),
              0u)
        << error;
    // The same reason has to appear in the log and in the check's error, so one table entry serves
    // both.
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

TEST_F(MeshAssetTest, ATemplateWithABadMeshFailsTheCheckButStillLoadsInAGame) {
  Write("templates/Head.json", SceneNaming("models/missing.obj"));
  Write("scenes/Uses.json", R"({"objects": [{"name": "Pool", "components": [
    {"type": "TestEverything", "fields": {"icon": {"template": "templates/Head.json"}}}]}]})");
  const std::string error = CheckSceneFile(PathOf("scenes/Uses.json"), "Uses.json");
  // The error nests: first the place in the scene that names the template, then the place inside
  // the template that names the mesh, which the next expectation looks for.
  EXPECT_NE(error.find("/objects/0/components/0/fields/icon/template: template templates/Head.json is refused"),
            std::string::npos)
      << error;
  EXPECT_NE(error.find("fields/mesh: mesh models/missing.obj is refused"), std::string::npos) << error;

  // The check's refusal is not what a game then gets: the copy draws its box.
  const SceneFileResult r = LoadSceneFile(PathOf("scenes/Uses.json"), "Uses.json");
  ASSERT_TRUE(r.ok) << r.error;
  // The check has already refused this template in the same run, so a refusal kept from it would
  // show up here as a null copy.
  GameObject* copy = r.roots.front()->GetComponent<scene_test::Everything>()->icon.Instantiate();
  ASSERT_TRUE(copy);
  EXPECT_FALSE(copy->GetComponent<MeshRenderer>()->sharedMesh);
}

TEST_F(MeshAssetTest, SkinnedRenderersTakeMeshesTooAndCodeCanSetOne) {
  Write("models/head.obj", kHead);
  const SceneFileResult r = Load(R"({"objects": [{"name": "Head", "components": [
    {"type": "SkinnedMeshRenderer", "fields": {"mesh": "models/head.obj"}}]}]})");
  ASSERT_TRUE(r.ok) << r.error;
  auto* skinned = r.roots.front()->GetComponent<SkinnedMeshRenderer>();
  ASSERT_TRUE(skinned->sharedMesh);
  // The scene gives no localBounds for this renderer, so the box can only have come from the mesh.
  EXPECT_EQ(skinned->localBounds, skinned->sharedMesh->bounds);

  auto* renderer = r.roots.front()->AddComponent<MeshRenderer>();
  EXPECT_EQ(SetMesh(*renderer, "models/head.obj"), "");
  // A mesh set from code and one named in a scene file must end up as the same object.
  EXPECT_EQ(renderer->sharedMesh, skinned->sharedMesh);
  EXPECT_EQ(SetMesh(*renderer, ""), "");
  EXPECT_FALSE(renderer->sharedMesh);
}

}  // namespace
