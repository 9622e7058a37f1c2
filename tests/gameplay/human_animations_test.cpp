/*
 * Takes a human from its creation, through the manager's pause, to StartGame and one second of
 * play. The isMovingHuman flag decides both outcomes checked: whether the Swim trigger is fired
 * and whether MoveForward may carry the human along z.
 */
#include <gtest/gtest.h>

#include "core/game_data_manager.h"
#include "core/game_manager.h"
#include "gameplay/human_animations.h"
#include "gameplay/move_forward.h"
#include "gameplay_fixture.h"

using namespace game;
using engine::GameObject;
using engine::Vector3;

namespace {

class HumanAnimationsTest : public testing_support::EngineTest {};

TEST_F(HumanAnimationsTest, ASwimmerSwimsOffAndAStandingHumanStaysPutThroughPlay) {
  struct Case {
    const char* name;
    bool isMovingHuman;
    bool swims;
  };
  const Case cases[] = {{"standing", false, false}, {"swimming", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject::Create("Data")->AddComponent<GameDataManager>();
    auto* manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
    GameObject* human = GameObject::Create("Human");
    human->SetActive(false);
    engine::Animator* animator = testing_support::AddCharacterAnimator(*human);
    human->AddComponent<AnimationsHandler>();
    // As the templates have it: the set-up before forward swimming, so that
    // it holds a standing human before forward swimming would move it.
    human->AddComponent<HumanAnimations>()->isMovingHuman = c.isMovingHuman;
    auto* move = human->AddComponent<MoveForward>();
    human->SetActive(true);
    Step();  // the manager pauses
    EXPECT_EQ(animator->GetBool("Swim"), c.swims) << "set up on its first frame";
    // The test controller has no transition that would consume the trigger. Without this reset the
    // check after StartGame would pass on what the first frame left behind.
    animator->ResetTrigger("Swim");

    manager->StartGame();
    EXPECT_EQ(animator->GetBool("Swim"), c.swims) << "and again on StartGame";
    Step(60);
    EXPECT_EQ(move->canMove, c.swims);
    if (c.swims) {
      EXPECT_NEAR(human->transform().position().z, 10.0f, 0.2f);
    } else {
      EXPECT_EQ(human->transform().position(), Vector3(0.0f));
    }
    // Restarting the engine clears this case's manager and human, so the next case starts in an
    // empty level with its own pause.
    engine::Engine::Shutdown();
    SetUp();
  }
}

}  // namespace
