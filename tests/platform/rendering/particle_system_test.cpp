#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/rendering/particle_system.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class ParticleSystemTest : public EngineTest {
 protected:
  ParticleSystem* Make(const std::string& name, Transform* parent, bool playOnAwake) {
    // Built inactive, as a scene file would, so that playOnAwake is in place
    // before the system is first enabled.
    GameObject* go = GameObject::Create(name, parent);
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = playOnAwake;
    go->SetActive(true);
    return ps;
  }
};

TEST_F(ParticleSystemTest, ChildrenPlayAndStopWithTheirParent) {
  ParticleSystem* splash = Make("DiveSplash", nullptr, false);
  ParticleSystem* drops = Make("Drops", &splash->transform(), false);
  ParticleSystem* foam = Make("Foam", &drops->transform(), false);
  EXPECT_FALSE(splash->isPlaying());
  splash->Play();
  EXPECT_TRUE(drops->isPlaying());
  EXPECT_TRUE(foam->isPlaying());
  splash->Stop();
  EXPECT_FALSE(foam->isPlaying());

  splash->Play(false);
  EXPECT_TRUE(splash->isPlaying());
  EXPECT_FALSE(drops->isPlaying()) << "without children only the system itself plays";
}

TEST_F(ParticleSystemTest, OneShotPlaysUntilItsLastParticleHasDied) {
  ParticleSystem* burst = Make("Burst", nullptr, false);
  burst->main.loop = false;
  burst->main.duration = 0.5f;
  burst->main.startLifetime = 1.0f;
  burst->rateOverTime = 20.0f;
  burst->Play();
  Step(30);  // 0.5 s: emission ends
  EXPECT_TRUE(burst->isPlaying());
  EXPECT_FALSE(burst->isEmitting());
  EXPECT_EQ(10, burst->particleCount());
  Step(45);  // 1.25 s: the first particles have died
  EXPECT_TRUE(burst->isPlaying());
  EXPECT_LT(burst->particleCount(), 10);
  Step(20);  // past 1.5 s: all gone
  EXPECT_FALSE(burst->isPlaying());
  EXPECT_TRUE(burst->isStopped());
}

TEST_F(ParticleSystemTest, EnablingAPlayOnAwakeSystemPlaysItAndDisablingClearsIt) {
  ParticleSystem* bubbles = Make("Bubbles", nullptr, true);
  EXPECT_TRUE(bubbles->isPlaying());
  Step(60);
  EXPECT_GT(bubbles->particleCount(), 0);
  bubbles->gameObject().SetActive(false);
  EXPECT_FALSE(bubbles->isPlaying());
  EXPECT_EQ(0, bubbles->particleCount());
  bubbles->gameObject().SetActive(true);
  EXPECT_TRUE(bubbles->isPlaying());
  EXPECT_FLOAT_EQ(0.0f, bubbles->time());
}

}  // namespace
