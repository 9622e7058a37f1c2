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
std::vector<Vector2> PullTight(const std::vector<std::pair<Vector2, Vector2>>& portals) {
  std::vector<Vector2> out;
  if (portals.empty()) return out;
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
  return out;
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
  for (size_t i = 0; i < _regions.size(); ++i) {
    if (component >= 0 && _component[i] != component) continue;
    const Vector2 c = ClosestInRegion(_regions[i], p);
    // Scored in double: a point far out (a destination thrown across the
    // level) squares past the float range, and every region would tie at
    // infinity with none of them chosen.
    const double dx = static_cast<double>(c.x) - static_cast<double>(p.x);
    const double dz = static_cast<double>(c.y) - static_cast<double>(p.y);
    // Stacked regions: the one nearest in height wins among equals.
    const double score =
        std::sqrt(dx * dx + dz * dz) + 1e-3 * std::abs(static_cast<double>(_regions[i].y) - static_cast<double>(y));
    if (score < bestScore) {
      bestScore = score;
      best = {static_cast<int>(i), c, glm::distance(c, p)};
    }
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
  const size_t n = _regions.size();
  std::vector<float> cost(n, std::numeric_limits<float>::max());
  std::vector<int> cameFrom(n, -1), viaPortal(n, -1);
  std::vector<Vector2> entry(n);
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
  const size_t s = static_cast<size_t>(start.region);
  cost[s] = 0.0f;
  entry[s] = start.point;
  open.push({0.0f, start.region});
  while (!open.empty()) {
    const auto [c, r] = open.top();
    open.pop();
    const size_t ri = static_cast<size_t>(r);
    if (c > cost[ri]) continue;
    if (r == goal.region) break;
    for (size_t k = 0; k < _portals[ri].size(); ++k) {
      const Portal& p = _portals[ri][k];
      const Vector2 mid = (p.left + p.right) * 0.5f;
      const float next = c + glm::distance(entry[ri], mid);
      const size_t ti = static_cast<size_t>(p.to);
      if (next < cost[ti]) {
        cost[ti] = next;
        cameFrom[ti] = r;
        viaPortal[ti] = static_cast<int>(k);
        entry[ti] = mid;
        open.push({next, p.to});
      }
    }
  }
  std::vector<int> chain;
  for (int r = goal.region; r >= 0; r = cameFrom[static_cast<size_t>(r)]) chain.push_back(r);
  std::reverse(chain.begin(), chain.end());

  std::vector<std::pair<Vector2, Vector2>> portals;
  std::vector<float> heights;
  portals.push_back({start.point, start.point});
  for (size_t k = 1; k < chain.size(); ++k) {
    const size_t ri = static_cast<size_t>(chain[k]);
    const Portal& p = _portals[static_cast<size_t>(chain[k - 1])][static_cast<size_t>(viaPortal[ri])];
    portals.push_back({p.left, p.right});
  }
  portals.push_back({goal.point, goal.point});
  for (const Vector2& c : PullTight(portals)) {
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
