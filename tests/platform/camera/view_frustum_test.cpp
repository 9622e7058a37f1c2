#include "platform/camera/view_frustum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/camera/camera.h"
#include "platform/rendering/mesh_renderer.h"
#include "platform/rendering/particle_system.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class ViewFrustumTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // 90 degrees high and 2:1 wide: at distance 10 the view spans x -20..20, y -10..10.
    engine().screen().SetSize(1000, 500);
    camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
    camera->fieldOfView = 90.0f;
    camera->farClipPlane = 100.0f;
  }
  MeshRenderer* Place(const std::string& name, const Vector3& at) {
    auto* r = GameObject::Create(name)->AddComponent<MeshRenderer>();
    r->transform().SetPosition(at);
    return r;
  }
  std::vector<std::string> Gathered(float margin = 0.0f) {
    std::vector<Renderer*> seen;
    GatherInView(ViewFrustum(*camera), margin, seen);
    std::vector<std::string> names;
    for (const Renderer* r : seen) names.push_back(r->gameObject().name());
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::vector<std::string> Listed() {
    std::vector<std::string> names;
    for (const Renderer* r : Renderer::enabledRenderers()) names.push_back(r->gameObject().name());
    std::sort(names.begin(), names.end());
    return names;
  }
  Camera* camera = nullptr;
};

TEST_F(ViewFrustumTest, BoxTestAgreesWithTheCamerasOwnForTurnedViews) {
  // Boxes on a grid around a camera turned three ways, some of them wider than
  // the view is near the eye: culling must keep exactly what the camera sees.
  const Vector3 turns[] = {{0, 0, 0}, {90, 0, 0}, {30, -45, 10}};
  for (const Vector3& turn : turns) {
    camera->transform().SetPosition({3, -2, 1});
    camera->transform().SetEulerAngles(turn);
    const ViewFrustum view(*camera);
    int seen = 0, checked = 0;
    // Odd steps, so that no box just touches a side (where rounding decides).
    for (float x = -60.3f; x <= 60; x += 7.3f)
      for (float y = -60.1f; y <= 60; y += 7.1f)
        for (float z = -60.2f; z <= 120; z += 7.7f)
          for (const float half : {0.5f, 4.0f}) {
            const Bounds box{{x, y, z}, {half, half * 0.5f, half}};
            ASSERT_EQ(camera->IsVisible(box), view.SeesBox(box))
                << "turn " << turn.x << "," << turn.y << "," << turn.z << " box at " << x << "," << y << "," << z;
            seen += view.SeesBox(box) ? 1 : 0;
            ++checked;
          }
    EXPECT_GT(seen, 0);
    EXPECT_LT(seen, checked);
  }
}

TEST_F(ViewFrustumTest, OnlyWhatTheViewReachesIsGathered) {
  // Unit boxes against the view from the origin along +z.
  Place("ahead", {0, 0, 10});
  Place("straddling the right edge", {20.4f, 0, 10});
  Place("straddling the near plane", {0, 0, 0.5f});
  Place("just past the right edge", {22, 0, 10});  // half a unit past where the view is 21 wide
  Place("above", {0, 14, 10});
  Place("behind", {0, 0, -5});
  Place("beyond the far plane", {0, 0, 103});
  Place("far off to the side", {500, 0, 10});
  EXPECT_EQ(Gathered(), (std::vector<std::string>{"ahead", "straddling the near plane", "straddling the right edge"}));
  // A rim that may reach a unit further keeps the one just out of view.
  EXPECT_EQ(Gathered(1.0f), (std::vector<std::string>{"ahead", "just past the right edge", "straddling the near plane",
                                                      "straddling the right edge"}));
}

TEST_F(ViewFrustumTest, SwitchedOffAndDestroyedRenderersAreNotDrawn) {
  MeshRenderer* disabled = Place("disabled", {0, 0, 10});
  MeshRenderer* inactive = Place("on an inactive object", {1, 0, 10});
  MeshRenderer* destroyed = Place("destroyed", {2, 0, 10});
  Place("kept", {-1, 0, 10});
  Place("kept too", {-2, 0, 10});
  disabled->SetEnabled(false);
  inactive->gameObject().SetActive(false);
  Object::Destroy(&destroyed->gameObject());
  Step();
  EXPECT_EQ(Gathered(), (std::vector<std::string>{"kept", "kept too"}));
  EXPECT_EQ(Listed(), Gathered()) << "the list holds only what is switched on";

  disabled->SetEnabled(true);
  inactive->gameObject().SetActive(true);
  // A copy is a renderer of its own: it joins the list and leaves it alone.
  GameObject* copy = GameObject::Instantiate(disabled->gameObject());
  copy->SetName("copy");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"copy", "disabled", "kept", "kept too", "on an inactive object"}));
  Object::Destroy(copy);
  disabled->SetEnabled(false);
  Step();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"kept", "kept too", "on an inactive object"}));
}

TEST_F(ViewFrustumTest, ParticleSystemsAreListedWhileSwitchedOn) {
  auto* splash = GameObject::Create("splash")->AddComponent<ParticleSystem>();
  auto* spray = GameObject::Create("spray")->AddComponent<ParticleSystem>();
  auto listed = [] {
    std::vector<std::string> names;
    for (const ParticleSystem* p : ParticleSystem::enabledSystems()) names.push_back(p->gameObject().name());
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(listed(), (std::vector<std::string>{"splash", "spray"}));
  splash->gameObject().SetActive(false);
  EXPECT_EQ(listed(), (std::vector<std::string>{"spray"}));
  Object::Destroy(&spray->gameObject());
  splash->gameObject().SetActive(true);
  Step();
  EXPECT_EQ(listed(), (std::vector<std::string>{"splash"}));
}

}  // namespace
