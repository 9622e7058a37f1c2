#pragma once
// ContinuousDynamicJoystickInputManager: a floating joystick. The press sets
// its centre; when the finger goes further than joystickMaxDistance the centre
// is dragged along behind it, so the stick never runs out of travel. The
// direction is the finger's offset from the centre in units of the maximum
// distance.

#include "input/a_input_manager.h"
#include "platform/ui/image.h"

namespace engine {
class FieldVisitor;
}  // namespace engine

namespace game {

class ContinuousDynamicJoystickInputManager : public AInputManager {
 public:
  engine::Ref<engine::Image> joystickBG;  // drawn at the centre, for debugging; optional
  engine::Ref<engine::Image> knob;        // drawn at the finger, for debugging; optional
  bool useDebugImages = false;            // show the two images
  // Pixels from the centre at which the stick is fully pushed; on a
  // 1080-pixel-high screen when considerScreenResolution is set.
  float joystickMaxDistance = 0.0f;

  float distanceToCentre() const { return _distBetweenJoystickCenterAndCurrentPosition; }
  engine::Vector3 joystickCenter() const { return _joystickCenter; }

  const char* TypeName() const override { return "ContinuousDynamicJoystickInputManager"; }
  void Awake() override;
  void Start() override;
  void InputProvider_OnFingerDown(engine::Vector3 inputPosition) override;
  void InputProvider_OnFingerUpdate(engine::Vector3 inputPosition) override;
  void InputProvider_OnFingerUp(engine::Vector3 inputPosition) override;
  void ResetInputManager() override;

  static void VisitState(engine::FieldVisitor& v, ContinuousDynamicJoystickInputManager& c);

 private:
  void PlaceDebugImages();

  engine::Vector3 _joystickCenter{0.0f};           // screen pixels
  engine::Vector3 _joystickCurrentPosition{0.0f};  // screen pixels
  float _distBetweenJoystickCenterAndCurrentPosition = 0.0f;
  bool _reportedNoTravel = false;
};

}  // namespace game
