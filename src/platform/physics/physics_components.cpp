// The colliders and bodies that scene files name, with their designer fields.

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/serialization/registry.h"

namespace engine {
namespace {

// The fields shared by every collider. Each visitor below has to call it itself, or that type
// would lose them. Writing the fields directly is enough: the world reads both again at its next
// sync.
void VisitCollider(FieldVisitor& v, Collider& c) {
  v.Field("isTrigger", c.isTrigger);
  v.Field("center", c.center);
}

// Collider is abstract, so no object can be made from this entry itself; it describes the base
// type and its shared fields.
const ComponentRegistration<Collider> kRegisterCollider("Collider", VisitCollider);

const ComponentRegistration<SphereCollider> kRegisterSphereCollider("SphereCollider",
                                                                    [](FieldVisitor& v, SphereCollider& c) {
                                                                      VisitCollider(v, c);
                                                                      v.Field("radius", c.radius);
                                                                    });

const ComponentRegistration<BoxCollider> kRegisterBoxCollider("BoxCollider", [](FieldVisitor& v, BoxCollider& c) {
  VisitCollider(v, c);
  // Full size, not half: 1 on an axis reaches 0.5 to either side of the centre.
  v.Field("size", c.size);
});

const ComponentRegistration<CapsuleCollider> kRegisterCapsuleCollider("CapsuleCollider",
                                                                      [](FieldVisitor& v, CapsuleCollider& c) {
                                                                        VisitCollider(v, c);
                                                                        v.Field("radius", c.radius);
                                                                        v.Field("height", c.height);
                                                                        // Visited as a plain int with no range check here;
                                                                        // CapsuleCollider::OnEnable deals with an axis
                                                                        // outside 0..2.
                                                                        v.Field("direction", c.direction);
                                                                      });

const ComponentRegistration<CharacterController> kRegisterCharacterController(
    "CharacterController", [](FieldVisitor& v, CharacterController& c) {
      // The flags and velocity of the last Move are left out: they are results of play, and a
      // controller starts with none.
      VisitCollider(v, c);
      v.Field("radius", c.radius);
      v.Field("height", c.height);
      v.Field("slopeLimit", c.slopeLimit);
      // From here on the lengths are world units, while radius and height above are local ones, so
      // scaling the object does not scale these.
      v.Field("stepOffset", c.stepOffset);
      v.Field("skinWidth", c.skinWidth);
      v.Field("minMoveDistance", c.minMoveDistance);
    });

// A Rigidbody is not a Collider, so the shared collider fields are not visited.
const ComponentRegistration<Rigidbody> kRegisterRigidbody("Rigidbody", [](FieldVisitor& v, Rigidbody& r) {
  v.Field("mass", r.mass);
  v.Field("drag", r.drag);
  v.Field("angularDrag", r.angularDrag);
  v.Field("useGravity", r.useGravity);
  v.Field("isKinematic", r.isKinematic);
  v.Field("constraints", r.constraints);
  v.Field("maxAngularVelocity", r.maxAngularVelocity);
  // The starting velocity, so a body can begin in motion; the world changes this same field when
  // it resolves solid contacts.
  v.Field("velocity", r.velocity);
  v.Field("angularVelocity", r.angularVelocity);
});

}  // namespace
}  // namespace engine
