/*
 * Follows earned money from the amounts reported to the saved balance and the text that pops up
 * for it. The receive controller sums amounts until none has come for about two seconds, then
 * credits the sum, sends one event and shows one pop-up; the spawner does the same at once.
 * Pop-ups come from a pool, animate for about 0.7 s and go back, so many tests check that a reused
 * copy starts fresh. The journal records events from the start, so tests empty it before the part
 * they check.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/event_journal.h"
#include "engine_fixture.h"
#include "gameplay/money_receive_controller.h"
#include "gameplay/pop_up_3d_text.h"
#include "gameplay/pop_up_text_spawner.h"
#include "persistence/save_manager.h"
#include "platform/camera/camera.h"
#include "platform/game_object.h"
#include "platform/rendering/sprite_renderer.h"
#include "platform/serialization/prefab.h"
#include "platform/time.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "pooling/pool_manager.h"

using namespace game;
using engine::GameObject;
using engine::Vector3;
using testing_support::EventJournal;

namespace {

using Events = std::vector<std::string>;

class MoneyPopUpTest : public testing_support::EngineTest {
 protected:
  static constexpr float kFrame = 0.05f;

  void SetUp() override {
    EngineTest::SetUp();
    save = GameObject::Create("SaveManager")->AddComponent<SaveManager>();
    save->state.currentCurrencyAmount = 100;
    camera = GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    camera->gameObject().SetTag("MainCamera");
    // A turned camera makes the facing checks count: a pop-up left at its default rotation would
    // not match it.
    camera->transform().SetEulerAngles({10, 30, 0});
  }
  // The money text template: a text with a rect, optionally a sprite beside it.
  GameObject* PopUpTemplate(bool withSprite = false) {
    GameObject* go = GameObject::Create("PopUpMoneyText");
    go->SetActive(false);
    auto* rect = go->AddComponent<engine::RectTransform>();
    // Position, scale and colour all differ from the usual defaults, so a pop-up reset to defaults
    // instead of to its template's values is noticed.
    rect->SetAnchoredPosition({10, 20});
    go->transform().SetLocalScale({2, 2, 2});
    go->AddComponent<engine::Text>()->SetColor({0, 1, 0, 1});
    auto* popUp = go->AddComponent<PopUp3DText>();
    popUp->punchScale = true;
    if (withSprite) {
      GameObject* icon = GameObject::Create("Icon", &go->transform());
      icon->AddComponent<engine::SpriteRenderer>()->SetColor({1, 1, 0, 1});
    }
    return go;
  }
  void MakePools(GameObject* popUpTemplate) {
    GameObject* go = GameObject::Create("Pools");
    // The manager is switched on only after its pool list is filled, so it wakes with the pool
    // already described.
    go->SetActive(false);
    pools = go->AddComponent<PoolManager>();
    PoolManager::ObjectPool pool;
    pool.prefab = engine::Prefab::FromObject(*popUpTemplate);
    // With a single copy, a second spawn after a return has to hand out the same object, which the
    // reuse tests depend on.
    pool.maximumInstances = 1;
    pool.poolType = Pools::Types::PopUpMoneyText;
    pools->pools.push_back(std::move(pool));
    go->SetActive(true);
  }
  MoneyReceiveController* MakeController() {
    GameObject* go = GameObject::Create("MoneyReceiver");
    auto* c = go->AddComponent<MoneyReceiveController>();
    popUpAnchor = GameObject::Create("PopUpAnchor");
    popUpAnchor->transform().SetPosition({3, 4, 5});
    c->moneyPopUpTransform = &popUpAnchor->transform();
    return c;
  }
  // Takes a point on the engine clock, not a duration. The half frame absorbs rounding: if the
  // clock reads 1.4999998 for a target of 1.5, the loop ends there instead of running a frame too
  // many.
  void RunUntil(float t) {
    while (engine::Time::time() + kFrame * 0.5f < t) Step(1, kFrame);
  }
  std::vector<GameObject*> ShownPopUps() {
    std::vector<GameObject*> out;
    // The template stays in the scene as an inactive object, so the tests that expect an empty
    // list rely on this search skipping inactive ones.
    for (PopUp3DText* p : engine::FindObjectsOfType<PopUp3DText>()) out.push_back(&p->gameObject());
    return out;
  }
  GameObject* PoolContainer() { return pools->pools[0].pool.get(); }

  SaveManager* save = nullptr;
  engine::Camera* camera = nullptr;
  PoolManager* pools = nullptr;
  GameObject* popUpAnchor = nullptr;
  EventJournal journal;
};

TEST_F(MoneyPopUpTest, AmountsComingInTogetherArePaidOutOnceAfterTheQuietTime) {
  MakePools(PopUpTemplate());
  MoneyReceiveController* controller = MakeController();
  Step(1, kFrame);
  journal.Take();
  const float first = engine::Time::time();
  controller->IncreaseAccumulatedMoneys(5);
  RunUntil(first + 1.5f);
  controller->IncreaseAccumulatedMoneys(7);
  const float second = engine::Time::time();
  // The second amount came 1.5 s after the first, so a wait counted from the first would have
  // ended long before this point. At 2.0 s after the second nothing is paid yet; the next frame
  // goes past the limit and pays 5 + 7 = 12.
  RunUntil(second + 2.0f);
  EXPECT_EQ(save->state.currentCurrencyAmount, 100) << "not before the quiet time is over";
  EXPECT_TRUE(ShownPopUps().empty());

  Step(1, kFrame);
  EXPECT_EQ(save->state.currentCurrencyAmount, 112);
  EXPECT_EQ(journal.Take(), (Events{"UpdateMoneyAmountText"}));
  const std::vector<GameObject*> shown = ShownPopUps();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->GetComponent<engine::Text>()->text(), "+12");
  EXPECT_EQ(shown[0]->transform().parent(), &popUpAnchor->transform());
  EXPECT_EQ(shown[0]->transform().position(), Vector3(3, 4, 5));
  EXPECT_EQ(controller->AccumulatedMoneyAmount(), 0);

  RunUntil(engine::Time::time() + 5.0f);
  EXPECT_EQ(save->state.currentCurrencyAmount, 112) << "paid once";
}

TEST_F(MoneyPopUpTest, ZeroRestartsTheWaitAndAZeroSumShowsNothing) {
  MakePools(PopUpTemplate());
  MoneyReceiveController* controller = MakeController();
  Step(1, kFrame);
  journal.Take();
  controller->IncreaseAccumulatedMoneys(4);
  RunUntil(1.5f);
  controller->IncreaseAccumulatedMoneys(0);
  // Now 2.95 s have passed since the 4 came in but only 1.5 s since the zero, so a payment here
  // would mean that the zero was ignored. By 4.0 the new wait is over.
  RunUntil(3.0f);
  EXPECT_EQ(save->state.currentCurrencyAmount, 100) << "the zero started the wait again";
  RunUntil(4.0f);
  EXPECT_EQ(save->state.currentCurrencyAmount, 104);

  controller->IncreaseAccumulatedMoneys(3);
  // The sum is back at zero when the wait ends, so neither a credit nor an event may follow.
  controller->IncreaseAccumulatedMoneys(-3);
  RunUntil(8.0f);
  EXPECT_EQ(save->state.currentCurrencyAmount, 104);
  EXPECT_EQ(journal.Take(), (Events{"UpdateMoneyAmountText"})) << "only the first sum was paid out";
}

TEST_F(MoneyPopUpTest, SumsAndCreditsWrapAroundInsteadOfOverflowing) {
  MakePools(PopUpTemplate());
  MoneyReceiveController* controller = MakeController();
  save->state.currentCurrencyAmount = std::numeric_limits<int32_t>::max();
  controller->IncreaseAccumulatedMoneys(std::numeric_limits<int32_t>::max());
  // The largest int plus 1 wraps to the smallest. Adding that to a balance at the largest int
  // gives -1, and the text puts its plus sign before the number whatever its sign.
  controller->IncreaseAccumulatedMoneys(1);
  EXPECT_EQ(controller->AccumulatedMoneyAmount(), std::numeric_limits<int32_t>::min());
  // Late enough for the two-second wait to be over, early enough for the pop-up to be still on
  // screen, as it lasts only about 0.7 s.
  RunUntil(2.2f);
  EXPECT_EQ(save->state.currentCurrencyAmount, -1);
  ASSERT_EQ(ShownPopUps().size(), 1u);
  EXPECT_EQ(ShownPopUps()[0]->GetComponent<engine::Text>()->text(), "+-2147483648");
}

TEST_F(MoneyPopUpTest, ASecondControllerIsLoggedAndDestroyedWithItsObject) {
  MoneyReceiveController* first = MakeController();
  // A Ref turns false once its object is destroyed, so it can be tested after the step, where a
  // raw pointer would dangle.
  engine::Ref<GameObject> other = GameObject::Create("Other");
  other->AddComponent<MoneyReceiveController>();
  Step(1, kFrame);
  EXPECT_EQ(log.Count("double instance this singleton"), 1);
  EXPECT_FALSE(other);
  EXPECT_EQ(MoneyReceiveController::Instance.get(), first);
}

TEST_F(MoneyPopUpTest, MoneyThatCannotBePaidOutIsKeptOrReportedLost) {
  MoneyReceiveController* controller = MakeController();  // no pools: the money still counts
  controller->IncreaseAccumulatedMoneys(9);
  RunUntil(3.0f);
  EXPECT_EQ(save->state.currentCurrencyAmount, 109);
  EXPECT_EQ(log.Count("No PoolManager to show +9"), 1);

  GameObject::Destroy(&save->gameObject());
  controller->IncreaseAccumulatedMoneys(6);
  // The wait ends about 2 s after the 6 came in, which leaves about a second of further frames in
  // which the message must not be repeated.
  RunUntil(6.0f);
  EXPECT_EQ(controller->AccumulatedMoneyAmount(), 6) << "kept while there is no save store";
  EXPECT_EQ(log.Count("no SaveManager to pay out 6 money"), 1) << "reported once";

  GameObject::Destroy(&controller->gameObject());
  Step(1, kFrame);
  EXPECT_EQ(log.Count("6 money not paid out yet is lost"), 1);
}

TEST_F(MoneyPopUpTest, TheSpawnerPaysAtOnceWithAPopUpAtItsOffset) {
  MakePools(PopUpTemplate());
  GameObject* go = GameObject::Create("Spawner");
  go->transform().SetPosition({1, 2, 3});
  auto* spawner = go->AddComponent<PopUpTextSpawner>();
  Step(1, kFrame);
  journal.Take();
  // No frame runs between this call and the checks, so the credit, the event and the pop-up must
  // all happen inside it. The offset is added to the spawner's position: (1, 2, 3) + (0, 1, 0) =
  // (1, 3, 3).
  spawner->SpawnPopUpText({0, 1, 0}, 25);
  EXPECT_EQ(save->state.currentCurrencyAmount, 125);
  EXPECT_EQ(journal.Take(), (Events{"UpdateMoneyAmountText"}));
  GameObject* popUp = spawner->SpawnedObject();
  ASSERT_NE(popUp, nullptr);
  EXPECT_EQ(popUp->GetComponent<engine::Text>()->text(), "+25");
  EXPECT_EQ(popUp->transform().position(), Vector3(1, 3, 3));
  EXPECT_EQ(popUp->transform().parent(), &PoolContainer()->transform()) << "no parent of its own";
}

TEST_F(MoneyPopUpTest, APopUpFacesTheCameraRisesFadesAndComesBackAsItWasMade) {
  MakePools(PopUpTemplate(true));
  GameObject* go = GameObject::Create("Spawner");
  auto* spawner = go->AddComponent<PopUpTextSpawner>();
  Step(1, kFrame);
  spawner->SpawnPopUpText({}, 1);
  GameObject* popUp = spawner->SpawnedObject();
  ASSERT_NE(popUp, nullptr);
  auto* text = popUp->GetComponent<engine::Text>();
  auto* rect = popUp->GetComponent<engine::RectTransform>();
  auto* sprite = popUp->GetComponentInChildren<engine::SpriteRenderer>();
  // Where the copy stood when it woke is where it must come back to.
  const engine::Vector2 made = rect->anchoredPosition();
  EXPECT_LT(engine::math::Angle(popUp->transform().rotation(), camera->transform().rotation()), 0.01f);

  const float start = engine::Time::time();
  RunUntil(start + 0.4f);
  EXPECT_TRUE(popUp->activeSelf());
  EXPECT_LT(text->color().a, 1.0f);
  EXPECT_LT(sprite->color().a, 1.0f);
  EXPECT_GT(rect->anchoredPosition().y, made.y);
  popUp->GetComponent<PopUp3DText>()->OnEnable();  // already animating: nothing new starts
  // If the extra OnEnable had restarted the animation at 0.4 s, the pop-up would still be up at
  // this point.
  RunUntil(start + 0.7f);

  EXPECT_FALSE(popUp->activeSelf()) << "back in the pool when the fade is over";
  EXPECT_EQ(popUp->transform().parent(), &PoolContainer()->transform());
  EXPECT_EQ(text->color(), (engine::Color{0, 1, 0, 1}));
  EXPECT_EQ(sprite->color(), (engine::Color{1, 1, 0, 1}));
  EXPECT_EQ(rect->anchoredPosition(), made);
  EXPECT_EQ(popUp->transform().localScale(), Vector3(2, 2, 2));

  spawner->SpawnPopUpText({}, 2);
  EXPECT_EQ(spawner->SpawnedObject(), popUp) << "the same copy again";
  RunUntil(engine::Time::time() + 0.4f);
  EXPECT_GT(rect->anchoredPosition().y, made.y) << "it runs again from the start";
  RunUntil(engine::Time::time() + 0.3f);
  EXPECT_FALSE(popUp->activeSelf());
  EXPECT_EQ(rect->anchoredPosition(), made);
}

TEST_F(MoneyPopUpTest, AReturnBeforeTheDelaysLeavesNothingBehindForTheNextTrip) {
  MakePools(PopUpTemplate());
  GameObject* go = GameObject::Create("Spawner");
  auto* spawner = go->AddComponent<PopUpTextSpawner>();
  Step(1, kFrame);
  spawner->SpawnPopUpText({}, 1);
  GameObject* popUp = spawner->SpawnedObject();
  ASSERT_NE(popUp, nullptr);
  Step(2, kFrame);
  popUp->GetComponent<PopUp3DText>()->BackToPool();  // before the fade and the rise began
  spawner->SpawnPopUpText({}, 2);
  ASSERT_EQ(spawner->SpawnedObject(), popUp);
  const float again = engine::Time::time();
  // The first trip began two frames, 0.1 s, earlier. Its own return, due within 0.7 s of its
  // start, would strike by now if BackToPool had left it running.
  RunUntil(again + 0.6f);
  EXPECT_TRUE(popUp->activeSelf()) << "the first trip's fade must not cut the second one short";
  RunUntil(again + 0.75f);
  EXPECT_FALSE(popUp->activeSelf());
}

TEST_F(MoneyPopUpTest, APopUpOutlivingItsPoolOrDestroyedMidwayEndsCleanly) {
  MakePools(PopUpTemplate());
  GameObject* go = GameObject::Create("Spawner");
  auto* spawner = go->AddComponent<PopUpTextSpawner>();
  Step(1, kFrame);
  spawner->SpawnPopUpText({}, 1);
  engine::Ref<GameObject> popUp = spawner->SpawnedObject();
  popUp->transform().SetParent(nullptr, true);  // out of the pool's container, so it survives the pools
  GameObject::Destroy(&pools->gameObject());
  RunUntil(engine::Time::time() + 1.0f);
  ASSERT_TRUE(popUp);
  EXPECT_FALSE(popUp->activeSelf());
  EXPECT_EQ(log.Count("no PoolManager to take back"), 1);

  MakePools(PopUpTemplate());
  spawner->SpawnPopUpText({}, 2);
  engine::Ref<GameObject> second = spawner->SpawnedObject();
  ASSERT_TRUE(second);
  RunUntil(engine::Time::time() + 0.3f);
  // Destroyed in the middle of its animation; the frames that follow show that nothing still
  // running touches the dead object.
  GameObject::Destroy(second.get());
  RunUntil(engine::Time::time() + 1.0f);  // its fade and return end with it
  EXPECT_FALSE(second);
}

TEST_F(MoneyPopUpTest, InACanvasTheParentTurnsAndGoesBackToThePool) {
  GameObject* holder = GameObject::Create("PopUpHolder");
  holder->SetActive(false);
  GameObject* inner = PopUpTemplate();
  // The pop-up component sits on the child, while the pool hands out the holder. With inCanvas
  // set, turning to the camera and returning must therefore act on the parent; returning the child
  // alone would leave the holder active.
  inner->transform().SetParent(&holder->transform(), false);
  inner->SetActive(true);
  inner->GetComponent<PopUp3DText>()->inCanvas = true;
  MakePools(holder);
  GameObject* go = GameObject::Create("Spawner");
  auto* spawner = go->AddComponent<PopUpTextSpawner>();
  Step(1, kFrame);
  spawner->SpawnPopUpText({}, 3);
  GameObject* spawned = spawner->SpawnedObject();
  ASSERT_NE(spawned, nullptr);
  // rfind with position 0 is a prefix test, so the copy's name may carry a suffix after the
  // template's.
  EXPECT_EQ(spawned->name().rfind("PopUpHolder", 0), 0u);
  EXPECT_LT(engine::math::Angle(spawned->transform().rotation(), camera->transform().rotation()), 0.01f);
  RunUntil(engine::Time::time() + 1.0f);
  EXPECT_FALSE(spawned->activeSelf());
  EXPECT_EQ(spawned->transform().parent(), &PoolContainer()->transform());
}

}  // namespace
