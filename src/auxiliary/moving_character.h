#pragma once
// MovingCharacter: what a pay area asks of the character standing in it, so
// that it can tell standing still from walking through. A character
// controller that pays at areas derives from it next to Behaviour.

namespace game {

class MovingCharacter {
 public:
  virtual ~MovingCharacter() = default;
  // Whether the character moved in its last step.
  virtual bool IsMoving() const = 0;
};

}  // namespace game
