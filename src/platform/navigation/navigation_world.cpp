#include "platform/navigation/navigation_world.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include "platform/log.h"
#include "platform/navigation/nav_mesh_agent.h"

namespace engine {

namespace {

// Agents move after Update, before tweens and cameras look at the frame.
const SystemRegistration<NavigationWorld> kRegisterNavigation(50);

float Cross(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }
Vector2 Flat(const Vector3& v) { return {v.x, v.z}; }

// The side of a->b that p lies on (> 0: left), in double so that a point far
// off the area does not overflow into infinity or NaN.
double Side(const Vector2& a, const Vector2& b, const Vector2& p) {
  const double ex = static_cast<double>(b.x) - a.x, ey = static_cast<double>(b.y) - a.y;
  const double px = static_cast<double>(p.x) - a.x, py = static_cast<double>(p.y) - a.y;
  return ex * py - ey * px;
}

Vector2 ClosestOnSegment(const Vector2& p, const Vector2& a, const Vector2& b) {
  const Vector2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  if (len2 <= 1e-12f) return a;
  const double along = (static_cast<double>(p.x) - a.x) * ab.x + (static_cast<double>(p.y) - a.y) * ab.y;
  return a + ab * static_cast<float>(std::clamp(along / len2, 0.0, 1.0));
}

// Corners of a path pulled tight through a chain of portals (the "funnel"):
// the apex stays put while the left and right edges close in, and a corner is
// added where one edge crosses over the other.
void PullTight(const std::vector<std::pair<Vector2, Vector2>>& portals, std::vector<Vector2>& out) {
  out.clear();
  if (portals.empty()) return;
  Vector2 apex = portals[0].first, left = portals[0].first, right = portals[0].second;
  size_t apexIndex = 0, leftIndex = 0, rightIndex = 0;
  out.push_back(apex);
  for (size_t i = 1; i < portals.size(); ++i) {
    const Vector2 l = portals[i].first, r = portals[i].second;
    if (Cross(right - apex, r - apex) >= 0.0f) {
      if (apex == right || Cross(left - apex, r - apex) < 0.0f) {
        right = r;
        rightIndex = i;
      } else {
        apex = left;
        apexIndex = leftIndex;
        out.push_back(apex);
        right = left = apex;
        rightIndex = leftIndex = apexIndex;
        i = apexIndex;
        continue;
      }
    }
    if (Cross(left - apex, l - apex) <= 0.0f) {
      if (apex == left || Cross(right - apex, l - apex) > 0.0f) {
        left = l;
        leftIndex = i;
      } else {
        apex = right;
        apexIndex = rightIndex;
        out.push_back(apex);
        right = left = apex;
        rightIndex = leftIndex = apexIndex;
        i = apexIndex;
        continue;
      }
    }
  }
  if (out.back() != portals.back().first) out.push_back(portals.back().first);
}

}  // namespace

NavigationWorld* NavigationWorld::Current() {
  if (!Engine::Exists()) return nullptr;
  return &Engine::Get().System<NavigationWorld>();
}

int NavigationWorld::AddRegion(const std::vector<Vector3>& corners) {
  Region r;
  r.y = 0.0f;
  for (const Vector3& c : corners) {
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) {
      Debug::LogError("NavMesh region refused: corner " + math::ToString(c) + " is not a number");
      return -1;
    }
    // Every corner given counts towards the height, a repeated one too, so
    // that the mean below divides what it summed.
    r.y += c.y;
    const Vector2 p = Flat(c);
    if (!r.points.empty() && glm::distance(p, r.points.back()) < 1e-4f) continue;
    r.points.push_back(p);
  }
  if (r.points.size() > 1 && glm::distance(r.points.front(), r.points.back()) < 1e-4f) r.points.pop_back();
  if (r.points.size() < 3) {
    Debug::LogError("NavMesh region refused: it needs at least three distinct corners");
    return -1;
  }
  r.y /= static_cast<float>(corners.size());
  float area = 0.0f;
  for (size_t i = 0; i < r.points.size(); ++i) area += Cross(r.points[i], r.points[(i + 1) % r.points.size()]);
  if (std::abs(area) < 1e-6f) {
    Debug::LogError("NavMesh region refused: its corners enclose no area");
    return -1;
  }
  if (area < 0.0f) std::reverse(r.points.begin(), r.points.end());
  const size_t n = r.points.size();
  for (size_t i = 0; i < n; ++i) {
    const Vector2 e1 = r.points[(i + 1) % n] - r.points[i], e2 = r.points[(i + 2) % n] - r.points[(i + 1) % n];
    if (Cross(e1, e2) < -1e-5f * glm::length(e1) * glm::length(e2)) {
      Debug::LogError("NavMesh region refused: it is not convex (split it into convex regions)");
      return -1;
    }
  }
  r.lo = r.hi = r.points[0];
  for (const Vector2& p : r.points) {
    r.lo = glm::min(r.lo, p);
    r.hi = glm::max(r.hi, p);
  }
  r.id = _nextId++;
  _regions.push_back(std::move(r));
  _dirty = true;
  return _regions.back().id;
}

void NavigationWorld::RemoveRegion(int id) {
  const auto it = std::find_if(_regions.begin(), _regions.end(), [id](const Region& r) { return r.id == id; });
  if (it == _regions.end()) return;
  _regions.erase(it);
  _dirty = true;
}

void NavigationWorld::Clear() {
  _regions.clear();
  _dirty = true;
}

void NavigationWorld::Rebuild() {
  if (!_dirty) return;
  _dirty = false;
  const size_t n = _regions.size();
  _portals.assign(n, {});
  // Two regions join where an edge of one lies along an edge of the other
  // (within a small tolerance, so that hand-placed regions meet).
  constexpr float kTolerance = 0.01f;
  for (size_t i = 0; i < n; ++i) {
    const Region& A = _regions[i];
    for (size_t j = 0; j < n; ++j) {
      if (i == j) continue;
      const Region& B = _regions[j];
      if (A.lo.x > B.hi.x + kTolerance || B.lo.x > A.hi.x + kTolerance || A.lo.y > B.hi.y + kTolerance ||
          B.lo.y > A.hi.y + kTolerance)
        continue;
      for (size_t ea = 0; ea < A.points.size(); ++ea) {
        const Vector2 p = A.points[ea], q = A.points[(ea + 1) % A.points.size()];
        const Vector2 d = q - p;
        const float len = glm::length(d);
        if (len < 1e-6f) continue;
        const Vector2 u = d / len;
        for (size_t eb = 0; eb < B.points.size(); ++eb) {
          const Vector2 s = B.points[eb], t = B.points[(eb + 1) % B.points.size()];
          if (std::abs(Cross(u, s - p)) > kTolerance || std::abs(Cross(u, t - p)) > kTolerance) continue;
          const float a0 = 0.0f, a1 = len;
          const float b0 = std::min(glm::dot(s - p, u), glm::dot(t - p, u));
          const float b1 = std::max(glm::dot(s - p, u), glm::dot(t - p, u));
          const float lo = std::max(a0, b0), hi = std::min(a1, b1);
          if (hi - lo < kTolerance) continue;
          // Walking out of A (counter-clockwise) across p->q, q is on the left.
          _portals[i].push_back({static_cast<int>(j), p + u * hi, p + u * lo});
        }
      }
    }
  }
  _component.assign(n, -1);
  int group = 0;
  for (size_t i = 0; i < n; ++i) {
    if (_component[i] >= 0) continue;
    std::vector<int> stack{static_cast<int>(i)};
    _component[i] = group;
    while (!stack.empty()) {
      const int r = stack.back();
      stack.pop_back();
      for (const Portal& p : _portals[static_cast<size_t>(r)])
        if (_component[static_cast<size_t>(p.to)] < 0) {
          _component[static_cast<size_t>(p.to)] = group;
          stack.push_back(p.to);
        }
    }
    ++group;
  }
  BuildGrid();
}

void NavigationWorld::BuildGrid() {
  const size_t n = _regions.size();
  _gridNx = _gridNz = 0;
  _gridStart.clear();
  _gridItems.clear();
  if (n == 0) return;
  _gridLo = _regions[0].lo;
  Vector2 hi = _regions[0].hi;
  for (const Region& r : _regions) {
    _gridLo = glm::min(_gridLo, r.lo);
    hi = glm::max(hi, r.hi);
  }
  // About one region per cell, and never more cells than a few per region.
  const double w = std::max(static_cast<double>(hi.x) - _gridLo.x, 1e-3);
  const double d = std::max(static_cast<double>(hi.y) - _gridLo.y, 1e-3);
  _gridCell = static_cast<float>(std::sqrt(w * d / static_cast<double>(n)));
  if (!(_gridCell > 0.0f) || !std::isfinite(_gridCell)) return;
  _gridNx = static_cast<int>(std::min(std::ceil(w / _gridCell), 4.0 * static_cast<double>(n))) + 1;
  _gridNz = static_cast<int>(std::min(std::ceil(d / _gridCell), 4.0 * static_cast<double>(n))) + 1;
  _gridCell = static_cast<float>(std::max(w / (_gridNx - 1), d / (_gridNz - 1)));
  const size_t cells = static_cast<size_t>(_gridNx) * static_cast<size_t>(_gridNz);
  _gridStart.assign(cells + 1, 0);
  const auto span = [this](const Region& r, int& x0, int& z0, int& x1, int& z1) {
    x0 = GridAlong(r.lo.x - _gridLo.x, _gridNx);
    x1 = GridAlong(r.hi.x - _gridLo.x, _gridNx);
    z0 = GridAlong(r.lo.y - _gridLo.y, _gridNz);
    z1 = GridAlong(r.hi.y - _gridLo.y, _gridNz);
  };
  for (const Region& r : _regions) {
    int x0, z0, x1, z1;
    span(r, x0, z0, x1, z1);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) ++_gridStart[static_cast<size_t>(z * _gridNx + x) + 1];
  }
  for (size_t c = 1; c <= cells; ++c) _gridStart[c] += _gridStart[c - 1];
  _gridItems.resize(_gridStart[cells]);
  std::vector<uint32_t> fill(_gridStart.begin(), _gridStart.end() - 1);
  for (size_t i = 0; i < n; ++i) {
    int x0, z0, x1, z1;
    span(_regions[i], x0, z0, x1, z1);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) _gridItems[fill[static_cast<size_t>(z * _gridNx + x)]++] = static_cast<int>(i);
  }
}

int NavigationWorld::GridAlong(float offset, int cells) const {
  const float at = std::floor(offset / _gridCell);
  if (!(at > 0.0f)) return 0;
  return std::min(static_cast<int>(std::min(at, 1e9f)), cells - 1);
}

Vector2 NavigationWorld::ClosestInRegion(const Region& r, const Vector2& p) {
  bool inside = true;
  const size_t n = r.points.size();
  for (size_t i = 0; i < n && inside; ++i)
    if (Side(r.points[i], r.points[(i + 1) % n], p) < 0.0) inside = false;
  if (inside) return p;
  Vector2 best = r.points[0];
  float bestD = std::numeric_limits<float>::max();
  for (size_t i = 0; i < n; ++i) {
    const Vector2 c = ClosestOnSegment(p, r.points[i], r.points[(i + 1) % n]);
    const float d = glm::dot(c - p, c - p);
    if (d < bestD) bestD = d, best = c;
  }
  return best;
}

NavigationWorld::Nearest NavigationWorld::NearestPoint(const Vector2& p, float y, int component) const {
  Nearest best;
  double bestScore = std::numeric_limits<double>::max();
  // The squared distance from p to a region's bounding box: no point of the
  // region is nearer, and a score is at least the distance.
  const auto boxDistance2 = [&p](const Region& r) {
    const double bx = std::max({static_cast<double>(r.lo.x) - p.x, 0.0, static_cast<double>(p.x) - r.hi.x});
    const double bz = std::max({static_cast<double>(r.lo.y) - p.y, 0.0, static_cast<double>(p.y) - r.hi.y});
    return bx * bx + bz * bz;
  };
  const auto consider = [&](size_t i) {
    const Region& r = _regions[i];
    const Vector2 c = ClosestInRegion(r, p);
    // Scored in double: a point far out (a destination thrown across the
    // level) squares past the float range, and every region would tie at
    // infinity with none of them chosen.
    const double dx = static_cast<double>(c.x) - static_cast<double>(p.x);
    const double dz = static_cast<double>(c.y) - static_cast<double>(p.y);
    // Stacked regions: the one nearest in height wins among equals.
    const double score =
        std::sqrt(dx * dx + dz * dz) + 1e-3 * std::abs(static_cast<double>(r.y) - static_cast<double>(y));
    // Among equal scores the first region in the list wins, whatever the pass.
    if (score < bestScore || (score == bestScore && static_cast<int>(i) < best.region)) {
      bestScore = score;
      best = {static_cast<int>(i), c, glm::distance(c, p)};
    }
  };
  const auto eligible = [&](size_t i) { return component < 0 || _component[i] == component; };

  // On the grid of regions: p's own cell, then rings of cells around it
  // until no ring can hold anything nearer than the best.
  const double gx = static_cast<double>(p.x) - _gridLo.x, gz = static_cast<double>(p.y) - _gridLo.y;
  const double cell = _gridCell;
  if (_gridNx > 0 && gx >= 0.0 && gz >= 0.0 && gx < cell * _gridNx && gz < cell * _gridNz) {
    const int cx = std::min(static_cast<int>(gx / cell), _gridNx - 1);
    const int cz = std::min(static_cast<int>(gz / cell), _gridNz - 1);
    // Nearest border of p's own cell: every cell r rings out is at least
    // (r - 1) cells and this far away.
    const double edge = std::min({gx - cx * cell, (cx + 1) * cell - gx, gz - cz * cell, (cz + 1) * cell - gz});
    const int rings = std::max(_gridNx, _gridNz);
    for (int ring = 0; ring <= rings; ++ring) {
      if (ring > 0 && bestScore < std::numeric_limits<double>::max() && (ring - 1) * cell + edge > bestScore) break;
      for (int z = cz - ring; z <= cz + ring; ++z) {
        if (z < 0 || z >= _gridNz) continue;
        const bool edgeRow = z == cz - ring || z == cz + ring;
        for (int x = cx - ring; x <= cx + ring; x += (edgeRow || ring == 0) ? 1 : 2 * ring) {
          if (x < 0 || x >= _gridNx) continue;
          const size_t c = static_cast<size_t>(z * _gridNx + x);
          for (uint32_t k = _gridStart[c]; k < _gridStart[c + 1]; ++k) {
            const size_t i = static_cast<size_t>(_gridItems[k]);
            if (!eligible(i)) continue;
            if (bestScore < std::numeric_limits<double>::max() && boxDistance2(_regions[i]) > bestScore * bestScore)
              continue;
            consider(i);
          }
        }
      }
    }
    return best;
  }

  // Off the grid: first the regions whose box holds p, then the others,
  // skipping every box already farther than the best without the exact test.
  for (size_t i = 0; i < _regions.size(); ++i)
    if (eligible(i) && boxDistance2(_regions[i]) == 0.0) consider(i);
  for (size_t i = 0; i < _regions.size(); ++i) {
    if (!eligible(i) || static_cast<int>(i) == best.region) continue;
    const double d2 = boxDistance2(_regions[i]);
    if (d2 == 0.0) continue;  // seen in the first pass
    if (bestScore < std::numeric_limits<double>::max() && d2 > bestScore * bestScore) continue;
    consider(i);
  }
  return best;
}

bool NavigationWorld::Sample(const Vector3& source, float maxDistance, NavMeshHit& hit) {
  Rebuild();
  hit = NavMeshHit{};
  const Nearest n = NearestPoint(Flat(source), source.y, -1);
  if (n.region < 0) return false;
  const float y = _regions[static_cast<size_t>(n.region)].y;
  const Vector3 at{n.point.x, y, n.point.y};
  const float d = glm::distance(at, source);
  if (!(d <= maxDistance)) return false;
  hit = {at, d, true};
  return true;
}

bool NavigationWorld::Plan(const Vector3& from, const Vector3& to, float startTolerance, NavMeshPath& path) {
  Rebuild();
  path.corners.clear();
  path.status = NavMeshPathStatus::PathInvalid;
  const auto finite = [](const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
  if (!finite(from) || !finite(to)) {
    Debug::LogWarning("NavMesh path from " + math::ToString(from) + " to " + math::ToString(to) +
                      " refused: not a number");
    return false;
  }
  const Nearest start = NearestPoint(Flat(from), from.y, -1);
  if (start.region < 0 || start.distance > startTolerance) return false;
  const int group = _component[static_cast<size_t>(start.region)];
  const Nearest goal = NearestPoint(Flat(to), to.y, group);
  path.status = goal.distance <= 1e-4f ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;

  // Cheapest chain of regions, measured between the middles of the portals.
  // The buffers are the world's own, kept between plans: agents re-plan all
  // the time, and a plan allocates nothing once they have grown.
  const size_t n = _regions.size();
  _cost.assign(n, std::numeric_limits<float>::max());
  _cameFrom.assign(n, -1);
  _viaPortal.assign(n, -1);
  _entry.resize(n);
  _open.clear();
  using Item = std::pair<float, int>;
  const auto later = std::greater<Item>();
  const size_t s = static_cast<size_t>(start.region);
  _cost[s] = 0.0f;
  _entry[s] = start.point;
  _open.push_back({0.0f, start.region});
  while (!_open.empty()) {
    std::pop_heap(_open.begin(), _open.end(), later);
    const auto [c, r] = _open.back();
    _open.pop_back();
    const size_t ri = static_cast<size_t>(r);
    if (c > _cost[ri]) continue;
    if (r == goal.region) break;
    for (size_t k = 0; k < _portals[ri].size(); ++k) {
      const Portal& p = _portals[ri][k];
      const Vector2 mid = (p.left + p.right) * 0.5f;
      const float next = c + glm::distance(_entry[ri], mid);
      const size_t ti = static_cast<size_t>(p.to);
      if (next < _cost[ti]) {
        _cost[ti] = next;
        _cameFrom[ti] = r;
        _viaPortal[ti] = static_cast<int>(k);
        _entry[ti] = mid;
        _open.push_back({next, p.to});
        std::push_heap(_open.begin(), _open.end(), later);
      }
    }
  }
  _chain.clear();
  for (int r = goal.region; r >= 0; r = _cameFrom[static_cast<size_t>(r)]) _chain.push_back(r);
  std::reverse(_chain.begin(), _chain.end());

  _funnel.clear();
  _funnel.push_back({start.point, start.point});
  for (size_t k = 1; k < _chain.size(); ++k) {
    const size_t ri = static_cast<size_t>(_chain[k]);
    const Portal& p = _portals[static_cast<size_t>(_chain[k - 1])][static_cast<size_t>(_viaPortal[ri])];
    _funnel.push_back({p.left, p.right});
  }
  _funnel.push_back({goal.point, goal.point});
  PullTight(_funnel, _pulled);
  for (const Vector2& c : _pulled) {
    // Heights: that of the region the corner lies in (or on the edge of).
    const Nearest on = NearestPoint(c, to.y, group);
    path.corners.push_back({c.x, _regions[static_cast<size_t>(on.region)].y, c.y});
  }
  if (path.corners.size() == 1) path.corners.push_back(path.corners.front());
  return true;
}

void NavigationWorld::Add(NavMeshAgent& agent) {
  if (agent._slot >= 0) return;
  agent._slot = static_cast<int32_t>(_agents.size());
  _agents.push_back(&agent);
}

void NavigationWorld::Remove(NavMeshAgent& agent) {
  if (agent._slot < 0) return;
  const size_t slot = static_cast<size_t>(agent._slot);
  if (slot + 1 != _agents.size()) {
    _agents[slot] = _agents.back();
    _agents[slot]->_slot = static_cast<int32_t>(slot);
  }
  _agents.pop_back();
  agent._slot = -1;
}

void NavigationWorld::AfterUpdate() {
  const float dt = Engine::Get().time().deltaTime;
  for (size_t i = 0; i < _agents.size(); ++i) {
    NavMeshAgent& agent = *_agents[i];
    // Regions and agents come up in whatever order their scene lists them.
    if (agent._waiting) agent.TryPlace();
    agent.Tick(dt);
  }
}

// --- the NavMesh facade -----------------------------------------------------

int NavMesh::AddRegion(const std::vector<Vector3>& corners) {
  NavigationWorld* w = NavigationWorld::Current();
  return w ? w->AddRegion(corners) : -1;
}
void NavMesh::RemoveRegion(int id) {
  if (NavigationWorld* w = NavigationWorld::Current()) w->RemoveRegion(id);
}
void NavMesh::Clear() {
  if (NavigationWorld* w = NavigationWorld::Current()) w->Clear();
}
int NavMesh::regionCount() {
  NavigationWorld* w = NavigationWorld::Current();
  return w ? w->regionCount() : 0;
}
bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int /*areaMask*/) {
  NavigationWorld* w = NavigationWorld::Current();
  return w && w->Sample(source, maxDistance, hit);
}
bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, int /*areaMask*/, NavMeshPath& path) {
  NavigationWorld* w = NavigationWorld::Current();
  if (!w) {
    path = NavMeshPath{};
    return false;
  }
  return w->Plan(from, to, 1e-3f, path);
}

}  // namespace engine
