#pragma once
// SmoothFollowInputManager: a tracker point follows the finger with a lag; the
// input is the finger's offset from it, so a quick flick gives a strong
// direction that fades once the finger rests.

#include "input/a_input_manager.h"
#include "platform/ui/image.h"

namespace engine {
class FieldVisitor;
}  // namespace engine

namespace game {

class SmoothFollowInputManager : public AInputManager {
 public:
  engine::Ref<engine::Image> inputCurrentPositionIndicator;  // drawn at the finger, for debugging; optional
  engine::Ref<engine::Image> inputTrackerPositionIndicator;  // drawn at the tracker, for debugging; optional
  bool useDebugImages = false;                               // show the two images
  float sensitivity = 20.0f;                                 // per second: how fast the tracker closes on the finger

  engine::Vector3 trackerPosition() const { return _currentInputPosition; }

  const char* TypeName() const override { return "SmoothFollowInputManager"; }
  void InputProvider_OnFingerDown(engine::Vector3 inputPosition) override;
  void InputProvider_OnFingerUpdate(engine::Vector3 inputPosition) override;
  void InputProvider_OnFingerUp(engine::Vector3 inputPosition) override;

  static void VisitState(engine::FieldVisitor& v, SmoothFollowInputManager& c);

 private:
  void PlaceDebugImages(const engine::Vector3& finger);

  engine::Vector3 _currentInputPosition{0.0f};  // the lagging tracker, screen pixels
};

}  // namespace game
