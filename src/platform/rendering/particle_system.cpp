/*
 * Models an effect's particles as a time window instead of simulating them one by one. Play, Stop
 * and Clear only set marks on the system's own clock, which Update advances; particleCount() and
 * particleReach() derive the live particles from those marks and the settings whenever asked.
 * FixedUpdate turns the reach into a sphere query and tells handlers on the same object what was
 * touched. Enabled systems also stand in one engine-wide list, joined in OnEnable and left in
 * OnDisable or the destructor.
 */
#include "platform/rendering/particle_system.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/time.h"
#include "platform/transform.h"

namespace engine {

namespace {
class ParticleSystemList final : public EngineSystem {
 public:
  std::vector<ParticleSystem*> systems;
};
const SystemRegistration<ParticleSystemList> kRegister(281);
std::vector<ParticleSystem*>& Listed() { return Engine::Get().System<ParticleSystemList>().systems; }

// Runs `fn` on this system alone or on those found below it too. The extra call for an inactive
// root must stay conditional: an active one is already in the list, and a second Play would count
// twice in `_playCount`.
template <class Fn>
void ForSystems(ParticleSystem& self, bool withChildren, Fn&& fn) {
  if (!withChildren) {
    fn(self);
    return;
  }
  for (ParticleSystem* ps : self.gameObject().GetComponentsInChildren<ParticleSystem>()) fn(*ps);
  // An inactive root still counts itself.
  if (!self.gameObject().activeInHierarchy()) fn(self);
}
}  // namespace

void ParticleSystem::Play(bool withChildren) {
  ForSystems(*this, withChildren, [](ParticleSystem& ps) {
    ++ps._playCount;
    // A non-looping system whose cycle has ended has `_emitStop` set, so it restarts here even
    // while its last particles live.
    if (ps._playing && ps._emitStop < 0.0) return;  // already playing: it goes on
    ps._time = 0.0;
    ps._emitStop = -1.0;
    // The clock starts again at 0, so a clear mark left from the previous run would hide the new
    // particles.
    ps._clearedAt = -1e30;
    ps._playing = true;
  });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
  ForSystems(*this, withChildren, [behavior](ParticleSystem& ps) {
    // An end already recorded by Update is kept; moving it to now would lengthen the emission
    // window.
    if (ps._playing && ps._emitStop < 0.0) ps._emitStop = ps._time;
    ps._playing = false;
    if (behavior == StopBehavior::StopEmittingAndClear) ps._clearedAt = ps._time;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSystems(*this, withChildren, [](ParticleSystem& ps) { ps._clearedAt = ps._time; });
}

bool ParticleSystem::isEmitting() const {
  if (!_playing || _emitStop >= 0.0) return false;
  return _time >= main.startDelay;
}

float ParticleSystem::particleReach() const {
  if (particleCount() == 0) return 0.0f;
  // The oldest live particle left when emission (or the last clear) began, at
  // most one lifetime ago.
  const double oldest = std::max({static_cast<double>(main.startDelay), _time - main.startLifetime, _clearedAt});
  const double age = std::max(0.0, _time - oldest);
  // Farthest flight plus half a particle: with speed 5, size 1 and the oldest particle 3 s old, 5
  // * 3 + 0.5 = 15.5 units.
  const double reach = std::abs(static_cast<double>(main.startSpeed)) * age + 0.5 * std::abs(main.startSize);
  return std::isfinite(reach) ? static_cast<float>(reach) : 0.0f;
}

int ParticleSystem::particleCount() const {
  // Particles alive now were emitted within the last lifetime, while emitting.
  const double start = std::max({static_cast<double>(main.startDelay), _time - main.startLifetime, _clearedAt});
  // The window closes at the earliest of now, the stop mark and the end of a single cycle. With no
  // delay, a 5 s lifetime and rate 10, a looping system at 8 s has the window 3..8 and 50
  // particles; had it stopped at 6 s, 30.
  double end = _time;
  if (_emitStop >= 0.0) end = std::min(end, _emitStop);
  if (!main.loop) end = std::min(end, static_cast<double>(main.startDelay + main.duration));
  if (end <= start || rateOverTime <= 0.0f) return 0;
  const double n = std::floor((end - start) * rateOverTime);
  // The cap is applied while `n` is still a double, so a huge count can't overflow the int.
  return static_cast<int>(std::min(n, static_cast<double>(std::max(main.maxParticles, 0))));
}

ParticleSystem::~ParticleSystem() { Unlist(); }

const std::vector<ParticleSystem*>& ParticleSystem::enabledSystems() { return Listed(); }

void ParticleSystem::Unlist() {
  if (_listed.listed() && Engine::Exists())
    _listed.Leave(Listed(), [](ParticleSystem& p) -> ListPlace& { return p._listed; });
}

void ParticleSystem::OnEnable() {
  _listed.Join(Listed(), this);
  if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  Unlist();
  Stop(false, StopBehavior::StopEmittingAndClear);
  // The clear mark keeps the old time while the clock goes to 0, so the window is empty and the
  // count stays 0.
  _time = 0.0;
}

void ParticleSystem::Update() {
  const float dt = main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  // A negative or non-finite speed freezes the clock, so it can't run backwards or become NaN.
  const float speed = std::isfinite(main.simulationSpeed) ? std::max(main.simulationSpeed, 0.0f) : 0.0f;
  _time += static_cast<double>(dt) * speed;
  if (_playing && !main.loop && _emitStop < 0.0 && _time >= main.startDelay + main.duration) {
    // The planned end is stored rather than `_time`, so a long frame that overshoots it doesn't
    // add emission.
    _emitStop = main.startDelay + main.duration;
  }
  // A finished cycle stays "playing" until its last particle has died.
  if (_playing && _emitStop >= 0.0 && !main.loop && _time >= _emitStop + main.startLifetime) _playing = false;
}

void ParticleSystem::FixedUpdate() {
  if (!collision.enabled) return;
  const float reach = particleReach();
  if (reach <= 0.0f) return;
  // Handlers and targets are held as Refs and checked again before each call, because an earlier
  // callback may have destroyed or disabled them.
  std::vector<Ref<Component>> handlers;
  for (const auto& c : gameObject().components()) {
    if (c->alive() && dynamic_cast<IParticleCollisionHandler*>(c.get())) handlers.emplace_back(c.get());
  }
  if (handlers.empty()) return;
  // One call per object hit, even when several of its colliders are in reach;
  // the system's own object is never hit by its particles.
  std::vector<Ref<GameObject>> hit;
  for (const Ref<Collider>& ref :
       Physics::OverlapSphere(transform().position(), reach, collision.collidesWith, QueryTriggerInteraction::Ignore)) {
    Collider* collider = ref.get();
    if (!collider || &collider->gameObject() == &gameObject()) continue;
    GameObject* other = &collider->gameObject();
    bool seen = false;
    for (const auto& h : hit) seen = seen || h.get() == other;
    if (!seen) hit.emplace_back(other);
  }
  for (const auto& target : hit) {
    for (const auto& handler : handlers) {
      Component* c = handler.get();
      GameObject* other = target.get();
      if (!c || !other || !c->isActiveAndEnabled()) continue;
      RunningScope running(c);
      dynamic_cast<IParticleCollisionHandler*>(c)->OnParticleCollision(*other);
    }
  }
}

}  // namespace engine
