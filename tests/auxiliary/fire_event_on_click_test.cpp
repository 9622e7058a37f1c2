/*
 * Presses a button component by hand and checks that its message reaches the receiver by name.
 * Collectable serves as a receiver because EnableCollectable leaves a visible change of state;
 * UnlockArea serves as one that does not know the message. Failed deliveries are read from the
 * fixture's log.
 */
#include "auxiliary/fire_event_on_click.h"

#include <gtest/gtest.h>

#include "auxiliary/collectable.h"
#include "auxiliary/unlock_area.h"
#include "engine_fixture.h"
#include "platform/game_object.h"

using namespace game;
using engine::GameObject;

namespace {

class FireEventOnClickTest : public testing_support::EngineTest {
 protected:
  // Empty event data will do, as the result depends on the button's receiver and message alone.
  void Press(FireEventOnClick& c) { c.OnPointerDown(engine::PointerEventData{}); }
};

TEST_F(FireEventOnClickTest, APressSendsTheMessageToEveryComponentOfTheReceiverThatAnswers) {
  GameObject* pile = GameObject::Create("Pile");
  auto* a = pile->AddComponent<Collectable>();
  auto* b = pile->AddComponent<Collectable>();
  b->SetEnabled(false);  // disabled components answer too
  // New pieces start Active, so both are switched over first; otherwise the checks would pass
  // without a message.
  a->collectableState = b->collectableState = Collectable::CollectableState::DeActive;
  auto* button = GameObject::Create("Button")->AddComponent<FireEventOnClick>();
  button->gO = pile;
  button->messageToSend = "EnableCollectable";
  Press(*button);
  EXPECT_EQ(a->collectableState, Collectable::CollectableState::Active);
  EXPECT_EQ(b->collectableState, Collectable::CollectableState::Active);
  EXPECT_EQ(log.entries().size(), 0u);
}

TEST_F(FireEventOnClickTest, AMessageNobodyAnswersIsReportedAndChangesNothing) {
  GameObject* area = GameObject::Create("Area");
  auto* unlock = area->AddComponent<UnlockArea>();
  auto* button = GameObject::Create("Button")->AddComponent<FireEventOnClick>();
  button->gO = area;
  button->messageToSend = "Unlock";  // a typo of the designer's
  Press(*button);
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Error);
  EXPECT_EQ(log.entries()[0].message, "SendMessage Unlock has no receiver!");
  EXPECT_EQ(log.entries()[0].context, "Area");
  EXPECT_TRUE(area->activeSelf());
  EXPECT_EQ(unlock->payUpAmountTextValue(), 0);

  log.Clear();
  button->gO = engine::Ref<GameObject>();
  // A button without a receiver reports the same kind of error and carries on.
  Press(*button);
  EXPECT_EQ(log.Count("has no receiver"), 1) << "no receiver set at all";
}

}  // namespace
