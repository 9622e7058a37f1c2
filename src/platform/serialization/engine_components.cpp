// Registrations of the engine's root types (the transform and plain values),
// so that scene files can name them. Each engine folder registers its own
// components next to their classes.

#include "platform/bounds.h"
#include "platform/serialization/registry.h"
#include "platform/transform.h"

namespace engine {
namespace {

// Its pose is the object's "transform" block; registered so that references
// may name it ({"ref": "A", "component": "Transform"}).
const ComponentRegistration<Transform> kRegisterTransform("Transform");

// --- plain values -------------------------------------------------------------------

const RecordRegistration<Rect> kRegisterRect("Rect", [](FieldVisitor& v, Rect& r) {
  // The strings are the keys that files use, independent of the C++ member names. Renaming a
  // member is free; renaming a key breaks the files that use it.
  v.Field("x", r.x);
  v.Field("y", r.y);
  v.Field("width", r.width);
  v.Field("height", r.height);
});

// FieldTypeOf accepts any default-constructible class, so a field of this type compiles with or
// without this registration. The tie is made at run time: RecordType::Info looks the type up by
// its typeid and gets null when nothing is registered for it.
const RecordRegistration<Bounds> kRegisterBounds("Bounds", [](FieldVisitor& v, Bounds& b) {
  v.Field("center", b.center);
  v.Field("extents", b.extents);
});

}  // namespace
}  // namespace engine
