// The effects that act on their own object's material, camera pictures and
// designer-made tweens.

#include <gtest/gtest.h>

#include <memory>

#include "auxiliary/animate_tiling.h"
#include "auxiliary/capture_image.h"
#include "auxiliary/play_tween_animation_on_enable.h"
#include "engine_fixture.h"
#include "platform/camera/camera.h"
#include "platform/game_object.h"
#include "platform/rendering/material.h"
#include "platform/rendering/mesh_renderer.h"
#include "platform/rendering/shader.h"
#include "platform/rendering/texture.h"
#include "platform/transform.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/raw_image.h"

using namespace game;
using engine::GameObject;
using engine::Vector3;

namespace {

class SmallEffectsTest : public testing_support::EngineTest {};

TEST_F(SmallEffectsTest, AnimateTilingScrollsItsOwnMaterialDownAtItsSpeed) {
  auto shared = std::make_shared<engine::Material>(engine::Shader::Find("Standard"), "Road");
  // The x offset is not zero, so the test can tell that scrolling changes y and leaves x alone.
  shared->SetMainTextureOffset({0.25f, 0.0f});
  GameObject* road = GameObject::Create("Road");
  road->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(shared);
  auto* tiling = road->AddComponent<AnimateTiling>();
  tiling->speed = 1.5f;
  Step(61);  // the first frame finds the material; 60 more scroll it
  ASSERT_NE(tiling->mat, nullptr);
  EXPECT_NE(tiling->mat, shared) << "a copy of its own";
  EXPECT_FLOAT_EQ(tiling->mat->mainTextureOffset().x, 0.25f);
  // Sixty frames make one second, so y ends at -1.5. The tolerance of 0.03 is just over one frame
  // of scrolling, 1.5 / 60 = 0.025.
  EXPECT_NEAR(tiling->mat->mainTextureOffset().y, -1.5f, 0.03f);
  EXPECT_EQ(shared->mainTextureOffset(), engine::Vector2(0.25f, 0.0f)) << "other roads stay put";

  GameObject* bare = GameObject::Create("Bare");
  // Two frames pass but one line is expected: a missing renderer is reported once, not in each
  // frame.
  bare->AddComponent<AnimateTiling>();
  Step(2);
  EXPECT_EQ(log.Count("has no renderer"), 1);
}

TEST_F(SmallEffectsTest, CaptureImageShowsANewPictureOfTheCameraAfterEachEnable) {
  // Eight by four, unlike the two by two screen target below, so the size of the picture shows
  // which target was read.
  auto target = std::make_shared<engine::RenderTexture>(8, 4);
  GameObject* camObject = GameObject::Create("PortraitCamera");
  auto* cam = camObject->AddComponent<engine::Camera>();
  cam->targetTexture = target;
  cam->backgroundColor = engine::Color(0.0f, 0.0f, 1.0f, 1.0f);
  auto screen = std::make_shared<engine::RenderTexture>(2, 2);
  // Made active beforehand so that the capture has something to put back when it is done.
  engine::RenderTexture::SetActive(screen);

  GameObject* panel = GameObject::Create("Results");
  // Switched off while it is wired, so that enabling it later finds the camera, image and target
  // already set.
  panel->SetActive(false);
  auto* image = GameObject::Create("Portrait", &panel->transform())->AddComponent<engine::RawImage>();
  auto* capture = panel->AddComponent<CaptureImage>();
  capture->camera = cam;
  capture->rawImage = image;
  capture->renderTexture = target;
  panel->SetActive(true);
  EXPECT_EQ(image->texture, nullptr) << "taken at the end of the frame";
  Step();
  auto first = std::dynamic_pointer_cast<engine::Texture2D>(image->texture);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->width(), 8);
  EXPECT_EQ(first->height(), 4);
  EXPECT_EQ(first->applyCount(), 1);
  // The far corner of the eight by four picture: the background colour must have reached its last
  // pixel.
  EXPECT_EQ(first->GetPixel(7, 3), engine::Color(0.0f, 0.0f, 1.0f, 1.0f));
  EXPECT_EQ(engine::RenderTexture::active(), screen) << "the previous target is back";

  panel->SetActive(false);
  panel->SetActive(true);
  Step();
  // `first` still holds the old picture, so its memory cannot be reused and different pointers
  // really mean different textures.
  EXPECT_NE(image->texture, first) << "a new picture each time";
  // The active target is shared by the whole class; clearing it keeps this test's screen from
  // staying active afterwards.
  engine::RenderTexture::SetActive(nullptr);
}

TEST_F(SmallEffectsTest, PlayTweenAnimationOnEnableReplaysEveryAnimationBelowFromTheStart) {
  GameObject* panel = GameObject::Create("Panel");
  panel->SetActive(false);
  GameObject* title = GameObject::Create("Title", &panel->transform());
  GameObject* hidden = GameObject::Create("Hidden", &title->transform());
  hidden->SetActive(false);  // collected too: it may be shown later
  auto grow = [](GameObject* go, float to) {
    auto* a = go->AddComponent<engine::TweenAnimation>();
    a->animationType = engine::TweenAnimation::Type::Scale;
    a->endValue = Vector3(to);
    a->duration = 0.5f;
    a->ease = engine::Ease::Linear;
    // Without autoplay, a tween that runs can only have been started by the replay component.
    a->autoPlay = false;
  };
  grow(title, 2.0f);
  grow(hidden, 3.0f);
  auto* replay = panel->AddComponent<PlayTweenAnimationOnEnable>();
  panel->SetActive(true);
  EXPECT_EQ(replay->animations().size(), 2u);
  // Forty frames are about 0.67 s, past the 0.5 s duration, so the title has reached its end
  // scale.
  Step(40);
  EXPECT_NEAR(title->transform().localScale().x, 2.0f, 1e-4f);

  panel->SetActive(false);
  panel->SetActive(true);
  // Checked before any step: enabling the panel must itself put the scale back from 2 to 1.
  EXPECT_NEAR(title->transform().localScale().x, 1.0f, 1e-4f) << "back to the pose it was made with";
  // Fifteen frames are 0.25 s, half of the linear tween from 1 to 2, hence 1.5. The tolerance
  // covers a frame more or less, about 0.033.
  Step(15);
  EXPECT_NEAR(title->transform().localScale().x, 1.5f, 0.05f);
}

}  // namespace
