#pragma once
// The outline of the prey a detector found: its EatableChecker, or a log line
// that names the collider without one.

namespace engine {
class Collider;
class Component;
}  // namespace engine

namespace game {

class EatableChecker;

EatableChecker* OutlineOf(engine::Collider& collider, const engine::Component& detector);

}  // namespace game
