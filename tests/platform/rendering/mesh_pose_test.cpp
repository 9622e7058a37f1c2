/*
 * Checks how a pose made of a bend, a tilt and an open jaw deforms the shark's mesh, and how that
 * pose is derived from an animator. The first tests hand ApplyPose a fixed pose and compare the
 * resulting vertices with the mesh at rest. The next one sets animator states and parameters and
 * reads the pose back through PoseOf. The last two play the Bay scene with simulated input and
 * watch the pose frame by frame, so they cover the path from a finger's movement or a meal to the
 * body's shape.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "gameplay/shark_movement_controller.h"
#include "platform/animation/animator.h"
#include "platform/game_object.h"
#include "platform/rendering/mesh_asset.h"
#include "platform/rendering/mesh_pose.h"
#include "platform/rendering/mesh_renderer.h"
#include "platform/serialization/scene_file.h"

using namespace engine;

namespace {

class MeshPoseTest : public testing_support::EngineTest {
 protected:
  // Loads the game's own shark model. A failure is reported here and returns null, so the tests
  // assert on the result before they use it.
  std::shared_ptr<const Mesh> Shark() {
    std::string error;
    auto mesh = LoadMesh("models/shark_form0.obj", error);
    EXPECT_TRUE(mesh) << error;
    return mesh;
  }
  // Vertices that are (or are not) in the part `name`.
  static std::vector<bool> InPart(const Mesh& mesh, const std::string& name) {
    // Gives one flag per vertex. A part is a range of the index list, so its vertices are found
    // through the indices; those used by several triangles are simply set again. A name that no
    // part has leaves all flags false.
    std::vector<bool> in(mesh.positions.size(), false);
    for (const MeshPart& p : mesh.parts)
      if (p.name == name)
        for (uint32_t i = p.firstIndex; i < p.firstIndex + p.indexCount; ++i) in[mesh.indices[i]] = true;
    return in;
  }
};

TEST_F(MeshPoseTest, TheRestPoseLeavesTheMeshAsItIs) {
  const auto mesh = Shark();
  ASSERT_TRUE(mesh);
  // The positions start with a leftover element, so the test also shows that ApplyPose replaces
  // what the vectors held instead of adding to it.
  std::vector<Vector3> positions{{9, 9, 9}}, normals;
  ApplyPose(*mesh, MeshPose{}, positions, normals);
  EXPECT_EQ(positions, mesh->positions);
  EXPECT_EQ(normals, mesh->normals);
}

TEST_F(MeshPoseTest, ABendSwingsTheTailAndLeavesTheNose) {
  const auto mesh = Shark();
  ASSERT_TRUE(mesh);
  const float nose = mesh->bounds.max().z, tail = mesh->bounds.min().z, length = nose - tail;
  // Two bends of opposite sign and different size, so that both the direction and the scaling are
  // tested.
  for (const float bend : {1.0f, -0.5f}) {
    std::vector<Vector3> positions, normals;
    ApplyPose(*mesh, MeshPose{bend, 0.0f, 0.0f}, positions, normals);
    for (size_t v = 0; v < positions.size(); ++v) {
      const Vector3& before = mesh->positions[v];
      const Vector3 moved = positions[v] - before;
      EXPECT_EQ(moved.y, 0.0f);
      EXPECT_EQ(moved.z, 0.0f);
      // The expected swing is a quarter of the body's length at full bend. For a length of 4, a
      // bend of 1 gives 1 and a bend of -0.5 gives -0.5.
      const float tailSwing = bend * 0.25f * length;
      if (before.z == nose) {
        EXPECT_EQ(moved.x, 0.0f) << "the nose stays";
      } else {
        // Multiplying by the bend makes one test do for both directions: with a bend of -0.5, a
        // move of -0.2 gives +0.1.
        EXPECT_GT(moved.x * bend, 0.0f) << "everything behind the nose swings the bend's way";
      }
      if (before.z == tail) {
        EXPECT_NEAR(moved.x, tailSwing, 1e-4f) << "the tail swings the most";
      }
      EXPECT_LE(std::fabs(moved.x), std::fabs(tailSwing) + 1e-4f);
      EXPECT_NEAR(glm::length(normals[v]), 1.0f, 1e-4f);
    }
  }
}

TEST_F(MeshPoseTest, AnOpenJawMovesOnlyTheJawDownwards) {
  const auto mesh = Shark();
  ASSERT_TRUE(mesh);
  const std::vector<bool> jaw = InPart(*mesh, "jaw");
  std::vector<Vector3> positions, normals;
  ApplyPose(*mesh, MeshPose{0.0f, 0.0f, 1.0f}, positions, normals);
  size_t tip = 0;
  float sunk = 0.0f;
  int moved = 0;
  for (size_t v = 0; v < positions.size(); ++v) {
    if (!jaw[v]) {
      EXPECT_EQ(positions[v], mesh->positions[v]) << v;
      continue;
    }
    // Finds the jaw vertex furthest forward. The search starts at vertex 0, which may lie outside
    // the jaw, so the first jaw vertex replaces it whatever its z.
    if (mesh->positions[v].z > mesh->positions[tip].z || !jaw[tip]) tip = v;
    sunk += mesh->positions[v].y - positions[v].y;
    ++moved;
  }
  // Counts the jaw's vertices, moved or not. Zero would mean the model has no part called jaw, and
  // the average below would divide by zero.
  ASSERT_GT(moved, 0);
  // An average, because vertices near the hinge may hardly move; the front of the jaw has its own
  // stricter limit below.
  EXPECT_GT(sunk / static_cast<float>(moved), 0.05f) << "the jaw as a whole goes down";
  const float dropped = mesh->positions[tip].y - positions[tip].y;
  EXPECT_GT(dropped, 0.2f) << "the front of the jaw drops well clear of the snout";
}

TEST_F(MeshPoseTest, ALeanTurnsTheBodyAboutItsForwardAxis) {
  const auto mesh = Shark();
  ASSERT_TRUE(mesh);
  std::vector<Vector3> positions, normals;
  ApplyPose(*mesh, MeshPose{0.0f, 1.0f, 0.0f}, positions, normals);
  // The top of the dorsal fin comes over to the right; lengths along the body stay.
  size_t top = 0;
  for (size_t v = 0; v < positions.size(); ++v) {
    // The highest vertex is chosen from the mesh at rest, since the lean itself changes the
    // heights.
    if (mesh->positions[v].y > mesh->positions[top].y) top = v;
    EXPECT_EQ(positions[v].z, mesh->positions[v].z);
  }
  EXPECT_GT(positions[top].x - mesh->positions[top].x, 0.3f);
}

// The animator states and parameters the game sets, as the pose shows them.
TEST_F(MeshPoseTest, TheAnimatorsStateAndParametersGiveThePose) {
  std::string error;
  const auto controller = LoadAsset<AnimatorController>("animation/Shark.json", error);
  ASSERT_TRUE(controller) << error;
  struct Case {
    const char* name;
    std::function<void(Animator&)> set;
    // Ranges for bend and tilt, but only a lower limit for the jaw: 0 accepts any jaw that is not
    // negative, while 0.99 asks for one almost fully open.
    float bendMin, bendMax, tiltMin, tiltMax, jawMin;
  };
  // Left turns mirror right turns, with the limits swapped as well as negated. A full turn tilts
  // by about 0.5, and a TurningAmount of 0.5 halves that to about 0.25. The two Swim cases fit a
  // wave that is at zero when the state starts and to one side a quarter of the way through.
  const Case cases[] = {
      {"going straight", [](Animator& a) { a.Play("Swim", 0, 0.0f); }, 0, 0, 0, 0, 0},
      {"swimming waves the tail", [](Animator& a) { a.Play("Swim", 0, 0.25f); }, 0.1f, 0.15f, 0, 0, 0},
      {"turning right", [](Animator& a) { a.SetBool("TurnRight", true); }, 0.55f, 0.85f, 0.49f, 0.51f, 0},
      {"turning left", [](Animator& a) { a.SetBool("TurnLeft", true); }, -0.85f, -0.55f, -0.51f, -0.49f, 0},
      {"turning right gently",
       [](Animator& a) {
         a.SetBool("TurnRight", true);
         a.SetFloat("TurningAmount", 0.5f);
       },
       0.2f, 0.5f, 0.24f, 0.26f, 0},
      {"a turn by amount alone", [](Animator& a) { a.SetFloat("TurningAmount", -1.0f); }, -0.85f, -0.55f, -0.51f,
       -0.49f, 0},
      {"halfway through a bite", [](Animator& a) { a.Play("Eat", 0, 0.5f); }, 0, 0, 0, 0, 0.99f},
  };
  for (const Case& c : cases) {
    GameObject* shark = GameObject::Create("Shark");
    GameObject* body = GameObject::Create("Body", &shark->transform());
    GameObject* piece = GameObject::Create("Fin", &body->transform());
    auto* animator = body->AddComponent<Animator>();
    animator->runtimeAnimatorController = controller;
    c.set(*animator);
    // The animator sits on Body, in the middle of Shark, Body and Fin. Body and the Fin below it
    // must both get its pose, so a mesh split over child objects moves as one.
    for (const GameObject* on : {body, piece}) {
      const MeshPose pose = PoseOf(*on);
      EXPECT_GE(pose.bend, c.bendMin) << c.name;
      EXPECT_LE(pose.bend, c.bendMax) << c.name;
      EXPECT_GE(pose.tilt, c.tiltMin) << c.name;
      EXPECT_LE(pose.tilt, c.tiltMax) << c.name;
      EXPECT_GE(pose.jaw, c.jawMin) << c.name;
    }
    EXPECT_TRUE(PoseOf(*shark).IsRest()) << c.name << ": nothing above the animator moves";
    Object::DestroyImmediate(shark);
  }
  // The text after << is evaluated only when the expectation fails, so front() is not called on an
  // empty log.
  EXPECT_TRUE(log.entries().empty()) << "parameters a controller lacks are no news: " << log.messages().front();
}

// The bay played as a player does: a tap, then a drag to the right and one to
// the left; the shark's body bends into each turn while it lasts.
TEST_F(MeshPoseTest, ADraggedSharkBendsIntoItsTurns) {
  const auto loaded = LoadSceneFile(SHARKGAME_ASSETS_DIR "/scenes/Bay.json", "Bay.json");
  ASSERT_TRUE(loaded.ok) << loaded.error;
  GameObject* body = GameObject::Find("Shark/Form0");
  ASSERT_TRUE(body);
  InputState& in = engine().input();
  const Vector2 centre{engine().screen().width * 0.5f, engine().screen().height * 0.5f};
  // Plays one frame of input. The mouse and button are set before Step so that this frame sees
  // them; dx counts only while the button is down.
  auto frame = [&](bool down, float dx) {
    if (down) in.SetMousePosition(in.mousePosition() + Vector2{dx, 0.0f});
    in.SetMouseButton(0, down);
    Step();
  };
  Step(30);
  // Swipes: the shark turns with the finger's speed.
  GameObject::Find("Shark")->GetComponent<game::SharkMovementController>()->UseSwipeSteering();
  in.SetMousePosition(centre);
  frame(true, 0.0f);
  frame(false, 0.0f);
  EXPECT_LT(std::fabs(PoseOf(*body).bend), 0.2f) << "going straight, only the swim's wave";

  struct Drag {
    float pixelsPerFrame;
    float sign;
  };
  for (const Drag drag : {Drag{12.0f, 1.0f}, Drag{-12.0f, -1.0f}}) {
    // The pointer returns to the centre while the button is up, so the jump is not taken for part
    // of a drag.
    in.SetMousePosition(centre);
    float strongest = 0.0f;
    for (int f = 0; f < 20; ++f) {
      frame(true, drag.pixelsPerFrame);
      // The sign turns a left bend into a positive number, so both drags share one limit. Starting
      // from 0, a shark that bends only the wrong way leaves strongest at 0 and fails.
      strongest = std::max(strongest, drag.sign * PoseOf(*body).bend);
    }
    EXPECT_GT(strongest, 0.5f) << "a drag of " << drag.pixelsPerFrame << " pixels a frame";
    // Letting go ends this drag, so the next one begins with a fresh press.
    frame(false, 0.0f);
    Step(5);
  }
}

// The bay's first meals: the jaw opens for each bite and shuts again after it.
TEST_F(MeshPoseTest, ABiteOpensTheJawAndItShutsAgain) {
  const auto loaded = LoadSceneFile(SHARKGAME_ASSETS_DIR "/scenes/Bay.json", "Bay.json");
  ASSERT_TRUE(loaded.ok) << loaded.error;
  GameObject* body = GameObject::Find("Shark/Form0");
  ASSERT_TRUE(body);
  InputState& in = engine().input();
  Step(30);
  in.SetMousePosition({engine().screen().width * 0.5f, engine().screen().height * 0.5f});
  in.SetMouseButton(0, true);
  Step();
  in.SetMouseButton(0, false);
  float widest = 0.0f;
  int bites = 0;
  bool open = false;
  for (int f = 0; f < 400; ++f) {
    Step();
    const float jaw = PoseOf(*body).jaw;
    widest = std::max(widest, jaw);
    // Counts a bite when the jaw passes 0.5, then waits until it is fully shut before counting
    // again. Jaw values of 0, 0.6, 0.4, 0.7, 0, 0.6 make two bites, not three. The count has to
    // come before open is set, or no bite would be counted.
    if (jaw > 0.5f && !open) ++bites;
    if (jaw > 0.5f) open = true;
    if (jaw == 0.0f) open = false;
  }
  EXPECT_GT(widest, 0.95f);
  EXPECT_GE(bites, 2) << "the jaw shut after the first meal and opened again for the next";
}

}  // namespace
