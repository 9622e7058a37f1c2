/*
 * Checks when a renderer counts as visible to a camera and how its world box follows its
 * transform. The fixture gives each test one camera at the origin and one marker. The tests move,
 * turn or switch these off and ask again at once, with no frame run in between.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/camera/camera.h"
#include "platform/rendering/mesh_renderer.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class VisibilityTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Twice as wide as high. With 90 degrees of height, the half height of the view equals the
    // distance, and the half width is twice that.
    engine().screen().SetSize(1000, 500);
    camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
    camera->fieldOfView = 90.0f;
    camera->farClipPlane = 100.0f;
    marker = GameObject::Create("SpawnPoint")->AddComponent<MeshRenderer>();
  }
  Camera* camera = nullptr;
  MeshRenderer* marker = nullptr;
};

TEST_F(VisibilityTest, RendererLeavingTheViewBecomesInvisible) {
  // Camera at the origin looking along +z: 90 degrees high, 2:1 wide, so at
  // distance 10 the view spans x in -20..20 and y in -10..10.
  struct Place {
    Vector3 position;
    bool visible;
    const char* why;
  } places[] = {
      {{0, 0, 10}, true, "straight ahead"},
      {{20.4f, 0, 10}, true, "the box still overlaps the right edge"},
      {{22, 0, 10}, false, "past the right edge (the box is 1 deep, so its far side sees 21 units wide)"},
      {{0, 11.5f, 10}, false, "above the top edge"},
      {{0, 0, -5}, false, "behind the camera"},
      {{0, 0, 101}, false, "beyond the far plane"},
      {{0, 0, 0.5f}, true, "straddling the near plane"},
  };
  // The second place shows that the box counts and not its centre: at distance 10 the view ends at
  // x = 20, yet a centre at 20.4 is still visible.
  for (const Place& p : places) {
    marker->transform().SetPosition(p.position);
    EXPECT_EQ(p.visible, marker->isVisible()) << p.why;
  }
}

TEST_F(VisibilityTest, OnlyEnabledCamerasAndDrawnRenderersCount) {
  marker->transform().SetPosition({0, 0, 10});
  EXPECT_TRUE(marker->isVisible());
  marker->SetEnabled(false);
  EXPECT_FALSE(marker->isVisible());
  marker->SetEnabled(true);
  camera->SetEnabled(false);
  EXPECT_FALSE(marker->isVisible()) << "no enabled camera";

  auto* other = GameObject::Create("Minimap")->AddComponent<Camera>();
  // The first camera stays disabled here, so the marker can be seen only by this one, 50 units
  // straight above it.
  other->transform().SetPosition({0, 50, 10});
  other->transform().SetEulerAngles({90, 0, 0});  // looking down
  EXPECT_TRUE(marker->isVisible()) << "any enabled camera will do";
  other->gameObject().SetActive(false);
  EXPECT_FALSE(marker->isVisible());
}

TEST_F(VisibilityTest, BoundsFollowTheObjectsScaleAndTurn) {
  // The second value is half the size, so the box is 2 by 1 by 1. Scaled by 2 it is 4 by 2 by 2,
  // and the quarter turn about y swaps x and z, which gives 2 by 2 by 4.
  marker->localBounds = {{0, 0, 0}, {1, 0.5f, 0.5f}};
  marker->transform().SetPosition({5, 0, 0});
  marker->transform().SetLocalScale({2, 2, 2});
  marker->transform().SetEulerAngles({0, 90, 0});
  const Bounds b = marker->bounds();
  EXPECT_NEAR(5.0f, b.center.x, 1e-4f);
  EXPECT_NEAR(2.0f, b.size().x, 1e-4f);
  EXPECT_NEAR(2.0f, b.size().y, 1e-4f);
  EXPECT_NEAR(4.0f, b.size().z, 1e-4f);
}

}  // namespace
