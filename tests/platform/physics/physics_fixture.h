/*
 * Sphere and Box create an object, place it, add an optional Rigidbody and then the collider, and
 * usually attach a ContactRecorder. All recorders append to the fixture's one events list as
 * callbacks arrive during steps. A test then calls StepPhysics and empties the list with Take, so
 * each Take covers only what happened since the last.
 */
#pragma once
// Small scenes for the physics tests: objects with one collider each, and a
// behaviour that writes down every contact callback it hears.

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace testing_support {

// Writes "Enter other", "Stay other", "Exit other", "Collision other" into a
// shared list, prefixed with its object's name.
class ContactRecorder : public engine::Behaviour {
 public:
  // The list is borrowed, so it must outlive every recorder that writes to it.
  explicit ContactRecorder(std::vector<std::string>* out) : _out(out) {}
  void OnTriggerEnter(engine::Collider& other) override { Write("Enter", other); }
  void OnTriggerStay(engine::Collider& other) override { Write("Stay", other); }
  void OnTriggerExit(engine::Collider& other) override {
    Write("Exit", other);
    lastExit = &other;
  }
  void OnCollisionEnter(engine::Collision& c) override {
    Write("Collision", c.collider());
    // Keeps only the first contact of the latest collision; earlier ones are overwritten.
    lastCollision = c.GetContact(0);
  }
  engine::Ref<engine::Collider> lastExit;
  engine::ContactPoint lastCollision;

 private:
  // The recorder's own object comes first, as in "Walker Enter Gate". A pair in which both sides
  // record therefore leaves two entries with the names swapped.
  void Write(const char* what, engine::Collider& other) {
    _out->push_back(gameObject().name() + " " + what + " " + other.gameObject().name());
  }
  std::vector<std::string>* _out;
};

// None means a collider with no Rigidbody at all, as for walls and scenery.
enum class Body { None, Kinematic, Dynamic };

class PhysicsTest : public EngineTest {
 protected:
  // One fixed step per frame keeps the count of physics steps obvious.
  static constexpr float kFixed = 0.02f;
  void StepPhysics(int steps = 1) { Step(steps, kFixed); }

  // Passing false for record keeps the object's own callbacks out of events, though a recorder on
  // the other object still writes its side.
  engine::SphereCollider* Sphere(const std::string& name, const engine::Vector3& at, float radius = 0.5f,
                                 bool trigger = false, Body body = Body::None, bool record = true) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform().SetPosition(at);
    AddBody(*go, body);
    auto* c = go->AddComponent<engine::SphereCollider>();
    c->radius = radius;
    c->isTrigger = trigger;
    if (record) go->AddComponent<ContactRecorder>(&events);
    return c;
  }
  // Unlike Sphere, a box always records.
  engine::BoxCollider* Box(const std::string& name, const engine::Vector3& at, const engine::Vector3& size,
                           bool trigger = false, Body body = Body::None) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform().SetPosition(at);
    AddBody(*go, body);
    auto* c = go->AddComponent<engine::BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    go->AddComponent<ContactRecorder>(&events);
    return c;
  }
  // Returns null for Body::None. Gravity is switched off, so a dynamic body stays where it was
  // placed until something pushes it.
  static engine::Rigidbody* AddBody(engine::GameObject& go, Body body) {
    if (body == Body::None) return nullptr;
    auto* rb = go.AddComponent<engine::Rigidbody>();
    rb->isKinematic = body == Body::Kinematic;
    rb->useGravity = false;
    return rb;
  }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    // Swapping moves the contents out but keeps the member itself in place, which matters because
    // the recorders hold its address.
    out.swap(events);
    return out;
  }

  std::vector<std::string> events;
};

}  // namespace testing_support
