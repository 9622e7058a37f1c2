/*
 * Turns the static settings and query calls into work for the one PhysicsWorld the running engine
 * owns; no state is kept here between calls. A query rejects unusable numbers, looks up the world
 * and hands over, and the world syncs its own shapes before it searches. The overloads funnel
 * down: both buffer forms and CheckSphere end in Fill, the ray forms in the one taking a Ray. With
 * no engine, setters and valid queries log an error and change or find nothing, while the getters
 * quietly answer with defaults.
 */
#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"

namespace engine {

namespace {

// Looked up anew on each call, because the world belongs to the engine and goes with it. Callers
// must still handle null; the getters ask PhysicsWorld::Current directly so that reading a setting
// logs nothing.
PhysicsWorld* WorldFor(const char* query) {
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world) Debug::LogError(std::string("Physics.") + query + " needs a running engine");
  return world;
}

// Bad numbers from a caller get one line and an empty answer, never a
// query over garbage.
bool SaneSphere(const char* query, const Vector3& p, float radius) {
  // Zero is allowed and asks about a single point. A negative radius must stop here because the
  // world squares the summed radii: 1 + -3 gives -2, and its square, 4, would pass for a reach of
  // 2.
  if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(radius) && radius >= 0.0f)
    return true;
  Debug::LogWarning(std::string("Physics.") + query + " ignored a sphere at " + math::ToString(p) + " with radius " +
                    std::to_string(radius));
  return false;
}

// Into the caller's buffer; Ref slots are filled from a plain buffer of the
// world's so that the query loop itself stays the same for both.
int Fill(const Vector3& position, float radius, std::span<Collider*> results, int layerMask,
         QueryTriggerInteraction q) {
  if (!SaneSphere("OverlapSphereNonAlloc", position, radius)) return 0;
  PhysicsWorld* world = WorldFor("OverlapSphereNonAlloc");
  if (!world || results.empty()) return 0;
  // The world stops searching once the buffer is full, so five overlaps and room for three give 3.
  // The size is capped at 2^30 before the cast, which keeps a huge span from overflowing int.
  return world->QuerySphere(position, radius, layerMask, q, results.data(),
                            static_cast<int>(std::min<size_t>(results.size(), 1u << 30)));
}

}  // namespace

Vector3 Physics::gravity() {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->gravity : Vector3(0.0f, -9.81f, 0.0f);
}
void Physics::SetGravity(const Vector3& g) {
  if (PhysicsWorld* w = WorldFor("gravity")) w->gravity = g;
}
bool Physics::queriesHitTriggers() {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->queriesHitTriggers : true;
}
void Physics::SetQueriesHitTriggers(bool value) {
  if (PhysicsWorld* w = WorldFor("queriesHitTriggers")) w->queriesHitTriggers = value;
}

std::vector<Ref<Collider>> Physics::OverlapSphere(const Vector3& position, float radius, int layerMask,
                                                  QueryTriggerInteraction query) {
  std::vector<Ref<Collider>> out;
  OverlapSphere(position, radius, layerMask, out, query);
  return out;
}

void Physics::OverlapSphere(const Vector3& position, float radius, int layerMask, std::vector<Ref<Collider>>& out,
                            QueryTriggerInteraction query) {
  // Emptied before the checks, so a refused sphere or a missing engine leaves an empty list and
  // not the last call's hits.
  out.clear();
  if (!SaneSphere("OverlapSphere", position, radius)) return;
  PhysicsWorld* world = WorldFor("OverlapSphere");
  if (!world) return;
  // The lambda captures nothing because the world takes a plain function pointer; the list travels
  // as the void pointer instead. Returning true asks for the next hit, so the list has no size
  // limit.
  world->QuerySphere(
      position, radius, layerMask, query,
      [](void* p, Collider& c) {
        static_cast<std::vector<Ref<Collider>>*>(p)->emplace_back(&c);
        return true;
      },
      &out);
}

int Physics::OverlapSphereNonAlloc(const Vector3& position, float radius, std::span<Ref<Collider>> results,
                                   int layerMask, QueryTriggerInteraction query) {
  // Small buffers (the usual one or a handful) stay on the stack.
  Collider* local[64];
  // `local` starts uninitialised, and only its first n entries are written, so the copy must stop
  // at n. Slots of `results` from n on keep what they held before.
  if (results.size() <= 64) {
    const int n = Fill(position, radius, std::span<Collider*>(local, results.size()), layerMask, query);
    for (int i = 0; i < n; ++i) results[static_cast<size_t>(i)] = local[i];
    return n;
  }
  std::vector<Collider*> plain(results.size());
  const int n = Fill(position, radius, plain, layerMask, query);
  for (int i = 0; i < n; ++i) results[static_cast<size_t>(i)] = plain[static_cast<size_t>(i)];
  return n;
}

int Physics::OverlapSphereNonAlloc(const Vector3& position, float radius, std::span<Collider*> results, int layerMask,
                                   QueryTriggerInteraction query) {
  return Fill(position, radius, results, layerMask, query);
}

bool Physics::CheckSphere(const Vector3& position, float radius, int layerMask, QueryTriggerInteraction query) {
  // Room for one hit is enough: the world ends the search at the first collider it reports.
  Collider* any[1] = {nullptr};
  return OverlapSphereNonAlloc(position, radius, std::span<Collider*>(any), layerMask, query) > 0;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction query) {
  RaycastHit unused;
  return Raycast(Ray{origin, direction}, unused, maxDistance, layerMask, query);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction query) {
  return Raycast(Ray{origin, direction}, hit, maxDistance, layerMask, query);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction query) {
  // The world's cast takes a unit direction, which makes maxDistance and hit.distance world units
  // whatever the length passed in: (0, 0, 5) casts as (0, 0, 1).
  const Vector3 dir = math::Normalized(ray.direction);
  const Vector3& o = ray.origin;
  // Only NaN is refused for maxDistance, since infinity is the default and means no limit.
  if (!std::isfinite(o.x) || !std::isfinite(o.y) || !std::isfinite(o.z) || std::isnan(maxDistance) ||
      !std::isfinite(dir.x) || !std::isfinite(dir.y) || !std::isfinite(dir.z)) {
    Debug::LogWarning("Physics.Raycast ignored a ray from " + math::ToString(o) + " along " +
                      math::ToString(ray.direction));
    return false;
  }
  // A zero direction or a negative length finds nothing, as a ray of no length would.
  if (dir == Vector3(0.0f) || maxDistance < 0.0f) return false;
  PhysicsWorld* world = WorldFor("Raycast");
  // `hit` is written only when something was found; after a miss it still holds its earlier
  // contents.
  return world && world->Raycast(o, dir, maxDistance, layerMask, query, &hit);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
    Debug::LogError("Physics.IgnoreLayerCollision: layers must be 0..31, not " + std::to_string(layer1) + " and " +
                    std::to_string(layer2));
    return;
  }
  PhysicsWorld* w = WorldFor("IgnoreLayerCollision");
  if (!w) return;
  // Both rows are written because the contact pass reads only the row of whichever collider comes
  // first. For layers 3 and 5, b1 is 8 and b2 is 32: row 3 gets 32, row 5 gets 8. Pairs already
  // touching end in the next step, with an exit for triggers.
  const uint32_t b1 = 1u << layer1, b2 = 1u << layer2;
  if (ignore) {
    w->ignoredLayers[layer1] |= b2;
    w->ignoredLayers[layer2] |= b1;
  } else {
    w->ignoredLayers[layer1] &= ~b2;
    w->ignoredLayers[layer2] &= ~b1;
  }
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
  PhysicsWorld* w = PhysicsWorld::Current();
  // One row is enough, as the two are kept mirrored.
  return w && (w->ignoredLayers[layer1] & (1u << layer2)) != 0;
}

void Physics::SyncTransforms() {
  // Queries resync by themselves once a frame or when the world is marked dirty. Moving a
  // transform does not mark it, so call this to query an object moved after the frame's first
  // query.
  if (PhysicsWorld* w = WorldFor("SyncTransforms")) w->SyncTransforms();
}

Rigidbody* RaycastHit::rigidbody() const {
  // The body is looked up at the time of this call, not remembered from the cast, so it can differ
  // if bodies came or went since.
  Collider* c = collider.get();
  return c ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
  Collider* c = collider.get();
  return c ? &c->transform() : nullptr;
}

// Defined here because the header only forward-declares Collider.
GameObject& Collision::gameObject() const { return _collider->gameObject(); }
Transform& Collision::transform() const { return _collider->transform(); }

}  // namespace engine
