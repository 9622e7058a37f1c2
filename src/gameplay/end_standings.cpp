/*
 * Builds a list of place markers from the active objects below this one and answers which world
 * position belongs to a finishing rank. Awake fills the list, so GetEndPos is of use only after it
 * has run. A bad rank or lost marker still yields a position.
 */
#include "gameplay/end_standings.h"

#include <string>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"

namespace game {

engine::Ref<EndStandings> EndStandings::Instance;

namespace {
// Depth first, in child order, as the hierarchy lists them.
void CollectActive(engine::Transform& parent, std::vector<engine::Ref<engine::Transform>>& out) {
  for (engine::Transform* child : parent.children()) {
    // The skip comes before the recursion, so an inactive child hides its whole subtree. Active
    // children of a marker count as places too and shift the later ranks.
    if (!child->gameObject().activeInHierarchy()) continue;
    out.emplace_back(child);
    CollectActive(*child, out);
  }
}
}  // namespace

void EndStandings::Awake() {
  if (!Instance) Instance = this;
  standingPositions.clear();
  CollectActive(transform(), standingPositions);
}

engine::Vector3 EndStandings::GetEndPos(int32_t ranking) {
  const int64_t count = static_cast<int64_t>(standingPositions.size());
  // Widened before subtracting, so the lowest 32-bit rank cannot overflow.
  int64_t index = static_cast<int64_t>(ranking) - 1;
  if (index < 0 || index >= count) {
    if (!_reportedRanking) {
      _reportedRanking = true;
      engine::Debug::LogError("EndStandings: " + gameObject().name() + " has no place for ranking " +
                                  std::to_string(ranking) + " of " + std::to_string(count) +
                                  "; the nearest place stands in",
                              this);
    }
    // With 5 places, rank 7 gives index 6 and then 4, while rank 0 gives -1 and then 0. An empty
    // list can leave -1 here, so the count is tested before indexing.
    index = index < 0 ? 0 : count - 1;
  }
  engine::Transform* marker = count > 0 ? standingPositions[static_cast<size_t>(index)].get() : nullptr;
  if (!marker) {
    if (!_reportedMarker) {
      _reportedMarker = true;
      engine::Debug::LogError(
          "EndStandings: no place marker left under " + gameObject().name() + "; its own position stands in", this);
    }
    return transform().position();
  }
  return marker->position();
}

namespace {
const engine::ComponentRegistration<EndStandings> kRegisterEndStandings("EndStandings", [](engine::FieldVisitor& v,
                                                                                           EndStandings& c) {
  v.Field("standingPositions", c.standingPositions);
});
}  // namespace

}  // namespace game
