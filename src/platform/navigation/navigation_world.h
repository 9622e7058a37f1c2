#pragma once
// NavigationWorld: the engine system behind NavMesh and NavMeshAgent. It keeps
// the regions and how they join, plans paths, and moves the agents once per
// frame after Update.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/navigation/nav_mesh.h"

namespace engine {

class NavMeshAgent;

class NavigationWorld final : public EngineSystem {
 public:
  static NavigationWorld* Current();

  void AfterUpdate() override;

  int AddRegion(const std::vector<Vector3>& corners);
  void RemoveRegion(int id);
  void Clear();
  int regionCount() const { return static_cast<int>(_regions.size()); }

  bool Sample(const Vector3& source, float maxDistance, NavMeshHit& hit);
  // Plans from `from` (which must be on or within `startTolerance` of the
  // walkable area) to `to`.
  bool Plan(const Vector3& from, const Vector3& to, float startTolerance, NavMeshPath& path);

  void Add(NavMeshAgent& agent);
  void Remove(NavMeshAgent& agent);

 private:
  struct Region {
    int id;
    std::vector<Vector2> points;  // (x, z), counter-clockwise seen from above
    float y;
    Vector2 lo, hi;
  };
  struct Portal {
    int to;               // region index on the other side
    Vector2 left, right;  // seen when walking out of this region
  };
  struct Nearest {
    int region = -1;
    Vector2 point{0.0f};
    float distance = 0.0f;
  };

  void Rebuild();
  // Files the regions into a grid of cells by their boxes, for NearestPoint.
  void BuildGrid();
  // The grid column (or row) `offset` world units past the grid's low corner falls in.
  int GridAlong(float offset, int cells) const;
  Nearest NearestPoint(const Vector2& p, float y, int component) const;
  static Vector2 ClosestInRegion(const Region& r, const Vector2& p);

  std::vector<Region> _regions;
  std::vector<std::vector<Portal>> _portals;  // by region index
  std::vector<int> _component;                // joined group of each region
  // Regions by grid cell: the indices of those whose box meets cell c are
  // _gridItems[_gridStart[c] .. _gridStart[c + 1]).
  Vector2 _gridLo{0.0f};
  float _gridCell = 0.0f;
  int _gridNx = 0, _gridNz = 0;
  std::vector<uint32_t> _gridStart;
  std::vector<int> _gridItems;
  bool _dirty = false;
  int _nextId = 1;
  std::vector<NavMeshAgent*> _agents;

  // Working space of Plan, kept so that planning allocates nothing once grown.
  std::vector<float> _cost;
  std::vector<int> _cameFrom, _viaPortal, _chain;
  std::vector<Vector2> _entry, _pulled;
  std::vector<std::pair<float, int>> _open;  // a heap, cheapest first
  std::vector<std::pair<Vector2, Vector2>> _funnel;
  NavMeshPath _agentPath;  // what agents plan into before taking a copy

 public:
  // The path buffer agents plan into; its corners keep their capacity.
  NavMeshPath& AgentPathBuffer() { return _agentPath; }
};

}  // namespace engine
