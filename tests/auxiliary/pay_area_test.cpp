/*
 * Pays prices down on areas in a running engine and watches when an area switches itself off, then
 * places tagged visitors in one to see when its pay-up flag rises and falls. The price tests talk
 * to the area directly and need no frames. The flag tests depend on physics contacts, so after
 * placing, moving or changing a visitor they step the engine before they read the flag.
 */
#include "auxiliary/pay_area.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "auxiliary/moving_character.h"
#include "auxiliary/unlock_area.h"
#include "auxiliary/upgrade_area.h"
#include "engine_fixture.h"
#include "platform/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/ui/text.h"

using namespace game;
using engine::GameObject;

namespace {

// A walker whose moving flag the test sets.
class Walker final : public engine::Behaviour, public MovingCharacter {
 public:
  // Starts as standing still, so a visitor with a walker counts as standing unless the test says
  // otherwise.
  bool moving = false;
  bool IsMoving() const override { return moving; }
};

class PayAreaTest : public testing_support::EngineTest {
 protected:
  template <class Area>
  Area* MakeArea() {
    GameObject* go = GameObject::Create("Area");
    auto* trigger = go->AddComponent<engine::BoxCollider>();
    trigger->isTrigger = true;
    // The box is four wide around the area: with the area at the origin, a visitor at x 0 is
    // inside and one at x 20 is well outside.
    trigger->size = {4, 2, 4};
    GameObject* label = GameObject::Create("Price", &go->transform());
    text = label->AddComponent<engine::Text>();
    auto* area = go->AddComponent<Area>();
    // Wired by hand before a price is set, because SetNewValue writes the price into this text.
    area->_payUpAmountText = text;
    return area;
  }
  // Something tagged `tag` with a body, standing at x.
  GameObject* Visitor(const char* tag, float x, bool withWalker) {
    GameObject* go = GameObject::Create(tag);
    go->SetTag(tag);
    auto* body = go->AddComponent<engine::Rigidbody>();
    body->isKinematic = true;
    // Kinematic and without gravity, the body stays where SetPosition puts it and cannot fall out
    // of the area between steps.
    body->useGravity = false;
    go->AddComponent<engine::SphereCollider>();
    // Points at the walker made last; a visitor made without one leaves the earlier pointer as it
    // was.
    if (withWalker) walker = go->AddComponent<Walker>();
    go->transform().SetPosition({x, 0, 0});
    return go;
  }
  engine::Text* text = nullptr;
  Walker* walker = nullptr;
};

TEST_F(PayAreaTest, AnUnlockAreaOfThirtyPaidTenThreeTimesSwitchesItselfOff) {
  UnlockArea* area = MakeArea<UnlockArea>();
  area->SetNewValue(30);
  EXPECT_EQ(area->payUpAmount, 30);
  EXPECT_EQ(area->payUpAmountLeft(), 30);
  EXPECT_EQ(text->text(), "30");
  for (int paid = 1; paid <= 3; ++paid) {
    // The amount left runs 20, 10, 0. Only the first two rounds try the action inside the loop, so
    // the switch-off at 0 is seen by the call after it.
    area->ChangeMoneyAmountTextWithCounter(10);
    EXPECT_EQ(area->payUpAmountTextValue(), 30 - 10 * paid);
    EXPECT_EQ(text->text(), "30") << "payments do not rewrite the text";
    if (paid < 3) {
      area->CheckAndPerformActionIfPossible();
      EXPECT_TRUE(area->gameObject().activeSelf()) << paid << " payments";
    }
  }
  area->CheckAndPerformActionIfPossible();
  EXPECT_FALSE(area->gameObject().activeSelf());
}

TEST_F(PayAreaTest, OnlyTheAreasThatBuySomethingLeaveOncePaid) {
  struct Case {
    const char* name;
    PayArea* area;
    bool leaves;
  };
  const Case cases[] = {{"PayArea", MakeArea<PayArea>(), false},
                        {"UnlockArea", MakeArea<UnlockArea>(), true},
                        {"UpgradeArea", MakeArea<UpgradeArea>(), true}};
  for (const Case& c : cases) {
    c.area->SetNewValue(5);
    c.area->ChangeMoneyAmountTextWithCounter(7);  // paid past the price: never exactly 0
    c.area->CheckAndPerformActionIfPossible();
    EXPECT_TRUE(c.area->gameObject().activeSelf()) << c.name;
    // Paying -2 takes the amount left from 5 - 7 = -2 back up to exactly 0, where the buying areas
    // leave.
    c.area->ChangeMoneyAmountTextWithCounter(-2);
    // Reached through a scene binding, as a designer would wire it.
    c.area->gameObject().SendMessage("CheckAndPerformActionIfPossible");
    EXPECT_EQ(!c.area->gameObject().activeSelf(), c.leaves) << c.name;
  }
}

TEST_F(PayAreaTest, TheAmountShownGoesRoundAt32BitsInsteadOfOverflowing) {
  PayArea* area = MakeArea<PayArea>();
  area->SetNewValue(std::numeric_limits<int32_t>::min());
  // One less than the smallest 32-bit value comes out as the largest, and the next payment of -1
  // goes back over the same edge. Plain signed arithmetic would be undefined here, so the wrap has
  // to be deliberate.
  area->ChangeMoneyAmountTextWithCounter(1);
  EXPECT_EQ(area->payUpAmountTextValue(), std::numeric_limits<int32_t>::max());
  area->ChangeMoneyAmountTextWithCounter(-1);
  EXPECT_EQ(area->payUpAmountTextValue(), std::numeric_limits<int32_t>::min());
}

// Standing still inside counts; walking through, leaving and switching the area off do not.
TEST_F(PayAreaTest, ThePlayerStandingStillInsideIsInThePayUpProcess) {
  PayArea* area = MakeArea<PayArea>();
  GameObject* player = Visitor("Player", 0.0f, true);
  // Set before the first step, so that no frame sees the player standing still.
  walker->moving = true;
  Step(3);
  EXPECT_FALSE(area->inPayUpProcess());
  walker->moving = false;
  Step(3);
  EXPECT_TRUE(area->inPayUpProcess());
  player->transform().SetPosition({20, 0, 0});
  Step(3);
  EXPECT_FALSE(area->inPayUpProcess()) << "left the area";

  player->transform().SetPosition({0, 0, 0});
  Step(3);
  ASSERT_TRUE(area->inPayUpProcess());
  // Stopping clears the flag at once but not for good: the player still stands inside, so the next
  // frames raise it again.
  area->StopPayUpProcess();
  EXPECT_FALSE(area->inPayUpProcess());
  Step(3);
  ASSERT_TRUE(area->inPayUpProcess());
  // Read without a step in between: the flag has to fall as part of switching off, not at a later
  // contact.
  area->SetEnabled(false);
  EXPECT_FALSE(area->inPayUpProcess()) << "switched off";
}

TEST_F(PayAreaTest, OthersAndAPlayerWithoutAWalkerLeaveTheFlagAsItIs) {
  PayArea* area = MakeArea<PayArea>();
  // This visitor stands still with a walker just as the player does, so the tag alone keeps the
  // flag down.
  Visitor("AI", 0.0f, true);
  Step(3);
  EXPECT_FALSE(area->inPayUpProcess()) << "not the player";
  GameObject* player = Visitor("Player", 0.0f, true);
  Step(3);
  ASSERT_TRUE(area->inPayUpProcess());
  // Only the walker goes; the tag, body and collider stay inside the area. The flag must keep its
  // last value, true, rather than be cleared.
  engine::Object::Destroy(player->GetComponent<Walker>());
  Step(3);
  EXPECT_TRUE(area->inPayUpProcess()) << "a player without a walker changes nothing";
}

}  // namespace
