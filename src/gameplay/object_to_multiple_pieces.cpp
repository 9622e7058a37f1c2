/*
 * Switches an object between its intact look and a set of loose physics pieces. Awake records the
 * local pose of each piece, ToMultiplePieces hides the visuals and pushes the pieces apart, and
 * ResetDestruction puts them back from the recorded poses. The piece list and the two pose lists
 * are matched by index, so the order of the pieces must not change after creation. A missing piece
 * or component is skipped, and the rest carry on.
 */
#include "gameplay/object_to_multiple_pieces.h"

#include <string>

#include "platform/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/random.h"
#include "platform/serialization/registry.h"
#include "pooling/pool_manager.h"

namespace game {

using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;

namespace {
std::string Index(size_t i) { return std::to_string(i); }
}  // namespace

// Has to run while the pieces still sit in their assembled places, because whatever poses it finds
// become the ones ResetDestruction restores.
void ObjectToMultiplePieces::Awake() {
  // The pieces' holders are gathered only if the flag is on at creation; if it is switched on
  // later, the break uses just the holders already in the list.
  if (useParticles) {
    for (size_t i = 0; i < toEnable.size(); ++i) {
      GameObject* piece = toEnable[i].get();
      ParticleSpawnPointHolder* holder = piece ? piece->GetComponent<ParticleSpawnPointHolder>() : nullptr;
      if (!holder) {
        engine::Debug::LogError("ObjectToMultiplePieces: piece " + Index(i) + " of " + gameObject().name() +
                                    " has no ParticleSpawnPointHolder; it gets no effect",
                                this);
        continue;
      }
      // A copy of a woken breakable brings its list along; one effect per piece.
      bool listed = false;
      for (const auto& known : particleSpawnPointHolders) listed = listed || known.get() == holder;
      if (!listed) particleSpawnPointHolders.emplace_back(holder);
    }
  }
  // One pose per entry, also for a missing piece, so that index i stays piece i.
  _initialPoses.clear();
  _initialRots.clear();
  for (const auto& piece : toEnable) {
    // The zero is a mere placeholder: ResetDestruction skips a missing piece before it reads the
    // pose.
    _initialPoses.push_back(piece ? piece->transform().localPosition() : Vector3(0.0f));
    _initialRots.push_back(piece ? piece->transform().localEulerAngles() : Vector3(0.0f));
  }
}

void ObjectToMultiplePieces::ToMultiplePieces() {
  // A prey carried in a mouth stays where it is and stops following the mouth.
  transform().SetParent(nullptr, true);
  for (const auto& visual : toDisable)
    if (visual) visual->SetActive(false);

  for (size_t i = 0; i < toEnable.size(); ++i) {
    GameObject* piece = toEnable[i].get();
    if (!piece) {
      engine::Debug::LogError("ObjectToMultiplePieces: piece " + Index(i) + " of " + gameObject().name() + " is gone",
                              this);
      continue;
    }
    // Comes before the check for a body, so a piece without one still appears and merely is not
    // thrown.
    piece->SetActive(true);
    Rigidbody* body = piece->GetComponent<Rigidbody>();
    if (!body) {
      engine::Debug::LogError("ObjectToMultiplePieces: piece " + piece->name() + " of " + gameObject().name() +
                                  " has no Rigidbody and is not thrown",
                              this);
      continue;
    }
    // Forces do not move a kinematic body, and ResetDestruction leaves the pieces kinematic, so
    // this has to come before the push.
    body->isKinematic = false;
    const Vector3 r = engine::Random::insideUnitSphere();
    // The random vector is at most 1 long, so with the defaults the random push is up to 10 in any
    // direction, plus a fixed 5 upward. A full-length vector pointing straight down gives 5 - 10 =
    // -5, so a piece can also be pushed downward.
    body->AddForce(r * randomForceMagnitude + engine::math::kUp * topForce);
  }

  for (const auto& collider : collidersToDisable)
    if (collider) collider->SetEnabled(false);
  if (oneTimeParticle) oneTimeParticle->Play();
  // Everything below concerns the pooled effects; a step that each break needs belongs above this
  // return.
  if (!useParticles) return;

  PoolManager* pools = PoolManager::Instance.get();
  if (!pools) {
    engine::Debug::LogError("ObjectToMultiplePieces: no PoolManager to spawn the effects of " + gameObject().name(),
                            this);
    return;
  }
  // Goes through the holders rather than the pieces, so holders put in the list by hand get an
  // effect too.
  for (const auto& holder : particleSpawnPointHolders) {
    ParticleSpawnPoint* point = holder ? holder->SpawnPoint() : nullptr;
    if (!point) {
      engine::Debug::LogError(
          "ObjectToMultiplePieces: a piece of " + gameObject().name() + " has no ParticleSpawnPoint; it gets no effect",
          this);
      continue;
    }
    // A child of the spawn point, so the effect travels with its piece.
    pools->Spawn(particleType, point->transform().position(), engine::math::kIdentity, &point->transform());
  }
}

// Runs on each return to the pool, whether or not the object was broken, so its steps set fixed
// states instead of toggling anything.
void ObjectToMultiplePieces::ResetDestruction() {
  for (const auto& collider : collidersToDisable)
    if (collider) collider->SetEnabled(true);
  for (const auto& visual : toDisable)
    if (visual) visual->SetActive(true);

  for (size_t i = 0; i < toEnable.size(); ++i) {
    GameObject* piece = toEnable[i].get();
    if (!piece) continue;  // reported at the break
    if (Rigidbody* body = piece->GetComponent<Rigidbody>()) {
      // Cleared so that the speed of the last throw is not carried into the next break.
      body->velocity = Vector3(0.0f);
      body->isKinematic = true;
    }
    // With enableRigidbodies set, the pieces stay active but kinematic, so they rest in their
    // restored places.
    if (!enableRigidbodies) piece->SetActive(false);
    // The poses cover the pieces known at creation: with three recorded, a fourth piece added
    // later has index 3 and is caught here before it reads past the end.
    if (i >= _initialPoses.size()) {
      // Added after creation: there is no assembled place to go back to.
      engine::Debug::LogError("ObjectToMultiplePieces: piece " + Index(i) + " of " + gameObject().name() +
                                  " has no recorded pose; it stays where it is",
                              this);
      continue;
    }
    // Local values, so the pieces fit together again relative to their parents, wherever the
    // object has moved since.
    piece->transform().SetLocalPosition(_initialPoses[i]);
    piece->transform().SetLocalEulerAngles(_initialRots[i]);
  }
}

void ObjectToMultiplePieces::VisitState(engine::FieldVisitor& v, ObjectToMultiplePieces& c) {
  v.Field("_initialPoses", c._initialPoses);
  v.Field("_initialRots", c._initialRots);
}

namespace {
// The two methods are registered by name beside the settings, while the recorded poses are visited
// separately through VisitState.
const engine::ComponentRegistration<ObjectToMultiplePieces> kRegisterObjectToMultiplePieces(
    "ObjectToMultiplePieces",
    [](engine::FieldVisitor& v, ObjectToMultiplePieces& c) {
      v.Field("toEnable", c.toEnable);
      v.Field("toDisable", c.toDisable);
      v.Field("collidersToDisable", c.collidersToDisable);
      v.Field("randomForceMagnitude", c.randomForceMagnitude);
      v.Field("topForce", c.topForce);
      v.Field("particleSpawnPointHolders", c.particleSpawnPointHolders);
      v.Field("oneTimeParticle", c.oneTimeParticle);
      v.Field("useParticles", c.useParticles);
      v.Field("particleType", c.particleType);
      v.Field("enableRigidbodies", c.enableRigidbodies);
    },
    {{"ToMultiplePieces", &ObjectToMultiplePieces::ToMultiplePieces},
     {"ResetDestruction", &ObjectToMultiplePieces::ResetDestruction}},
    &ObjectToMultiplePieces::VisitState);
}  // namespace

}  // namespace game
