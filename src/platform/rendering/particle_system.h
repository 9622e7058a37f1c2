#pragma once
// ParticleSystem: splashes, sparks and bubbles. The headless build keeps the
// timing (emitting, particles alive, done) without simulating each particle, so
// game code and tests can see when an effect plays and when it has faded.

#include <cstdint>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/rendering/list_place.h"

namespace engine {

class GameObject;

// A component next to a particle system that wants to hear what its particles
// hit derives from this next to Behaviour.
class IParticleCollisionHandler {
 public:
  virtual ~IParticleCollisionHandler() = default;
  // Once per fixed step for each object whose collider the live particles touch.
  virtual void OnParticleCollision(GameObject& other) = 0;
};

class ParticleSystem final : public Behaviour {
 public:
  // The settings a designer tunes on every system.
  struct MainModule {
    // Seconds of one emission cycle.
    float duration = 5.0f;
    // Start a new cycle when one ends.
    bool loop = true;
    // Seconds between Play and the first particle.
    float startDelay = 0.0f;
    // Seconds a particle lives.
    float startLifetime = 5.0f;
    // Initial speed of a particle, world units per second.
    float startSpeed = 5.0f;
    // Initial size of a particle, world units.
    float startSize = 1.0f;
    Color startColor = Color::White();
    // Factor on the passing of time for this system.
    float simulationSpeed = 1.0f;
    // Follow real time instead of game time.
    bool useUnscaledTime = false;
    // Play whenever the system is enabled.
    bool playOnAwake = true;
    // Cap on living particles.
    int maxParticles = 1000;
  };
  // Whether particles hit colliders. Without a simulation of each particle, the
  // live particles fill a ball around the system as far as the oldest one has
  // flown (startSpeed x its age, plus half a particle).
  struct CollisionModule {
    bool enabled = false;
    // Layers whose colliders the particles hit; trigger colliders are passed through.
    int32_t collidesWith = -1;
  };
  enum class StopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

  const char* TypeName() const override { return "ParticleSystem"; }

  MainModule main;
  // Particles emitted per second while emitting.
  float rateOverTime = 10.0f;
  CollisionModule collision;

  // Starts (or restarts, from a stopped system) emission; with children, every
  // particle system on active descendants plays too.
  void Play(bool withChildren = true);
  // Ends emission; particles already out live on unless cleared.
  void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
  // Removes the living particles.
  void Clear(bool withChildren = true);

  // From Play until Stop, or until a non-looping cycle has ended and its last
  // particle has died.
  bool isPlaying() const { return _playing; }
  bool isEmitting() const;
  bool isStopped() const { return !_playing && particleCount() == 0; }
  // Whether particles are still alive (or, while playing, will be).
  bool IsAlive() const { return _playing || particleCount() > 0; }
  // Seconds since Play, in the system's own time.
  float time() const { return static_cast<float>(_time); }
  // How often Play has reached this system, a playing one included: what
  // follows each play (a sound) watches it.
  uint32_t playCount() const { return _playCount; }
  // Particles alive now.
  int particleCount() const;
  // World units from the system to its farthest live particle; 0 with none alive.
  float particleReach() const;

  // Every system whose OnEnable has run and whose OnDisable has not, in no kept order.
  static const std::vector<ParticleSystem*>& enabledSystems();

  ~ParticleSystem() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void Unlist();
  ListPlace _listed;
  double _time = 0.0;         // since Play, system time
  double _emitStop = -1.0;    // system time emission ended; -1 while emitting
  double _clearedAt = -1e30;  // particles emitted before this are gone
  bool _playing = false;
  uint32_t _playCount = 0;
};

}  // namespace engine
