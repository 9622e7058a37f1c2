#pragma once
// SetPanelBounds: fits a panel into the part of the screen no notch covers,
// once, on its first frame.

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/ui/rect_transform.h"

namespace game {

class SetPanelBounds : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> panel;  // the rect it fits (its own)

  engine::Rect GetSafeArea() const;
  float GetSafeAreaX() const { return GetSafeArea().x; }

  const char* TypeName() const override { return "SetPanelBounds"; }
  void Start() override;
};

}  // namespace game
