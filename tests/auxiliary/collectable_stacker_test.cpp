/*
 * Exercises a carrier's stack of collected pieces: when it counts as full, which piece comes off,
 * when the full text shows and how a piece changes state. The fixture builds a carrier with a
 * stacker and a hidden text object, and its helpers make pieces and feed them to the stacker. Two
 * figures are kept apart throughout, the list of pieces carried and the running total, since
 * detaching shortens the first and leaves the second alone. Asking whether the stack is full can
 * also switch the text on, so the timing test drives it through that call.
 */
#include "auxiliary/collectable_stacker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "auxiliary/collectable.h"
#include "engine_fixture.h"
#include "platform/game_object.h"
#include "platform/transform.h"

using namespace game;
using engine::GameObject;
using engine::Vector3;

namespace {

class CollectableStackerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    carrier = GameObject::Create("Carrier");
    stacker = carrier->AddComponent<CollectableStacker>();
    // The carrier is its own stack parent.
    stacker->stackParent = &carrier->transform();
    maxText = GameObject::Create("MaxText");
    // Starts hidden, so that finding it active later can be put down to a full check.
    maxText->SetActive(false);
    stacker->maxText = maxText;
  }
  Collectable* Piece(CollectableType type, const Vector3& at = Vector3(0.0f)) {
    GameObject* go = GameObject::Create("Piece" + std::to_string(++_pieces));
    go->transform().SetPosition(at);
    auto* c = go->AddComponent<Collectable>();
    c->collectableType = type;
    return c;
  }
  void Collect(int count) {
    for (int i = 0; i < count; ++i) stacker->CollectCollectable(Piece(CollectableType::ThrashChunk));
  }

  GameObject* carrier = nullptr;
  CollectableStacker* stacker = nullptr;
  GameObject* maxText = nullptr;
  // googletest builds a new fixture for each test, so the numbering starts again at Piece1.
  int _pieces = 0;
};

// Full is a count of pieces ever collected, not of pieces carried.
TEST_F(CollectableStackerTest, FullExactlyAtTheCapacityOfPiecesEverCollected) {
  // No capacity is set here, so this relies on the stacker's default of 20.
  Collect(19);
  EXPECT_FALSE(stacker->IsStackFull());
  Collect(1);
  EXPECT_TRUE(stacker->IsStackFull()) << "20 of 20";
  for (int i = 0; i < 5; ++i) ASSERT_NE(stacker->DetachLastCollectableOfType(CollectableType::ThrashChunk), nullptr);
  EXPECT_EQ(stacker->collectableList.size(), 15u);
  EXPECT_TRUE(stacker->IsStackFull()) << "15 carried, still 20 collected";
  Collect(1);
  EXPECT_EQ(stacker->totalStackCount(), 21);
  EXPECT_FALSE(stacker->IsStackFull()) << "21 is not 20";
  // The height follows the total: 21 gives 4.2, where the 16 pieces carried would give 3.2.
  EXPECT_EQ(stacker->GetNextStackElementLocation(), Vector3(0.0f, 0.2f * 21.0f, 0.0f));
}

TEST_F(CollectableStackerTest, DetachTakesTheNewestPieceOfTheTypeAndLeavesTheOthers) {
  Collectable* cableA = Piece(CollectableType::StackableCable);
  Collectable* trash = Piece(CollectableType::ThrashChunk);
  Collectable* cableB = Piece(CollectableType::StackableCable);
  for (Collectable* c : {cableA, trash, cableB}) stacker->CollectCollectable(c);

  EXPECT_EQ(stacker->DetachLastCollectableOfType(CollectableType::StackableCable), cableB);
  ASSERT_EQ(stacker->collectableList.size(), 2u);
  EXPECT_EQ(stacker->collectableList[0].get(), cableA);
  EXPECT_EQ(stacker->collectableList[1].get(), trash);
  EXPECT_EQ(stacker->totalStackCount(), 3);
  EXPECT_TRUE(stacker->IsCollectibleTypeExists(CollectableType::StackableCable));
  EXPECT_EQ(stacker->DetachLastCollectableOfType(CollectableType::StackableCable), cableA);
  EXPECT_FALSE(stacker->IsCollectibleTypeExists(CollectableType::StackableCable));
  EXPECT_EQ(stacker->DetachLastCollectableOfType(CollectableType::StackableCable), nullptr);
  // The trash piece is still carried, so null here shows that None does not match just any piece.
  EXPECT_EQ(stacker->DetachLastCollectableOfType(CollectableType::None), nullptr);
}

TEST_F(CollectableStackerTest, TheCountGoesRoundAt32BitsInsteadOfOverflowing) {
  // Collecting two thousand million pieces is out of a test's reach; start near the top.
  struct LongRunStacker : CollectableStacker {
    void SetCount(int32_t count) { _totalStackCount = count; }
  };
  GameObject* go = GameObject::Create("LongRun");
  auto* longRun = go->AddComponent<LongRunStacker>();
  longRun->SetCount(std::numeric_limits<int32_t>::max());
  // One more than 2147483647 wraps to -2147483648; with the capacity set to that value, the full
  // check must hold for a negative count too.
  longRun->stackCapacity = std::numeric_limits<int32_t>::min();
  longRun->CollectCollectable(Piece(CollectableType::ThrashChunk));
  EXPECT_EQ(longRun->totalStackCount(), std::numeric_limits<int32_t>::min());
  EXPECT_TRUE(longRun->IsStackFull());
}

// Shown at most once every interval of game time, and never in the first one.
TEST_F(CollectableStackerTest, TheFullTextShowsForASecondAndAHalfAtMostEveryThreeSeconds) {
  stacker->stackCapacity = 1;
  Collect(1);
  struct Probe {
    float at;    // seconds of game time
    bool shows;  // a full check at this moment shows the text
  };
  // The text comes up at 3.1 s, so 6.0 s is 2.9 s later and too early, while 6.2 s is past the
  // interval. Checking the text at 3.1 s itself runs the clock beyond 4.5 s, so the 4.0 s probe
  // takes no steps and checks at that later time.
  const std::vector<Probe> probes = {{1.0f, false}, {3.1f, true}, {4.0f, false}, {6.0f, false}, {6.2f, true}};
  float now = 0.0f;
  for (const Probe& p : probes) {
    while (now < p.at) {
      Step();
      now += kStep;
    }
    // Read before the full check, because that call is what switches the text on; only a change
    // from hidden to shown counts.
    const bool wasActive = maxText->activeSelf();
    ASSERT_TRUE(stacker->IsStackFull());
    EXPECT_EQ(!wasActive && maxText->activeSelf(), p.shows) << "at " << p.at << " s";
    if (p.shows) {
      EXPECT_NEAR(stacker->lastMaxTextShownTime(), now, 0.02f);
      Step(static_cast<int>(1.4f / kStep));
      now += 1.4f / kStep * kStep;
      EXPECT_TRUE(maxText->activeSelf()) << "still up after 1.4 s";
      // Twelve more steps carry the clock from 1.4 s past the 1.5 s limit.
      Step(12);
      now += 12 * kStep;
      EXPECT_FALSE(maxText->activeSelf()) << "gone after 1.5 s";
    }
  }
}

TEST_F(CollectableStackerTest, OnlyAnActivePieceIsCollectedAndItKeepsItsPlaceInTheWorld) {
  // Moved off the origin so that world and local positions differ; a piece that kept its local
  // position instead would jump by 5 along x.
  carrier->transform().SetPosition({5, 0, 0});
  Collectable* piece = Piece(CollectableType::ThrashChunk, {1, 2, 3});
  piece->GetCollected(carrier->transform(), stacker->GetNextStackElementLocation(), false);
  EXPECT_EQ(piece->collectableState, Collectable::CollectableState::DeActive);
  EXPECT_EQ(piece->transform().parent(), &carrier->transform());
  EXPECT_EQ(piece->transform().position(), Vector3(1, 2, 3));

  GameObject* other = GameObject::Create("Other");
  piece->GetCollected(other->transform(), Vector3(0.0f), false);
  EXPECT_EQ(piece->transform().parent(), &carrier->transform()) << "a DeActive piece stays where it is";
  piece->EnableCollectable();
  EXPECT_EQ(piece->collectableState, Collectable::CollectableState::Active);
}

// Trash goes back to its spawner when switched off and must come out collectable.
TEST_F(CollectableStackerTest, SwitchingOffMakesTrashCollectableAgainButNotCables) {
  for (CollectableType type : {CollectableType::ThrashChunk, CollectableType::StackableCable}) {
    Collectable* piece = Piece(type);
    piece->GetCollected(carrier->transform(), Vector3(0.0f), false);
    // Both types are DeActive by now, so any difference afterwards comes from switching the object
    // off.
    piece->gameObject().SetActive(false);
    EXPECT_EQ(piece->collectableState, type == CollectableType::ThrashChunk ? Collectable::CollectableState::Active
                                                                            : Collectable::CollectableState::DeActive)
        << static_cast<int>(type);
  }
}

}  // namespace
