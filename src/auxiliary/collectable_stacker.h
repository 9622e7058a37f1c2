#pragma once
// CollectableStacker: the pile a carrier takes along, one collectable on top
// of the other, with a "full" text that shows now and then when the pile is full.

#include <cstdint>
#include <vector>

#include "auxiliary/collectable.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace engine {
class FieldVisitor;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class CollectableStacker : public engine::Behaviour {
 public:
  float distanceBetweenStackElements = 0.2f;              // world units, height of one step of the pile
  int32_t stackCapacity = 20;                             // count at which the pile is full
  engine::Ref<engine::Transform> stackParent;             // the pile hangs under it
  float detachCollectibleInterval = 0.05f;                // seconds between two pieces handed over
  float takeMetalInterval = 0.05f;                        // seconds between two pieces taken
  std::vector<engine::Ref<Collectable>> collectableList;  // carried pieces, oldest first
  float maxTextShowUpInterval = 3.0f;                     // seconds between two showings of the full text
  engine::Ref<engine::GameObject> maxText;                // the full-stack text

  // Adds the piece on top; the count of pieces ever collected grows by one.
  void CollectCollectable(Collectable* collectable);
  bool IsCollectibleTypeExists(CollectableType collectableType) const;
  // Takes the newest carried piece of the type off the list (null when there
  // is none). The others stay where they are, and the count does not go down.
  Collectable* DetachLastCollectableOfType(CollectableType collectableType);
  // Local offset of slot `listIndex` in the pile.
  engine::Vector3 GetStackElementLocation(int32_t listIndex) const;
  // The slot after the last piece ever collected.
  engine::Vector3 GetNextStackElementLocation() const;
  // Full exactly at the capacity; a full pile also tries to show its text.
  bool IsStackFull();
  // Shows the full text for 1.5 s unless it showed within the last interval.
  void TryShowMaxTextWithAnimation();

  int32_t totalStackCount() const { return _totalStackCount; }
  float lastMaxTextShownTime() const { return _lastMaxTextShownTime; }

  static void VisitState(engine::FieldVisitor& v, CollectableStacker& c);

  const char* TypeName() const override { return "CollectableStacker"; }

 protected:
  int32_t _totalStackCount = 0;
  float _lastMaxTextShownTime = 0.0f;
};

}  // namespace game
