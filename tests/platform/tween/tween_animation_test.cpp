/*
 * Runs the TweenAnimation component on game objects. The first frame makes the tween from the
 * component's settings, so they are filled in before any Step, and movement starts one frame
 * later: 31 frames leave a one-second tween at its half. Restart makes a fresh tween that begins
 * at the pose the object was created with, so an object can be switched off and used again.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/game_object.h"
#include "platform/serialization/registry.h"
#include "platform/tween/tween_animation.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas_group.h"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::TweenAnimation;
using engine::Vector3;

class TweenAnimationTest : public testing_support::EngineTest {
 protected:
  // The duration is left at its default, which the tests count on being 1 s.
  TweenAnimation* Add(GameObject* go, TweenAnimation::Type type, const Vector3& end) {
    auto* a = go->AddComponent<TweenAnimation>();
    a->animationType = type;
    a->endValue = end;
    a->ease = Ease::Linear;
    return a;
  }
};

TEST_F(TweenAnimationTest, PlaysOnItsFirstFrameAndRestartsFromItsCreationPose) {
  GameObject* go = GameObject::Create("Coin");
  TweenAnimation* a = Add(go, TweenAnimation::Type::LocalMove, {0, 2, 0});
  Step(1);  // Start makes the tween; it moves from the next frame on
  EXPECT_TRUE(a->tween().IsActive());
  EXPECT_EQ(go->transform().localPosition(), Vector3(0.0f));
  Step(30);
  EXPECT_NEAR(go->transform().localPosition().y, 1.0f, 1e-4f);

  // Back to the pool and out again: the object comes back where it was made.
  go->SetActive(false);
  EXPECT_FALSE(a->tween().IsActive());
  go->SetActive(true);
  a->Restart();
  // Restart puts the object back at once, before a frame runs, although it was left at y = 1.
  EXPECT_EQ(go->transform().localPosition(), Vector3(0.0f));
  Step(60);
  EXPECT_EQ(go->transform().localPosition(), Vector3(0, 2, 0));
}

TEST_F(TweenAnimationTest, ACopyRunsItsOwnTween) {
  GameObject* original = GameObject::Create("Coin");
  TweenAnimation* a = Add(original, TweenAnimation::Type::LocalMove, {0, 2, 0});
  Step(31);
  GameObject* copy = GameObject::Instantiate(*original);
  auto* b = copy->GetComponent<TweenAnimation>();
  // The original is copied in mid-move; the copy must not share its tween and has none running
  // until Restart.
  EXPECT_FALSE(b->tween().IsActive());
  b->Restart();
  EXPECT_TRUE(a->tween().IsActive());
  EXPECT_FALSE(a->tween() == b->tween());
  Step(30);
  EXPECT_EQ(original->transform().localPosition(), Vector3(0, 2, 0));
}

TEST_F(TweenAnimationTest, RelativeFromAndFadeOnACanvasGroup) {
  GameObject* go = GameObject::Create("Panel");
  go->transform().SetLocalScale(Vector3(2.0f));
  auto* group = go->AddComponent<engine::CanvasGroup>();
  TweenAnimation* grow = Add(go, TweenAnimation::Type::Scale, {1, 1, 1});
  grow->isRelative = true;
  TweenAnimation* fade = Add(go, TweenAnimation::Type::Fade, {0, 0, 0});
  fade->isFrom = true;  // fades in from 0 to the alpha it has
  Step(31);
  // Relative adds the end value to the start: 2 + 1 = 3, so half is 2.5. The tolerance is a little
  // more than one frame's change, 1/60.
  EXPECT_NEAR(go->transform().localScale().x, 2.5f, 0.02f);
  EXPECT_NEAR(group->alpha(), 0.5f, 0.02f);
  Step(30);
  EXPECT_EQ(go->transform().localScale(), Vector3(3.0f));
  EXPECT_EQ(group->alpha(), 1.0f);
}

TEST_F(TweenAnimationTest, NothingToAnimateIsLoggedAndSceneFilesKnowTheComponent) {
  GameObject* go = GameObject::Create("Empty");
  Add(go, TweenAnimation::Type::Fade, {0, 0, 0});
  Step(1);
  EXPECT_TRUE(log.Contains("nothing on Empty to animate"));

  const engine::ComponentInfo* info = engine::Registry::FindComponent("TweenAnimation");
  // ASSERT ends the test here on null, since the next line reads through the pointer.
  ASSERT_NE(info, nullptr);
  EXPECT_NE(info->FindOperation("Restart"), nullptr);
}

}  // namespace
