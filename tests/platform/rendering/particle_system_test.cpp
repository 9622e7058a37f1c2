#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine_fixture.h"
#include "platform/physics/sphere_collider.h"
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

// Counts, per object name, the fixed steps in which particles reached it.
class HitCounter final : public Behaviour, public IParticleCollisionHandler {
 public:
  std::map<std::string, int> hits;
  void OnParticleCollision(GameObject& other) override { ++hits[other.name()]; }
};

TEST_F(ParticleSystemTest, LiveParticlesHitCollidersWithinTheirReachOncePerStep) {
  ParticleSystem* spray = Make("Spray", nullptr, true);
  spray->main.startSpeed = 5.0f;
  spray->main.startLifetime = 1.0f;
  spray->main.startSize = 1.0f;
  spray->collision.enabled = true;
  spray->collision.collidesWith = ~(1 << 4);           // not the Water layer
  spray->gameObject().AddComponent<SphereCollider>();  // its own collider is never hit
  auto* counter = spray->gameObject().AddComponent<HitCounter>();
  auto target = [](const char* name, float x, int layer, bool trigger) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition({x, 0, 0});
    go->SetLayer(layer);
    go->AddComponent<SphereCollider>()->isTrigger = trigger;
    auto* second = go->AddComponent<SphereCollider>();  // a second collider adds no second call
    second->center = {0, 0.2f, 0};
    second->isTrigger = trigger;
  };
  target("Near", 3.0f, 0, false);   // reached once the oldest particle is 0.4 s old
  target("Far", 7.0f, 0, false);    // beyond a lifetime of flight: 5.5 units at most
  target("Water", 2.0f, 4, false);  // on a layer the particles pass
  target("Zone", 2.0f, 0, true);    // a trigger

  Step(18);  // 0.3 s
  EXPECT_TRUE(counter->hits.empty());
  Step(42);  // 1 s in all
  EXPECT_GE(counter->hits["Near"], 25);
  EXPECT_LE(counter->hits["Near"], 32) << "once per fixed step, not per collider";
  for (const char* missed : {"Far", "Water", "Zone", "Spray"}) EXPECT_EQ(counter->hits.count(missed), 0u) << missed;

  spray->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
  const int before = counter->hits["Near"];
  Step(10);
  EXPECT_EQ(counter->hits["Near"], before) << "no live particles, no hits";
  spray->Play();
  spray->collision.enabled = false;
  Step(60);
  EXPECT_EQ(counter->hits["Near"], before) << "collisions off";
}

}  // namespace
