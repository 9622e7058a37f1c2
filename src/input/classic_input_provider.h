#pragma once
// ClassicInputProvider: reports the primary mouse button, which a finger on
// the screen drives as well. At most one report a frame: down, else update,
// else up.

#include "input/a_input_provider.h"

namespace game {

class ClassicInputProvider : public AInputProvider {
 public:
  // Whether the first touch began in this frame on a UI element.
  static bool IsPointerOverUI();

  const char* TypeName() const override { return "ClassicInputProvider"; }
  void Update() override;
};

}  // namespace game
