#pragma once
// EndStandings: the places of the final standings (first, second, ...) as
// markers under one object, and the world position of the place for a rank.

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/transform.h"

namespace game {

class EndStandings : public engine::Behaviour {
 public:
  static engine::Ref<EndStandings> Instance;  // the first standings object created

  // The place markers; on creation every active descendant, in hierarchy order.
  std::vector<engine::Ref<engine::Transform>> standingPositions;

  // The world position of place `ranking` (1 is first place). A rank outside
  // the places takes the nearest place, and with no place at all (or a marker
  // that has gone) this object's own position stands in; either is logged once.
  engine::Vector3 GetEndPos(int32_t ranking);

  const char* TypeName() const override { return "EndStandings"; }
  void Awake() override;

 private:
  bool _reportedRanking = false;
  bool _reportedMarker = false;
};

}  // namespace game
