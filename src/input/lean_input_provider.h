#pragma once
// LeanInputProvider: a provider that reports nothing, for characters whose
// finger input is switched off in a scene while the rest of the set-up stays.

#include "input/a_input_provider.h"

namespace game {

class LeanInputProvider : public AInputProvider {
 public:
  const char* TypeName() const override { return "LeanInputProvider"; }
};

}  // namespace game
