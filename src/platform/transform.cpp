/*
 * Keeps a tree of transforms in which each one stores its pose relative to its parent and works
 * out world values on demand. Reading a world pose goes through the child's own copy of its
 * parent's frame, filled by FillFrame and marked stale by DropChildFrames or Reparented. World
 * setters convert into the parent's space, store the local value and call Moved. SetParent relinks
 * the tree, the scene's root list and the scene pointers together, so its steps depend on their
 * order.
 */
#include "platform/transform.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"

namespace engine {

namespace {
// Raised by SetParent once a parent really changes; reordering siblings leaves it alone.
uint64_t s_hierarchyVersion = 0;
// Roots are ordered by their scene's list; children by their parent's.
// A zero scale maps every point to the origin; its inverse keeps them there.
Vector3 Unscale(const Vector3& v, const Vector3& s) {
  return {s.x != 0 ? v.x / s.x : 0.0f, s.y != 0 ? v.y / s.y : 0.0f, s.z != 0 ? v.z / s.z : 0.0f};
}

std::vector<GameObject*>& SiblingsOf(Transform& t) {
  // Stands in for the root list of an object without a scene. SetSiblingIndex finds nothing in it
  // and so inserts nothing, which keeps this shared list empty.
  static std::vector<GameObject*> none;
  Scene* scene = t.gameObject().scene();
  return scene ? scene->mutableRoots() : none;
}
}  // namespace

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return _children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (_parent) {
    auto& v = _parent->_children;
    return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
  }
  const Scene* scene = gameObject().scene();
  if (!scene) return 0;
  auto& roots = scene->rootObjects();
  return static_cast<int>(std::find(roots.begin(), roots.end(), &gameObject()) - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto move = [index](auto& v, auto item) {
    auto it = std::find(v.begin(), v.end(), item);
    if (it == v.end()) return;
    v.erase(it);
    // The clamp uses the size after the erase, so `index` is the final place: moving A to 2 in [A,
    // B, C] leaves [B, C], and inserting at 2 gives [B, C, A].
    const size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(v.size())));
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), item);
  };
  if (_parent) {
    move(_parent->_children, this);
  } else {
    move(SiblingsOf(*this), &gameObject());
  }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform* Transform::root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return t;
}

// Each '/' step looks at direct children only and takes the first whose name matches: "Arm/Hand"
// finds "Arm" here, then "Hand" below it. A step without a match ends the walk with null.
Transform* Transform::Find(const std::string& path) const {
  const Transform* current = this;
  size_t start = 0;
  while (current && start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    for (Transform* child : current->_children) {
      if (child->gameObject().name() == part) {
        next = child;
        break;
      }
    }
    current = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(current);
}

// The walk starts at this transform, so it counts as its own child; SetParent relies on that to
// refuse an object as its own parent.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->_parent)
    if (t == &other) return true;
  return false;
}

uint64_t Transform::hierarchyVersion() { return s_hierarchyVersion; }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == _parent) return;
  if (parent && parent->IsChildOf(*this)) {
    Debug::LogError("Cannot parent an object to its own descendant", &gameObject());
    return;
  }
  // The world pose must be read before the links change, since it is computed through the old
  // parent.
  const Vector3 worldPos = position();
  const Quaternion worldRot = rotation();
  const Vector3 worldScale = lossyScale();

  GameObject& go = gameObject();
  if (_parent) {
    auto& v = _parent->_children;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  } else if (go._scene) {
    go._scene->RemoveRoot(go);
  }
  _parent = parent;
  // Drops the frame copied from the old parent; the world setters below would otherwise convert
  // through it.
  Reparented();
  ++s_hierarchyVersion;
  if (parent) {
    parent->_children.push_back(this);
    Scene* scene = parent->gameObject()._scene;
    go.Visit(true, [scene](const GameObject& g) {
      const_cast<GameObject&>(g)._scene = scene;
      return true;
    });
  } else if (go._scene) {
    go._scene->AddRoot(go);
  }

  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vector3 parentScale = parent ? parent->lossyScale() : Vector3(1.0f);
    // Divides by axis: world scale 6 under a parent scale of 2 becomes local 3. Where the parent's
    // scale is 0 the world value is stored as it is, to avoid dividing by zero.
    _localScale = {parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                   parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                   parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z};
    Moved();
  }
  // Comes last, when links, scene and pose are already settled.
  if (Engine::Exists()) Engine::Get().SyncLifecycle(go);
}

void Transform::DetachChildren() {
  while (!_children.empty()) _children.back()->SetParent(nullptr, true);
}

Vector3 Transform::position() const { return _parent ? ParentPoint(_localPosition) : _localPosition; }

void Transform::SetPosition(const Vector3& world) {
  _localPosition = _parent ? ParentInverse(world) : world;
  Moved();
}

Quaternion Transform::rotation() const { return _parent ? Frame().rotation * _localRotation : _localRotation; }

void Transform::SetRotation(const Quaternion& world) {
  _localRotation = glm::normalize(_parent ? Frame().inverseRotation * world : world);
  Moved();
}

// Scales multiply axis by axis up the chain; rotations between the levels play no part.
Vector3 Transform::lossyScale() const { return _parent ? Frame().scale * _localScale : _localScale; }

void Transform::SetForward(const Vector3& direction) { SetRotation(math::LookRotation(direction, math::kUp)); }

void Transform::Rotate(const Vector3& eulerDegrees) { SetLocalRotation(_localRotation * math::Euler(eulerDegrees)); }

void Transform::RotateWorld(const Vector3& eulerDegrees) {
  const Quaternion world = rotation();
  SetRotation(math::Euler(eulerDegrees) * world);
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  const Quaternion q = math::AngleAxis(degrees, axis);
  // Turns the offset from `point`: half a turn about the up axis through (1, 0, 0) takes (3, 0, 0)
  // to (-1, 0, 0).
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::Translate(const Vector3& delta, bool selfSpace) {
  SetPosition(position() + (selfSpace ? rotation() * delta : delta));
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
  const Vector3 dir = target - position();
  // Closer than about a millionth of a unit there is no usable direction, so the rotation stays.
  if (math::SqrMagnitude(dir) < 1e-12f) return;
  SetRotation(math::LookRotation(dir, worldUp));
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  const Vector3 p = _localPosition + _localRotation * (_localScale * local);
  return _parent ? ParentPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  const Vector3 inParent = _parent ? ParentInverse(world) : world;
  // Undoes TransformPoint in reverse order: position, rotation, then scale. An axis with zero
  // scale comes back as 0.
  return Unscale(glm::inverse(_localRotation) * (inParent - _localPosition), _localScale);
}

void Transform::DropChildFrames() {
  _childFramesHeld = false;
  for (Transform* child : _children) {
    child->_frameValid = false;
    // The copies held further down contain world rotation and scale derived from this transform,
    // so the change has to travel on.
    child->Moved();
  }
}

void Transform::Reparented() {
  _frameValid = false;
  DropChildFrames();
}

void Transform::FillFrame() const {
  const Transform& parent = *_parent;
  // Needs a parent. The position is the parent's local one while scale and rotation are world
  // values; the three fit together only when the parent is a root, which _parentIsRoot records.
  _frame.position = parent._localPosition;
  _frame.scale = parent.lossyScale();
  _frame.rotation = parent.rotation();
  _frame.inverseRotation = glm::inverse(_frame.rotation);
  _parentIsRoot = parent._parent == nullptr;
  _frameValid = true;
  parent._childFramesHeld = true;
}

// Below a root parent one level of the walk is the whole walk, done here from
// the copy; deeper chains go on up from the parent.
Vector3 Transform::ParentPoint(const Vector3& p) const {
  // FillFrame sets _parentIsRoot along with the frame, so the frame is taken before the flag is
  // read.
  const ParentFrame& f = Frame();
  if (!_parentIsRoot) return _parent->TransformPoint(p);
  return f.position + f.rotation * (f.scale * p);
}

Vector3 Transform::ParentInverse(const Vector3& world) const {
  const ParentFrame& f = Frame();
  if (!_parentIsRoot) return _parent->InverseTransformPoint(world);
  return Unscale(f.inverseRotation * (world - f.position), f.scale);
}

}  // namespace engine
