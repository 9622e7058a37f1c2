#pragma once
// Transform: position, rotation and scale of a game object, and its place in
// the hierarchy (parent and ordered children).

#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace engine {

class Transform final : public Component {
 public:
  Transform() = default;
  const char* TypeName() const override { return "Transform"; }

  // --- hierarchy -------------------------------------------------------
  Transform* parent() const { return _parent; }
  // Reparents; with worldPositionStays the world pose is kept, otherwise the
  // local pose is. A null parent makes the object a root of its scene.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(_children.size()); }
  // The child at `index`, or null past the end.
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return _children; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  Transform* root();
  // A descendant by path of child names, "A/B"; null when there is none.
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform& other) const;
  // Detaches every child to the root of the scene (used at destruction).
  void DetachChildren();
  // Goes up by one on every reparenting anywhere; physics re-reads which body
  // each collider belongs to when it changes.
  static uint64_t hierarchyVersion();

  // --- local pose ------------------------------------------------------
  const Vector3& localPosition() const { return _localPosition; }
  void SetLocalPosition(const Vector3& p) {
    _localPosition = p;
    Moved();
  }
  const Quaternion& localRotation() const { return _localRotation; }
  void SetLocalRotation(const Quaternion& q) {
    _localRotation = glm::normalize(q);
    Moved();
  }
  const Vector3& localScale() const { return _localScale; }
  void SetLocalScale(const Vector3& s) {
    _localScale = s;
    Moved();
  }
  // Local rotation as Euler degrees, each in 0..360.
  Vector3 localEulerAngles() const { return math::ToEuler(_localRotation); }
  void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(math::Euler(degrees)); }

  // --- world pose ------------------------------------------------------
  Vector3 position() const;
  void SetPosition(const Vector3& world);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& world);
  // World rotation as Euler degrees, each in 0..360.
  Vector3 eulerAngles() const { return math::ToEuler(rotation()); }
  void SetEulerAngles(const Vector3& degrees) { SetRotation(math::Euler(degrees)); }
  // World scale as the product of the local scales up the chain (exact for
  // unrotated parents, which is all the game needs).
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * math::kForward; }
  Vector3 right() const { return rotation() * math::kRight; }
  Vector3 up() const { return rotation() * math::kUp; }
  // Turns the object so that forward points along `direction` (world).
  void SetForward(const Vector3& direction);

  // Rotates by Euler degrees about the object's own axes (self space).
  void Rotate(const Vector3& eulerDegrees);
  // Rotates by Euler degrees about the world axes.
  void RotateWorld(const Vector3& eulerDegrees);
  // Rotates by `degrees` about `axis` in world space.
  void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
  void Translate(const Vector3& delta, bool selfSpace = false);
  // Turns forward towards `target`, keeping `worldUp` as the up hint.
  void LookAt(const Vector3& target, const Vector3& worldUp = math::kUp);

  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(const Vector3& world) const { return glm::inverse(rotation()) * world; }

 private:
  friend class GameObject;
  friend class Engine;
  friend class PhysicsWorld;  // fetches the fields below ahead of its pass over the colliders

  // The parent's world pose as this child's world reads and writes use it,
  // copied on first use so that they need not visit the parent (prey move
  // every frame under spawn points that never do). Each member holds exactly
  // what the walk up the chain computes, so results do not change by a bit.
  struct ParentFrame {
    Vector3 position{0.0f};                       // the parent's local position; its world position when it is a root
    Vector3 scale{1.0f};                          // the parent's lossyScale()
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};  // the parent's rotation()
    Quaternion inverseRotation{1.0f, 0.0f, 0.0f, 0.0f};
  };

  // This transform's world pose changed: children that copied it copy again.
  void Moved() {
    if (_childFramesHeld) DropChildFrames();
  }
  void DropChildFrames();
  // Its parent changed: its own copy and those below it are stale.
  void Reparented();
  const ParentFrame& Frame() const {
    if (!_frameValid) FillFrame();
    return _frame;
  }
  void FillFrame() const;
  // The parent's TransformPoint and InverseTransformPoint, through the copy.
  Vector3 ParentPoint(const Vector3& p) const;
  Vector3 ParentInverse(const Vector3& world) const;

  // What moving and placing a root object reads comes first and close together.
  Transform* _parent = nullptr;  // owned by the engine; kept in step with _children
  Vector3 _localPosition{0.0f};
  Vector3 _localScale{1.0f};
  Quaternion _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  mutable bool _frameValid = false;
  mutable bool _parentIsRoot = false;     // set with the copy: its position is the parent's world position
  mutable bool _childFramesHeld = false;  // some child may hold a copy of this one's pose
  mutable ParentFrame _frame;
  std::vector<Transform*> _children;
};

}  // namespace engine
