#pragma once
// PhysicsWorld: the engine system behind colliders, bodies and the Physics
// queries. Each fixed step it moves the bodies, finds every touching pair of
// colliders through a uniform grid on the sea plane (x, z), pushes dynamic
// bodies out of solid colliders and sends the trigger and collision callbacks.
//
// Contacts: a pair counts only when at least one side moves with a body (a
// Rigidbody or a CharacterController). Trigger pairs report enter in the first
// step they overlap, stay in every later step, exit in the first step they do
// not, or at once when either collider is disabled or destroyed. Solid pairs
// report OnCollisionEnter when they first touch.
//
// Nothing here allocates in a steady step: every buffer keeps its capacity.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/engine.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/shapes.h"

namespace engine {

class Collider;
class Rigidbody;

class PhysicsWorld final : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  // The running engine's world, or null when there is no engine.
  static PhysicsWorld* Current();

  void FixedStep(float fixedDeltaTime) override;

  void Add(Collider& collider);
  // Takes the collider out; its contacts end with exits unless `notify` is
  // false (a collider being freed without the usual disable).
  void Remove(Collider& collider, bool notify = true);
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);
  Rigidbody* BodyOf(const Collider& collider);

  // --- queries (see Physics) --------------------------------------------
  // Calls `sink(ctx, collider)` for every match until it returns false.
  using Sink = bool (*)(void* ctx, Collider& collider);
  void QuerySphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction query, Sink sink,
                   void* ctx);
  // The same into a buffer of `capacity`; returns how many were written.
  int QuerySphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction query, Collider** out,
                  int capacity);
  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
               QueryTriggerInteraction query, RaycastHit* hit);
  // Solid colliders pressing into `shape`, other than those on `self`'s object:
  // up to `capacity` contacts (normal from the other towards the shape).
  int SolidContacts(const detail::WorldShape& shape, const Collider& self, detail::ShapeContact* out, int capacity);
  void SyncTransforms();

  Vector3 gravity{0.0f, -9.81f, 0.0f};  // world units per second squared
  bool queriesHitTriggers = true;
  uint32_t ignoredLayers[32] = {};  // bit j of entry i: layers i and j pass through each other

  // Figures for tools and benchmarks.
  size_t colliderCount() const { return _proxies.size(); }
  size_t contactCount() const { return _pairs.live(); }
  float cellSize() const { return _cell; }

 private:
  // Flags of a proxy; the first four travel with it into the grid.
  static constexpr uint32_t kSphere = 1, kTrigger = 2, kHasBody = 4, kBodyElsewhere = 8;
  static constexpr uint32_t kGridFlags = kSphere | kTrigger | kHasBody | kBodyElsewhere;
  static constexpr uint32_t kController = 16;  // a character controller: a body of its own kind
  static constexpr uint32_t kBodyHere = 32;    // the body sits on the collider's own object
  // What the world knows of one collider between steps; kept small, since
  // the step reads every one of them.
  struct Proxy {
    Collider* collider = nullptr;
    Rigidbody* body = nullptr;
    const GameObject* object = nullptr;
    Transform* transform = nullptr;
    int id = 0;
    int layer = 0;
    uint32_t flags = 0;
  };
  // Where a collider is in this step. A sphere is exactly its centre and
  // radius; any other shape keeps its full shape and box aside (_shapes,
  // _boxes), and here the middle and half-width of that box. Written in proxy
  // order by the sync, then filed by cell for the pair and query loops.
  struct GridEntry {
    Vector3 center;
    float radius;
    Collider* collider;
    uint32_t proxy;
    uint32_t layerBit;
    uint32_t flags;  // kGridFlags
  };
  enum class EventKind : uint8_t { Enter, Stay, Exit, CollisionEnter };
  // Plain pointers: a collider leaving the world while these are sent is
  // cleared from the list (Remove), so none can dangle.
  struct Event {
    EventKind kind;
    Collider* a;
    Collider* b;
    uint64_t key;
    ContactPoint contact;      // normal from b towards a
    Vector3 relativeVelocity;  // a's body velocity minus b's
    uint8_t bodyElsewhere;     // bit 0: a's body is on another object; bit 1: b's
  };
  struct SolidContact {
    uint32_t a, b;
    detail::ShapeContact contact;
  };

  class PairTable {
   public:
    struct Slot {
      uint64_t key = 0;
      Collider* a = nullptr;
      Collider* b = nullptr;
      uint32_t step = 0;
      uint8_t state = 0;  // 0 empty, 1 live, 2 removed
      bool trigger = false;
    };
    // Marks the pair seen in `step`; true when it was not there before.
    bool Touch(uint64_t key, Collider* a, Collider* b, bool trigger, uint32_t step);
    bool Contains(uint64_t key) const;
    size_t live() const { return _live; }
    std::vector<Slot>& slots() { return _slots; }
    void Erase(Slot& slot);
    void CompactIfNeeded();

   private:
    size_t Index(uint64_t key) const;
    void Rehash(size_t capacity);
    std::vector<Slot> _slots;
    std::vector<Slot> _spare;
    size_t _live = 0, _removed = 0;
  };

  void EnsureAttachments();
  void EnsureSynced();
  // Shapes, boxes and the grid brought up to the transforms; in a step, the
  // bodies are moved first (`dt` > 0).
  void Sync(bool step = false, float dt = 0.0f);
  // The shape and box of proxy `i` as of the last sync.
  detail::WorldShape ShapeOf(uint32_t i) const;
  detail::Aabb BoxOf(uint32_t i) const;
  detail::Aabb EntryBox(const GridEntry& e) const;
  // An entry's lowest corner on the sea plane and the wider of its box's sides
  // there: what files it in the grid.
  void Footprint(const GridEntry& e, float& lowX, float& lowZ, float& width) const {
    if (e.flags & kSphere) {
      lowX = e.center.x - e.radius;
      lowZ = e.center.z - e.radius;
      width = 2.0f * e.radius;
    } else {
      const detail::Aabb& b = _boxes[e.proxy];
      lowX = b.min.x;
      lowZ = b.min.z;
      width = std::max(b.max.x - b.min.x, b.max.z - b.min.z);
    }
  }
  // The grid column (or row) of a lowest corner at `low`.
  static int32_t CellAlong(float low, float origin, float inv, int32_t count) {
    return std::clamp(static_cast<int32_t>((low - origin) * inv), 0, count - 1);
  }
  // The cell an entry was filed in: the same sums as when it was filed.
  void CellOf(const GridEntry& e, float inv, int32_t& cx, int32_t& cz) const {
    float lowX, lowZ, width;
    Footprint(e, lowX, lowZ, width);
    cx = CellAlong(lowX, _originX, inv, _nx);
    cz = CellAlong(lowZ, _originZ, inv, _nz);
  }
  void BuildGrid();
  template <class Fn>
  void ForEachCandidate(const detail::Aabb& box, Fn&& fn);
  // The grid cells, inclusive, where shapes that can touch `box` are filed.
  struct CellSpan {
    int32_t x0, z0, x1, z1;
  };
  // False when no cell can hold such a shape.
  bool CandidateCells(const detail::Aabb& box, CellSpan& span) const;
  template <class Out>
  void QuerySphereInto(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction query, Out&& sink);
  // `overlapKnown`: the exact overlap test has been done from the grid entries.
  void ConsiderPair(uint32_t i, uint32_t j, bool overlapKnown);
  void ConsiderWidePairs(uint32_t wide);
  void ResolveSolids();
  void Dispatch();
  void Deliver(EventKind kind, Collider& self, Collider& other, const ContactPoint& contact,
               const Vector3& relativeVelocity, bool bodyMayBeElsewhere = true);
  static void SendTo(GameObject& receiver, EventKind kind, Collider& other, Collision* collision);
  bool QueriesTriggers(QueryTriggerInteraction q) const;

  std::vector<Proxy> _proxies;
  std::vector<Rigidbody*> _bodies;
  std::vector<Transform*> _bodyTransforms;  // beside _bodies, to fetch ahead
  std::vector<uint32_t> _bodySteps;         // beside _bodies: the step that last moved each
  uint64_t _layerChanges = 0;               // GameObject::layerChanges() when the layers were read
  bool _attachmentsDirty = false;
  uint64_t _hierarchyVersion = 0;
  bool _dirty = true;
  int _syncedFrame = -1;
  uint32_t _step = 0;

  // The grid: entries sorted by the cell of their box's lowest corner, rows of
  // cells along x, so a run of cells in one row is one run of entries.
  float _cell = 1.0f;
  float _originX = 0.0f, _originZ = 0.0f;
  int32_t _nx = 0, _nz = 0;
  std::vector<uint32_t> _cellStart;
  std::vector<GridEntry> _entries;
  std::vector<uint32_t> _cellOfProxy;
  std::vector<GridEntry> _placements;        // in proxy order
  std::vector<detail::WorldShape> _shapes;   // shapes other than spheres, by proxy
  std::vector<detail::Aabb> _boxes;          // and their boxes
  Vector2 _cornerLo{0.0f}, _cornerHi{0.0f};  // range of the boxes' lowest corners on the sea plane
  float _widest = 0.0f;                      // widest box in the grid, at most one cell
  std::vector<uint32_t> _deferred;
  double _widthSum = 0.0;
  std::vector<uint32_t> _big;      // proxies too wide for a cell, checked against everything
  std::vector<uint32_t> _bigNear;  // scratch: what one wide shape may touch, in proxy order

  PairTable _pairs;
  std::vector<SolidContact> _solids;
  std::vector<Event> _events;
  bool _dispatching = false;
  uint32_t _removedWhileDispatching = 0;  // colliders that left the world during this dispatch
};

}  // namespace engine
