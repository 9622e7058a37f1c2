#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace engine {

namespace {
// Asks for the cache lines that hold the fields `first` through `last`, the
// ones a pass is about to read: named, so the fetch follows the class's layout
// wherever its fields move. The stretch fits in one line, so wherever the
// object starts it spans at most two: the one of its first byte and the one of
// its last.
template <class First, class Last>
void FetchFields(const First& first, const Last& last) {
  const char* from = reinterpret_cast<const char*>(&first);
  const char* to = reinterpret_cast<const char*>(&last) + sizeof(Last) - 1;
  assert(to >= from && to - from < 64);
  __builtin_prefetch(from);
  __builtin_prefetch(to);
}

// After input, before the tweens and cameras that read where things ended up.
const SystemRegistration<PhysicsWorld> kRegisterPhysics(100);

uint64_t PairKey(int idA, int idB) {
  const uint32_t lo = static_cast<uint32_t>(std::min(idA, idB));
  const uint32_t hi = static_cast<uint32_t>(std::max(idA, idB));
  return (static_cast<uint64_t>(lo) << 32) | hi;
}

uint32_t LayerBit(int layer) { return (layer >= 0 && layer < 32) ? (1u << layer) : 0u; }

// Cells this many times the mean collider width: small enough that a
// collider meets few others in its neighbourhood, big enough for few rows per query.
constexpr float kCellOverWidth = 2.0f;

}  // namespace

// ---------------------------------------------------------------------------
// Pair table: open addressing with linear probing; removed slots are reused
// after a rehash into the spare buffer, so a steady scene never allocates.

size_t PhysicsWorld::PairTable::Index(uint64_t key) const {
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 17) & (_slots.size() - 1);
}

bool PhysicsWorld::PairTable::Contains(uint64_t key) const {
  if (_slots.empty()) return false;
  for (size_t i = Index(key);; i = (i + 1) & (_slots.size() - 1)) {
    const Slot& s = _slots[i];
    if (s.state == 0) return false;
    if (s.state == 1 && s.key == key) return true;
  }
}

bool PhysicsWorld::PairTable::Touch(uint64_t key, Collider* a, Collider* b, bool trigger, uint32_t step) {
  if ((_live + _removed + 1) * 2 > _slots.size())
    Rehash(std::max<size_t>(64, _slots.size() * (_live * 4 > _slots.size() ? 2 : 1)));
  size_t firstFree = static_cast<size_t>(-1);
  size_t i = Index(key);
  for (;; i = (i + 1) & (_slots.size() - 1)) {
    Slot& s = _slots[i];
    if (s.state == 0) break;
    if (s.state == 2) {
      if (firstFree == static_cast<size_t>(-1)) firstFree = i;
      continue;
    }
    if (s.key == key) {
      s.step = step;
      s.trigger = trigger;
      return false;
    }
  }
  if (firstFree != static_cast<size_t>(-1)) {
    i = firstFree;
    --_removed;
  }
  _slots[i] = {key, a, b, step, 1, trigger};
  ++_live;
  return true;
}

void PhysicsWorld::PairTable::Erase(Slot& slot) {
  slot.state = 2;
  slot.a = slot.b = nullptr;
  --_live;
  ++_removed;
}

void PhysicsWorld::PairTable::CompactIfNeeded() {
  if (_removed * 4 > _slots.size()) Rehash(_slots.size());
}

void PhysicsWorld::PairTable::Rehash(size_t capacity) {
  _spare.assign(capacity, Slot{});
  std::swap(_spare, _slots);
  _live = 0;
  _removed = 0;
  for (const Slot& s : _spare) {
    if (s.state != 1) continue;
    size_t i = Index(s.key);
    while (_slots[i].state != 0) i = (i + 1) & (_slots.size() - 1);
    _slots[i] = s;
    ++_live;
  }
}

// ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() {
  _hierarchyVersion = Transform::hierarchyVersion();
  if (Engine::Exists()) {
    for (const auto& [a, b] : Engine::Get().buildSettings().ignoredCollisions) {
      ignoredLayers[a & 31] |= LayerBit(b);
      ignoredLayers[b & 31] |= LayerBit(a);
    }
  }
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Current() {
  if (!Engine::Exists()) return nullptr;
  return &Engine::Get().System<PhysicsWorld>();
}

void PhysicsWorld::Add(Collider& c) {
  if (c._slot >= 0) return;
  c._slot = static_cast<int32_t>(_proxies.size());
  Proxy p;
  p.collider = &c;
  p.transform = &c.transform();
  p.object = &c.gameObject();
  p.id = c.GetInstanceID();
  p.layer = p.object->layer();
  p.flags = (c.actsAsBody() ? kController | kHasBody : 0u) |
            (dynamic_cast<SphereCollider*>(&c) != nullptr ? kSphere : 0u) | (c.isTrigger ? kTrigger : 0u);
  _proxies.push_back(p);
  _attachmentsDirty = true;
  _dirty = true;
}

void PhysicsWorld::Remove(Collider& c, bool notify) {
  if (c._slot < 0) return;
  const size_t slot = static_cast<size_t>(c._slot);
  if (slot + 1 != _proxies.size()) {
    _proxies[slot] = _proxies.back();
    _proxies[slot].collider->_slot = static_cast<int32_t>(slot);
  }
  _proxies.pop_back();
  c._slot = -1;
  _dirty = true;
  // The news still to be sent in this step must not reach a collider that
  // may be freed before it comes up.
  if (_dispatching) {
    ++_removedWhileDispatching;
    for (Event& e : _events) {
      if (e.a == &c) e.a = nullptr;
      if (e.b == &c) e.b = nullptr;
    }
  }
  if (c._pairCount == 0) return;

  // Its contacts end now: the other side hears the exit even though this
  // collider will not be seen again (it may be about to be freed).
  struct Ended {
    Ref<Collider> a, b;
    bool trigger;
  };
  std::vector<Ended> ended;
  for (auto& s : _pairs.slots()) {
    if (s.state != 1 || (s.a != &c && s.b != &c)) continue;
    Collider* other = s.a == &c ? s.b : s.a;
    other->_pairCount--;
    ended.push_back({Ref<Collider>(&c), Ref<Collider>(other), s.trigger});
    _pairs.Erase(s);
  }
  c._pairCount = 0;
  if (!notify) return;
  const ContactPoint none;
  for (auto& e : ended) {
    if (!e.trigger) continue;
    Collider* self = e.a.get();
    Collider* other = e.b.get();
    if (!self || !other) continue;
    Deliver(EventKind::Exit, *other, *self, none, Vector3(0.0f));
    if (e.a.get() && e.b.get()) Deliver(EventKind::Exit, *self, *other, none, Vector3(0.0f));
  }
}

void PhysicsWorld::Add(Rigidbody& b) {
  if (b._slot >= 0) return;
  b._slot = static_cast<int32_t>(_bodies.size());
  _bodies.push_back(&b);
  _bodyTransforms.push_back(&b.transform());
  _bodySteps.push_back(0);
  _attachmentsDirty = true;
}

void PhysicsWorld::Remove(Rigidbody& b) {
  if (b._slot < 0) return;
  const size_t slot = static_cast<size_t>(b._slot);
  if (slot + 1 != _bodies.size()) {
    _bodies[slot] = _bodies.back();
    _bodyTransforms[slot] = _bodyTransforms.back();
    _bodySteps[slot] = _bodySteps.back();
    _bodies[slot]->_slot = static_cast<int32_t>(slot);
  }
  _bodies.pop_back();
  _bodyTransforms.pop_back();
  _bodySteps.pop_back();
  b._slot = -1;
  // Proxies may point at it until the next full look-up; every reader of
  // Proxy::body goes through EnsureAttachments (or BodyOf) first.
  _attachmentsDirty = true;
  _dirty = true;
}

void PhysicsWorld::EnsureAttachments() {
  const uint64_t version = Transform::hierarchyVersion();
  if (!_attachmentsDirty && version == _hierarchyVersion) return;
  _attachmentsDirty = false;
  _hierarchyVersion = version;
  for (Proxy& p : _proxies) {
    Rigidbody* rb = p.collider->GetComponentInParent<Rigidbody>();
    p.body = (rb && rb->_slot >= 0) ? rb : nullptr;
    p.flags &= ~(kHasBody | kBodyHere | kBodyElsewhere);
    if (p.body || (p.flags & kController)) p.flags |= kHasBody;
    if (p.body) p.flags |= &p.body->gameObject() == p.object ? kBodyHere : kBodyElsewhere;
  }
}

Rigidbody* PhysicsWorld::BodyOf(const Collider& c) {
  // Between steps, after bodies came or went, look this one up alone: a scene
  // being torn down must not redo every collider for each body it loses.
  if (c._slot < 0 || _attachmentsDirty || Transform::hierarchyVersion() != _hierarchyVersion) {
    Rigidbody* rb = c.GetComponentInParent<Rigidbody>();
    return (rb && rb->_slot >= 0) ? rb : nullptr;
  }
  return _proxies[static_cast<size_t>(c._slot)].body;
}

detail::WorldShape PhysicsWorld::ShapeOf(uint32_t i) const {
  if ((_proxies[i].flags & kSphere) == 0) return _shapes[i];
  detail::WorldShape shape;
  shape.kind = detail::ShapeKind::Sphere;
  shape.a = shape.b = _placements[i].center;
  shape.radius = _placements[i].radius;
  return shape;
}

detail::Aabb PhysicsWorld::BoxOf(uint32_t i) const { return EntryBox(_placements[i]); }

detail::Aabb PhysicsWorld::EntryBox(const GridEntry& e) const {
  if ((e.flags & kSphere) == 0) return _boxes[e.proxy];
  return {e.center - Vector3(e.radius), e.center + Vector3(e.radius)};
}

void PhysicsWorld::EnsureSynced() {
  if (_dirty || _syncedFrame != Engine::Get().time().frameCount) Sync();
}

void PhysicsWorld::SyncTransforms() { Sync(); }

void PhysicsWorld::Sync(bool step, float dt) {
  EnsureAttachments();
  const size_t n = _proxies.size();
  // Layers change seldom: read them again only after one has.
  if (_layerChanges != GameObject::layerChanges()) {
    _layerChanges = GameObject::layerChanges();
    for (Proxy& p : _proxies) p.layer = p.object->layer();
  }
  _placements.resize(n);
  _shapes.resize(n);
  _boxes.resize(n);
  _deferred.clear();
  double widthSum = 0.0;
  Vector2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  auto finish = [&](size_t i) {
    Proxy& p = _proxies[i];
    const Collider& c = *p.collider;
    GridEntry& q = _placements[i];
    if (p.flags & kSphere) {
      // Spheres are most of a level: no virtual call and no shape written,
      // only the centre and radius.
      static_cast<const SphereCollider&>(c).WorldSphereAt(*p.transform, q.center, q.radius);
    } else {
      _shapes[i] = c.ShapeAt(*p.transform);
      const detail::Aabb box = _boxes[i] = detail::BoundsOf(_shapes[i]);
      q.center = (box.min + box.max) * 0.5f;
      q.radius = 0.5f * std::max(box.max.x - box.min.x, box.max.z - box.min.z);
    }
    p.flags = (p.flags & ~kTrigger) | (c.isTrigger ? kTrigger : 0u);
    q.collider = p.collider;
    q.proxy = static_cast<uint32_t>(i);
    q.layerBit = LayerBit(p.layer);
    q.flags = p.flags & kGridFlags;
    float minX, minZ, width;
    Footprint(q, minX, minZ, width);
    if (std::isfinite(minX) && std::isfinite(minZ)) {
      lo = glm::min(lo, Vector2(minX, minZ));
      hi = glm::max(hi, Vector2(minX, minZ));
    }
    widthSum += width;
  };
  // The colliders, bodies and transforms live all over the heap: ask for the
  // ones a few places ahead while working on this one. A root object's body
  // is moved right before its collider is read, so each object is visited once.
  constexpr size_t kAhead = 12;
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) {
      const Proxy& a = _proxies[i + kAhead];
      if (a.flags & kSphere) {
        FetchFields(a.collider->isTrigger, static_cast<const SphereCollider*>(a.collider)->radius);
      } else {
        FetchFields(a.collider->isTrigger, a.collider->center);
      }
      FetchFields(a.transform->_parent, a.transform->localRotation());
      FetchFields(a.transform->_frameValid, a.transform->_frame.rotation);
      if (step && a.body) FetchFields(a.body->velocity, a.body->_slot);
    }
    Proxy& p = _proxies[i];
    if (step && p.body) {
      if (!(p.flags & kBodyHere) || p.transform->parent()) {
        _deferred.push_back(static_cast<uint32_t>(i));  // after every body has moved
        continue;
      }
      // Marked in the world, not on the body: the body's own lines stay clean.
      uint32_t& moved = _bodySteps[static_cast<size_t>(p.body->_slot)];
      if (moved != _step) {
        moved = _step;
        p.body->Integrate(dt, gravity, *p.transform);
      }
    }
    finish(i);
  }
  if (step) {
    for (size_t i = 0; i < _bodies.size(); ++i) {
      if (_bodySteps[i] == _step) continue;
      _bodySteps[i] = _step;
      _bodies[i]->Integrate(dt, gravity, *_bodyTransforms[i]);
    }
    for (uint32_t i : _deferred) finish(i);
  }
  _widthSum = widthSum;
  _cornerLo = lo;
  _cornerHi = hi;
  BuildGrid();
  _dirty = false;
  _syncedFrame = Engine::Get().time().frameCount;
}

void PhysicsWorld::BuildGrid() {
  const size_t n = _proxies.size();
  _big.clear();
  _nx = _nz = 0;
  if (n == 0 || !(_cornerLo.x <= _cornerHi.x)) {
    _entries.clear();
    for (size_t i = 0; i < n; ++i) _big.push_back(static_cast<uint32_t>(i));
    if (n) _cellOfProxy.assign(n, std::numeric_limits<uint32_t>::max());
    return;
  }

  // Cells twice the mean width hold almost everything; the few wider shapes
  // (a level-sized trigger) are kept aside and checked against all.
  float cell = std::max(kCellOverWidth * static_cast<float>(_widthSum / static_cast<double>(n)), 1e-3f);
  if (!std::isfinite(cell)) cell = 1.0f;
  const float minX = _cornerLo.x, minZ = _cornerLo.y, maxX = _cornerHi.x, maxZ = _cornerHi.y;

  // A few far-flung shapes must not make the grid huge: past a few cells per
  // shape, the cells grow instead.
  const double cap = 4.0 * static_cast<double>(n) + 64.0;
  double nx = std::floor((maxX - minX) / cell) + 1.0, nz = std::floor((maxZ - minZ) / cell) + 1.0;
  if (nx * nz > cap) {
    cell = static_cast<float>(cell * std::sqrt(nx * nz / cap) * 1.01);
    nx = std::floor((maxX - minX) / cell) + 1.0;
    nz = std::floor((maxZ - minZ) / cell) + 1.0;
    while (nx * nz > cap) {
      cell *= 1.1f;
      nx = std::floor((maxX - minX) / cell) + 1.0;
      nz = std::floor((maxZ - minZ) / cell) + 1.0;
    }
  }
  _cell = cell;
  _originX = minX;
  _originZ = minZ;
  _nx = static_cast<int32_t>(nx);
  _nz = static_cast<int32_t>(nz);

  const size_t cells = static_cast<size_t>(_nx) * static_cast<size_t>(_nz);
  // Room to spare, so that a crowd drifting about does not keep reallocating.
  if (_cellStart.capacity() < cells + 1) _cellStart.reserve((cells + 1) * 5 / 4);
  _cellStart.assign(cells + 1, 0);
  _cellOfProxy.resize(n);
  const float inv = 1.0f / cell;
  const float fits = cell * 0.999f;  // the margin keeps "fits in a cell" true after rounding
  float widest = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    float lowX, lowZ, width;
    Footprint(_placements[i], lowX, lowZ, width);
    if (!(width <= fits) || !std::isfinite(lowX) || !std::isfinite(lowZ)) {
      _cellOfProxy[i] = std::numeric_limits<uint32_t>::max();
      _big.push_back(static_cast<uint32_t>(i));
      continue;
    }
    widest = std::max(widest, width);
    const int32_t cx = CellAlong(lowX, minX, inv, _nx);
    const int32_t cz = CellAlong(lowZ, minZ, inv, _nz);
    const uint32_t c = static_cast<uint32_t>(cz * _nx + cx);
    _cellOfProxy[i] = c;
    _cellStart[c]++;
  }
  _widest = widest;
  for (size_t c = 1; c < cells; ++c) _cellStart[c] += _cellStart[c - 1];
  const size_t total = n - _big.size();
  _cellStart[cells] = static_cast<uint32_t>(total);
  _entries.resize(total);
  // Each cell's end moves back to its start as its entries go in, last first,
  // which keeps them in proxy order within the cell.
  for (size_t i = n; i-- > 0;) {
    const uint32_t c = _cellOfProxy[i];
    if (c == std::numeric_limits<uint32_t>::max()) continue;
    _entries[--_cellStart[c]] = _placements[i];
  }
}

bool PhysicsWorld::CandidateCells(const detail::Aabb& box, CellSpan& span) const {
  if (_nx == 0) return false;
  // Shapes are filed by their lowest corner and are at most `_widest`
  // across, so those that can touch the box have that corner within
  // `_widest` below the box.
  const float inv = 1.0f / _cell;
  const float lx = (box.min.x - _widest - _originX) * inv, hx = (box.max.x - _originX) * inv;
  const float lz = (box.min.z - _widest - _originZ) * inv, hz = (box.max.z - _originZ) * inv;
  if (!(hx >= 0.0f) || !(hz >= 0.0f) || !(lx < static_cast<float>(_nx)) || !(lz < static_cast<float>(_nz)))
    return false;
  span.x0 = std::max(0, static_cast<int32_t>(std::floor(lx)));
  span.z0 = std::max(0, static_cast<int32_t>(std::floor(lz)));
  span.x1 = std::min(_nx - 1, static_cast<int32_t>(hx));
  span.z1 = std::min(_nz - 1, static_cast<int32_t>(hz));
  return true;
}

template <class Fn>
void PhysicsWorld::ForEachCandidate(const detail::Aabb& box, Fn&& fn) {
  for (uint32_t p : _big)
    if (detail::AabbOverlap(BoxOf(p), box)) fn(p);
  CellSpan cells;
  if (!CandidateCells(box, cells)) return;
  for (int32_t z = cells.z0; z <= cells.z1; ++z) {
    const uint32_t from = _cellStart[static_cast<size_t>(z * _nx + cells.x0)];
    const uint32_t to = _cellStart[static_cast<size_t>(z * _nx + cells.x1 + 1)];
    for (uint32_t k = from; k < to; ++k)
      if (detail::AabbOverlap(EntryBox(_entries[k]), box)) fn(_entries[k].proxy);
  }
}

// ---------------------------------------------------------------------------
// The step

void PhysicsWorld::FixedStep(float dt) {
  ++_step;
  Sync(/*step=*/true, dt);
  _events.clear();
  _solids.clear();

  // Every pair once: a shape against the rest of its cell and the next cell
  // in its row (one run of entries), and against the three cells above it.
  auto candidate = [this](const GridEntry& e, const GridEntry& f) {
    if (((e.flags | f.flags) & kHasBody) == 0) return;
    if ((e.flags & f.flags & kSphere) != 0) {
      const Vector3 d = e.center - f.center;
      const float reach = e.radius + f.radius;
      if (glm::dot(d, d) > reach * reach) return;
      ConsiderPair(e.proxy, f.proxy, /*overlapKnown=*/true);
      return;
    }
    if (detail::AabbOverlap(EntryBox(e), EntryBox(f))) ConsiderPair(e.proxy, f.proxy, false);
  };
  const size_t count = _entries.size();
  const float inv = 1.0f / _cell;
  for (size_t i = 0; i < count; ++i) {
    const GridEntry& e = _entries[i];
    int32_t cx, cz;
    CellOf(e, inv, cx, cz);
    const uint32_t rowEnd = _cellStart[static_cast<size_t>(cz * _nx + std::min(cx + 1, _nx - 1) + 1)];
    for (uint32_t k = static_cast<uint32_t>(i) + 1; k < rowEnd; ++k) candidate(e, _entries[k]);
    if (cz + 1 < _nz) {
      const size_t row = static_cast<size_t>((cz + 1) * _nx);
      const uint32_t from = _cellStart[row + static_cast<size_t>(std::max(cx - 1, 0))];
      const uint32_t to = _cellStart[row + static_cast<size_t>(std::min(cx + 1, _nx - 1)) + 1];
      for (uint32_t k = from; k < to; ++k) candidate(e, _entries[k]);
    }
  }
  for (uint32_t b : _big) ConsiderWidePairs(b);

  ResolveSolids();

  // Pairs not seen in this step have ended.
  for (auto& s : _pairs.slots()) {
    if (s.state != 1 || s.step == _step) continue;
    s.a->_pairCount--;
    s.b->_pairCount--;
    if (s.trigger) _events.push_back({EventKind::Exit, s.a, s.b, s.key, {}, Vector3(0.0f), 3});
    _pairs.Erase(s);
  }
  _pairs.CompactIfNeeded();

  Dispatch();
  // Callbacks and the frame's hooks may move things before the next query.
  _dirty = true;
}

void PhysicsWorld::ConsiderWidePairs(uint32_t wide) {
  // The cells under the wide shape's box, and the wide shapes after it (two
  // wide shapes meet once, from the first of them). Pairs go out in proxy
  // order, as a walk over every collider would send them, so contacts and
  // their callbacks come in the same order whatever the grid looks like.
  const detail::Aabb box = BoxOf(wide);
  _bigNear.clear();
  CellSpan cells;
  if (CandidateCells(box, cells)) {
    for (int32_t z = cells.z0; z <= cells.z1; ++z) {
      const uint32_t from = _cellStart[static_cast<size_t>(z * _nx + cells.x0)];
      const uint32_t to = _cellStart[static_cast<size_t>(z * _nx + cells.x1 + 1)];
      for (uint32_t k = from; k < to; ++k) _bigNear.push_back(_entries[k].proxy);
    }
  }
  for (uint32_t other : _big)
    if (other > wide) _bigNear.push_back(other);
  std::sort(_bigNear.begin(), _bigNear.end());
  for (uint32_t p : _bigNear)
    if (detail::AabbOverlap(box, BoxOf(p))) ConsiderPair(wide, p, false);
}

void PhysicsWorld::ConsiderPair(uint32_t i, uint32_t j, bool overlapKnown) {
  const Proxy& pa = _proxies[i];
  const Proxy& pb = _proxies[j];
  if (((pa.flags | pb.flags) & kHasBody) == 0) return;
  if (pa.body && pa.body == pb.body) return;
  if (pa.object == pb.object) return;
  if ((ignoredLayers[pa.layer & 31] & LayerBit(pb.layer)) != 0) return;
  const bool trigger = ((pa.flags | pb.flags) & kTrigger) != 0;
  detail::ShapeContact contact;
  if (trigger) {
    if (!overlapKnown && !detail::ShapesOverlap(ShapeOf(i), ShapeOf(j))) return;
  } else {
    // A character controller meets solid things through Move, not through
    // collision callbacks; those need a real body.
    if (!pa.body && !pb.body) return;
    if (!detail::ShapesContact(ShapeOf(i), ShapeOf(j), contact)) return;
  }
  // Pairs are stored with the lower instance id first.
  const bool swap = pa.id > pb.id;
  const Proxy& first = swap ? pb : pa;
  const Proxy& second = swap ? pa : pb;
  Collider* a = first.collider;
  Collider* b = second.collider;
  if (swap) {
    contact.point -= contact.normal * contact.depth;
    contact.normal = -contact.normal;
  }
  const uint64_t key = PairKey(pa.id, pb.id);
  const bool fresh = _pairs.Touch(key, a, b, trigger, _step);
  if (fresh) {
    a->_pairCount++;
    b->_pairCount++;
  }
  // Whose body sits on another object, so that the callbacks need not look.
  const uint8_t elsewhere =
      static_cast<uint8_t>(((first.flags & kBodyElsewhere) ? 1 : 0) | ((second.flags & kBodyElsewhere) ? 2 : 0));
  if (trigger) {
    _events.push_back({fresh ? EventKind::Enter : EventKind::Stay, a, b, key, {}, Vector3(0.0f), elsewhere});
    return;
  }
  _solids.push_back({swap ? j : i, swap ? i : j, contact});
  if (fresh) {
    const Vector3 va = first.body ? first.body->velocity : Vector3(0.0f);
    const Vector3 vb = second.body ? second.body->velocity : Vector3(0.0f);
    _events.push_back(
        {EventKind::CollisionEnter, a, b, key, {contact.point, contact.normal, -contact.depth}, va - vb, elsewhere});
  }
}

void PhysicsWorld::ResolveSolids() {
  for (const SolidContact& s : _solids) {
    Rigidbody* ra = _proxies[s.a].body;
    Rigidbody* rb = _proxies[s.b].body;
    const float ia = ra ? ra->inverseMass() : 0.0f, ib = rb ? rb->inverseMass() : 0.0f;
    const float sum = ia + ib;
    if (sum <= 0.0f) continue;
    const Vector3 n = s.contact.normal;
    const float depth = s.contact.depth;
    if (ia > 0.0f) ra->transform().SetPosition(ra->transform().position() + n * (depth * ia / sum));
    if (ib > 0.0f) rb->transform().SetPosition(rb->transform().position() - n * (depth * ib / sum));
    // Take away the closing speed along the normal; no bounce.
    const Vector3 va = ra ? ra->velocity : Vector3(0.0f), vb = rb ? rb->velocity : Vector3(0.0f);
    const float closing = glm::dot(va - vb, n);
    if (closing >= 0.0f) continue;
    const float j = -closing / sum;
    if (ia > 0.0f) ra->velocity += n * (j * ia);
    if (ib > 0.0f) rb->velocity -= n * (j * ib);
  }
}

// ---------------------------------------------------------------------------
// Callbacks

void PhysicsWorld::Dispatch() {
  // Each callback walks both objects' components, all over the heap. Fetch
  // ahead in two stages, the second reading only what the first brought in:
  // the objects' lists of components, then the components themselves.
  const size_t count = _events.size();
  auto stage = [this, count](size_t k, bool components) {
    if (k >= count) return;
    for (const Collider* c : {_events[k].a, _events[k].b}) {
      if (!c) continue;
      const GameObject& go = c->gameObject();
      if ((go.componentHooks() & kHookContacts) == 0) continue;  // its components will not be read
      const auto& comps = go.components();
      if (!components) {
        __builtin_prefetch(comps.data());
        continue;
      }
      for (const auto& comp : comps) __builtin_prefetch(comp.get());
    }
  };
  _dispatching = true;
  _removedWhileDispatching = 0;
  for (size_t i = 0; i < _events.size(); ++i) {
    stage(i + 2, false);
    stage(i + 1, true);
    const EventKind kind = _events[i].kind;
    Collider* a = _events[i].a;
    Collider* b = _events[i].b;
    if (!a || !b) continue;
    // A callback earlier in this list may have switched one of them off;
    // then its exit has been sent already and this news is stale. Only a
    // collider leaving the world ends pairs here, so until one does, every
    // pair in the list still stands.
    auto current = [&] {
      return kind == EventKind::Exit || _removedWhileDispatching == 0 ||
             (a->_slot >= 0 && b->_slot >= 0 && _pairs.Contains(_events[i].key));
    };
    if (!current()) continue;
    const ContactPoint contact = _events[i].contact;
    const Vector3 rel = _events[i].relativeVelocity;
    const uint8_t elsewhere = _events[i].bodyElsewhere;
    Deliver(kind, *a, *b, contact, rel, (elsewhere & 1) != 0);
    if (!_events[i].a || !_events[i].b || !current()) continue;
    const ContactPoint flipped{contact.point, -contact.normal, contact.separation};
    Deliver(kind, *b, *a, flipped, -rel, (elsewhere & 2) != 0);
  }
  _dispatching = false;
  _events.clear();
}

void PhysicsWorld::Deliver(EventKind kind, Collider& self, Collider& other, const ContactPoint& contact,
                           const Vector3& relativeVelocity, bool bodyMayBeElsewhere) {
  // The collider's own object hears it, and so does its body's object when
  // the body sits on a parent.
  GameObject& own = self.gameObject();
  Rigidbody* body = bodyMayBeElsewhere ? BodyOf(self) : nullptr;
  Ref<GameObject> bodyObject(body && &body->gameObject() != &own ? &body->gameObject() : nullptr);
  if (kind == EventKind::CollisionEnter) {
    // Seen from `self`: the other's velocity relative to it.
    Collision collision(other, BodyOf(other), contact, -relativeVelocity);
    SendTo(own, kind, other, &collision);
    if (GameObject* go = bodyObject.get()) SendTo(*go, kind, other, &collision);
    return;
  }
  SendTo(own, kind, other, nullptr);
  if (GameObject* go = bodyObject.get()) SendTo(*go, kind, other, nullptr);
}

void PhysicsWorld::SendTo(GameObject& receiver, EventKind kind, Collider& other, Collision* collision) {
  static constexpr uint32_t kHookOf[] = {kHookTriggerEnter, kHookTriggerStay, kHookTriggerExit, kHookCollisionEnter};
  // Most objects hear none of it: a fish with a collider and a body only.
  if ((receiver.componentHooks() & kHookOf[static_cast<int>(kind)]) == 0) return;
  if (!receiver.activeInHierarchy()) return;
  const auto& comps = receiver.components();
  // By index: a callback may add components to this object.
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (!c->isActiveAndEnabled()) continue;
    RunningScope running(c);
    switch (kind) {
      case EventKind::Enter: c->OnTriggerEnter(other); break;
      case EventKind::Stay: c->OnTriggerStay(other); break;
      case EventKind::Exit: c->OnTriggerExit(other); break;
      case EventKind::CollisionEnter: c->OnCollisionEnter(*collision); break;
    }
    if (!receiver.alive() || !other.alive()) return;
  }
}

// ---------------------------------------------------------------------------
// Queries

bool PhysicsWorld::QueriesTriggers(QueryTriggerInteraction q) const {
  return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
}

template <class Out>
void PhysicsWorld::QuerySphereInto(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction query,
                                   Out&& sink) {
  EnsureSynced();
  const bool triggers = QueriesTriggers(query);
  const uint32_t mask = static_cast<uint32_t>(layerMask);
  const detail::Aabb box{center - Vector3(radius), center + Vector3(radius)};
  for (uint32_t i : _big) {
    const Proxy& p = _proxies[i];
    if ((mask & LayerBit(p.layer)) == 0 || ((p.flags & kTrigger) && !triggers)) continue;
    if (!detail::AabbOverlap(BoxOf(i), box) || !detail::SphereOverlapsShape(ShapeOf(i), center, radius)) continue;
    if (!sink(*p.collider)) return;
  }
  CellSpan cells;
  if (!CandidateCells(box, cells)) return;
  const uint32_t skip = triggers ? 0u : kTrigger;
  const auto [x0, z0, x1, z1] = cells;
  // Without branching on each test: every sphere and every other shape is
  // written down, and the counts move only for the ones that pass; the
  // buffers are handed on when nearly full and at the end.
  Collider* hits[256];
  uint32_t others[64];
  uint32_t nh = 0, no = 0;
  auto flush = [&]() {
    for (uint32_t h = 0; h < nh; ++h)
      if (!sink(*hits[h])) return false;
    for (uint32_t o = 0; o < no; ++o) {
      const GridEntry& e = _entries[others[o]];
      if (!detail::AabbOverlap(_boxes[e.proxy], box) || !detail::SphereOverlapsShape(_shapes[e.proxy], center, radius))
        continue;
      if (!sink(*e.collider)) return false;
    }
    nh = no = 0;
    return true;
  };
  for (int32_t z = z0; z <= z1; ++z) {
    const uint32_t from = _cellStart[static_cast<size_t>(z * _nx + x0)];
    const uint32_t to = _cellStart[static_cast<size_t>(z * _nx + x1 + 1)];
    for (uint32_t k = from; k < to; ++k) {
      const GridEntry& e = _entries[k];
      const Vector3 d = e.center - center;
      const float reach = e.radius + radius;
      const bool wanted = ((mask & e.layerBit) != 0) & ((e.flags & skip) == 0);
      const bool sphere = (e.flags & kSphere) != 0;
      hits[nh] = e.collider;
      nh += static_cast<uint32_t>(wanted & sphere & (glm::dot(d, d) <= reach * reach));
      others[no] = k;
      no += static_cast<uint32_t>(wanted & !sphere);
      if (nh == 256 || no == 64) {
        if (!flush()) return;
      }
    }
  }
  flush();
}

void PhysicsWorld::QuerySphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction query,
                               Sink sink, void* ctx) {
  QuerySphereInto(center, radius, layerMask, query, [&](Collider& c) { return sink(ctx, c); });
}

int PhysicsWorld::QuerySphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction query,
                              Collider** out, int capacity) {
  int n = 0;
  if (capacity <= 0) return 0;
  QuerySphereInto(center, radius, layerMask, query, [&](Collider& c) {
    out[n++] = &c;
    return n < capacity;
  });
  return n;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                           QueryTriggerInteraction query, RaycastHit* hit) {
  EnsureSynced();
  const bool triggers = QueriesTriggers(query);
  const uint32_t mask = static_cast<uint32_t>(layerMask);
  float best = maxDistance;
  int found = -1;
  Vector3 bestNormal(0.0f);
  auto test = [&](uint32_t i) {
    const Proxy& p = _proxies[i];
    if ((mask & LayerBit(p.layer)) == 0 || ((p.flags & kTrigger) && !triggers)) return;
    float t;
    Vector3 n;
    if (detail::RayShape(ShapeOf(i), origin, direction, best, t, n) && (found < 0 || t < best)) {
      best = t;
      found = static_cast<int>(i);
      bestNormal = n;
    }
  };
  for (uint32_t p : _big) test(p);

  if (_nx > 0) {
    // Walk the cells under the ray on the sea plane, nearest first. A shape
    // in cell c reaches into c + 1, so each cell also looks one cell back;
    // once the best hit is nearer than where the current cell ends, no shape
    // still unseen can beat it.
    const float gx = static_cast<float>(_nx + 1) * _cell, gz = static_cast<float>(_nz + 1) * _cell;
    const Vector3 o(origin.x - _originX, origin.y, origin.z - _originZ);
    float t0 = 0.0f, t1 = best;
    auto clip = [&](float start, float dir, float size) {
      if (std::abs(dir) < 1e-12f) return start >= 0.0f && start <= size;
      float a = (0.0f - start) / dir, b = (size - start) / dir;
      if (a > b) std::swap(a, b);
      t0 = std::max(t0, a);
      t1 = std::min(t1, b);
      return t0 <= t1;
    };
    if (clip(o.x, direction.x, gx) && clip(o.z, direction.z, gz)) {
      const float px = o.x + direction.x * t0, pz = o.z + direction.z * t0;
      int32_t cx = std::clamp(static_cast<int32_t>(std::floor(px / _cell)), 0, _nx);
      int32_t cz = std::clamp(static_cast<int32_t>(std::floor(pz / _cell)), 0, _nz);
      const int32_t sx = direction.x > 0.0f ? 1 : -1, sz = direction.z > 0.0f ? 1 : -1;
      const float inf = std::numeric_limits<float>::infinity();
      const float dx = std::abs(direction.x) > 1e-12f ? _cell / std::abs(direction.x) : inf;
      const float dz = std::abs(direction.z) > 1e-12f ? _cell / std::abs(direction.z) : inf;
      auto firstBoundary = [&](float p, float dir, int32_t c) {
        if (std::abs(dir) <= 1e-12f) return inf;
        const float edge = static_cast<float>(dir > 0.0f ? c + 1 : c) * _cell;
        return std::max(t0, t0 + (edge - p) / dir);
      };
      float nextX = firstBoundary(px, direction.x, cx), nextZ = firstBoundary(pz, direction.z, cz);
      for (int guard = 0; guard < 4 * (_nx + _nz) + 8; ++guard) {
        for (int32_t z = std::max(cz - 1, 0); z <= std::min(cz, _nz - 1); ++z) {
          const int32_t xs = std::max(cx - 1, 0), xe = std::min(cx, _nx - 1);
          if (xs > xe) continue;
          const uint32_t from = _cellStart[static_cast<size_t>(z * _nx + xs)];
          const uint32_t to = _cellStart[static_cast<size_t>(z * _nx + xe + 1)];
          for (uint32_t k = from; k < to; ++k) test(_entries[k].proxy);
        }
        const float cellEnd = std::min(nextX, nextZ);
        if ((found >= 0 && best <= cellEnd) || cellEnd > t1 || cellEnd == inf) break;
        if (nextX < nextZ) {
          cx += sx;
          nextX += dx;
        } else {
          cz += sz;
          nextZ += dz;
        }
        if (cx < 0 || cx > _nx || cz < 0 || cz > _nz) break;
      }
    }
  }
  if (found < 0) return false;
  if (hit) {
    hit->distance = best;
    hit->point = origin + direction * best;
    hit->normal = bestNormal;
    hit->collider = _proxies[static_cast<size_t>(found)].collider;
  }
  return true;
}

int PhysicsWorld::SolidContacts(const detail::WorldShape& shape, const Collider& self, detail::ShapeContact* out,
                                int capacity) {
  EnsureSynced();
  const int selfLayer = self.gameObject().layer() & 31;
  int n = 0;
  ForEachCandidate(detail::BoundsOf(shape), [&](uint32_t i) {
    if (n >= capacity) return;
    const Proxy& p = _proxies[i];
    if ((p.flags & kTrigger) || p.collider == &self || p.object == &self.gameObject()) return;
    if ((ignoredLayers[selfLayer] & LayerBit(p.layer)) != 0) return;
    detail::ShapeContact c;
    if (detail::ShapesContact(shape, ShapeOf(i), c) && c.depth > 0.0f) out[n++] = c;
  });
  return n;
}

}  // namespace engine
