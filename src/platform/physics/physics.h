#pragma once
// Physics: the scene-wide settings and queries of the physics world. Sphere
// overlaps and ray casts take a layer mask (bit n for layer n) and a trigger
// rule; they see colliders as of the last physics step or, when anything moved
// since, as of the first query of the frame (SyncTransforms forces a refresh).

#include <limits>
#include <span>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// Whether a query sees trigger colliders.
enum class QueryTriggerInteraction {
  UseGlobal = 0,  // as Physics::queriesHitTriggers says
  Ignore = 1,
  Collide = 2,
};

struct Ray {
  Vector3 origin{0.0f};
  Vector3 direction{0.0f, 0.0f, 1.0f};  // made unit by the queries
  Vector3 GetPoint(float distance) const { return origin + math::Normalized(direction) * distance; }
};

struct RaycastHit {
  Vector3 point{0.0f};     // where the ray met the surface, world units
  Vector3 normal{0.0f};    // surface normal there, unit
  float distance = 0.0f;   // from the ray's origin, world units
  Ref<Collider> collider;  // what was hit

  Rigidbody* rigidbody() const;
  Transform* transform() const;
};

class Physics {
 public:
  static constexpr int AllLayers = -1;
  // Every layer but "Ignore Raycast" (layer 2).
  static constexpr int DefaultRaycastLayers = ~(1 << 2);
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  // World units per second squared; (0, -9.81, 0) by default.
  static Vector3 gravity();
  static void SetGravity(const Vector3& g);
  // Whether queries with UseGlobal see trigger colliders; true by default.
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool value);

  // Every enabled collider touching the sphere, in an order that is stable for
  // a given scene.
  static std::vector<Ref<Collider>> OverlapSphere(const Vector3& position, float radius, int layerMask = AllLayers,
                                                  QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
  // As OverlapSphere, into `out` (emptied first): a caller asking every frame
  // keeps one list and allocates nothing once it is big enough.
  static void OverlapSphere(const Vector3& position, float radius, int layerMask, std::vector<Ref<Collider>>& out,
                            QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
  // As OverlapSphere, into the caller's buffer: returns how many were written
  // (at most the buffer's size; the rest are not reported).
  static int OverlapSphereNonAlloc(const Vector3& position, float radius, std::span<Ref<Collider>> results,
                                   int layerMask = AllLayers,
                                   QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
  static int OverlapSphereNonAlloc(const Vector3& position, float radius, std::span<Collider*> results,
                                   int layerMask = AllLayers,
                                   QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
  // True when any collider touches the sphere.
  static bool CheckSphere(const Vector3& position, float radius, int layerMask = DefaultRaycastLayers,
                          QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);

  // The nearest hit along the ray within maxDistance (world units). A ray that
  // starts inside a collider does not hit that collider.
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);

  // Colliders on these two layers pass through each other without contacts.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  // Brings every collider's shape up to its transform now.
  static void SyncTransforms();
};

}  // namespace engine
