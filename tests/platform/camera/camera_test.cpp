/*
 * Checks how a camera turns world points into screen points and back, which camera counts as the
 * main one, and how a rendered picture is read out of a texture. The fixture fixes the screen size
 * and makes one tagged camera, which the tests then turn, disable or point at a texture.
 * Projection and capture work at once, without a step; only the destruction of an object needs
 * one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine_fixture.h"
#include "platform/camera/camera.h"
#include "platform/physics/physics.h"
#include "platform/rendering/material.h"
#include "platform/rendering/mesh_renderer.h"
#include "platform/rendering/texture.h"
#include "vector_near.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class CameraTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Twice as wide as high; the expected screen points below hold for this size only.
    engine().screen().SetSize(1000, 500);
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    camera = go->AddComponent<Camera>();
  }
  Camera* camera = nullptr;
};

using testing_support::VectorNear;

TEST_F(CameraTest, WorldToScreenPointMatchesHandComputedValues) {
  // Screen 1000 x 500. With a vertical angle of 90 degrees, tan(45) = 1, so at
  // distance d the view is 2d high and 4d wide. With 60 degrees, tan(30) = 0.57735.
  struct Case {
    const char* what;
    Vector3 cameraPosition;
    Vector3 cameraEuler;
    float fov;
    Vector3 world;
    // x and y are pixels counted from the bottom left corner. z is the depth along the view
    // direction in world units, negative behind the camera.
    Vector3 screen;
  } cases[] = {
      {"centre", {0, 0, 0}, {0, 0, 0}, 90, {0, 0, 10}, {500, 250, 10}},
      {"right", {0, 0, 0}, {0, 0, 0}, 90, {5, 0, 10}, {625, 250, 10}},  // 500 + 500 * 5 / 20
      {"up", {0, 0, 0}, {0, 0, 0}, 90, {0, 5, 10}, {500, 375, 10}},     // 250 + 250 * 5 / 10
      {"corner", {0, 0, 0}, {0, 0, 0}, 90, {-20, -10, 10}, {0, 0, 10}},
      {"narrower view", {0, 0, 0}, {0, 0, 0}, 60, {0, 1, 10}, {500, 250 + 250 / (10 * 0.577350269f), 10}},
      // Turned right by 90 degrees at (10, 2, -5): forward is +x, right is -z.
      {"turned camera", {10, 2, -5}, {0, 90, 0}, 90, {20, 2, -10}, {625, 250, 10}},
      {"behind", {0, 0, 0}, {0, 0, 0}, 90, {0, 0, -10}, {500, 250, -10}},
  };
  // One camera serves all cases, so each sets position, angles and field of view anew.
  for (const Case& c : cases) {
    camera->transform().SetPosition(c.cameraPosition);
    camera->transform().SetEulerAngles(c.cameraEuler);
    camera->fieldOfView = c.fov;
    EXPECT_THAT(camera->WorldToScreenPoint(c.world), VectorNear(c.screen)) << c.what;
    EXPECT_THAT(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(c.world)), VectorNear(c.world)) << c.what;
    // A ray only runs forward, so it cannot reach the point behind the camera.
    if (c.screen.z > 0) {
      const Ray ray = camera->ScreenPointToRay(c.screen);
      // The way along the ray is the straight distance, not the depth: for the point (5, 0, 10) it
      // is 11.18, not 10.
      EXPECT_THAT(ray.GetPoint(math::Distance(c.cameraPosition, c.world)), VectorNear(c.world)) << c.what;
    }
  }
}

TEST_F(CameraTest, MainCameraIsTheEnabledOneTaggedMainCamera) {
  auto* side = GameObject::Create("Side")->AddComponent<Camera>();
  EXPECT_EQ(camera, Camera::main());
  camera->SetEnabled(false);
  EXPECT_EQ(nullptr, Camera::main()) << "an untagged camera is never the main one";
  side->gameObject().SetTag("MainCamera");
  EXPECT_EQ(side, Camera::main());
  Object::Destroy(&side->gameObject());
  // Destroy takes effect with the step, so the checks come after it. The list is then empty
  // although the first camera still exists, because that one is disabled.
  Step();
  EXPECT_EQ(nullptr, Camera::main());
  EXPECT_EQ(0u, Camera::allCameras().size());
}

TEST_F(CameraTest, CaptureReadsWhatTheCameraRenderedIntoItsTexture) {
  auto target = std::make_shared<RenderTexture>(64, 32);
  camera->targetTexture = target;
  camera->backgroundColor = Color::Black();
  auto* cube = GameObject::Create("Cube")->AddComponent<MeshRenderer>();
  cube->transform().SetPosition({0, 0, 10});
  auto red = std::make_shared<Material>(Shader::Find("Standard"), "Red");
  red->SetColor({1, 0, 0, 1});
  cube->SetSharedMaterial(red);

  // The steps of a capture: make the camera's texture the target, render, read
  // the pixels into a new picture, restore the target.
  const auto previous = RenderTexture::active();
  RenderTexture::SetActive(camera->targetTexture);
  camera->Render();
  Texture2D picture(target->width(), target->height());
  picture.ReadPixels({0, 0, static_cast<float>(target->width()), static_cast<float>(target->height())}, 0, 0);
  picture.Apply();
  RenderTexture::SetActive(previous);

  EXPECT_EQ(1, camera->renderCount());
  EXPECT_EQ(1, picture.applyCount());
  // The exact centre of the 64 x 32 target.
  EXPECT_EQ((Color{1, 0, 0, 1}), picture.GetPixel(32, 16)) << "the cube fills the middle";
  EXPECT_EQ(Color::Black(), picture.GetPixel(2, 2)) << "background at the corner";
  EXPECT_EQ(nullptr, RenderTexture::active());
  EXPECT_FALSE(log.Contains("ReadPixels"));

  Texture2D small(8, 8);
  RenderTexture::SetActive(target);
  // 60 + 8 and 28 + 8 pass the target's 64 x 32, so only a 4 x 4 block can be read. Pixel (7, 7)
  // lies in the skipped part and stays black.
  small.ReadPixels({60, 28, 8, 8}, 0, 0);  // reaches past the target's corner
  EXPECT_TRUE(log.Contains("outside part is skipped"));
  EXPECT_EQ(Color::Black(), small.GetPixel(7, 7));
  RenderTexture::SetActive(nullptr);
  small.ReadPixels({0, 0, 8, 8}, 0, 0);
  EXPECT_TRUE(log.Contains("no render target is active"));
}

}  // namespace
