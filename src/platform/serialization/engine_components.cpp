// Registrations of the engine's own components, so that scene files can name
// them like any game component.

#include "platform/serialization/registry.h"
#include "platform/transform.h"

namespace engine {
namespace {

// Its pose is the object's "transform" block; registered so that references
// may name it ({"ref": "A", "component": "Transform"}).
const ComponentRegistration<Transform> kRegisterTransform("Transform");

}  // namespace
}  // namespace engine
