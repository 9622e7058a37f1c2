#pragma once
// Object: what game objects and components have in common: an instance id that
// is unique in the process, a name, and the life token that Ref<T> reads.

#include <cstdint>
#include <string>

#include "platform/ref.h"

namespace engine {

class BoundCallables;

class Object {
 public:
  Object();
  // A copy is a new object: it gets its own id and token, never the original's.
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  // Unique in the process, never reused; positive for objects, components alike.
  int GetInstanceID() const { return _instanceId; }
  // The object's name (a component answers with its game object's name).
  virtual const std::string& name() const = 0;
  // False once the object has been destroyed (at the end of the frame).
  bool alive() const { return _token->target != nullptr; }

  // Destroys the object at the end of the current frame (children too).
  static void Destroy(Object* object);
  // Destroys at once; for tools and tests, never from inside a frame hook.
  static void DestroyImmediate(Object* object);

 protected:
  // Marks the object gone: every Ref to it reads empty from now on.
  void Invalidate();

 private:
  friend detail::LifeToken* detail::TokenOf(const Object*);
  friend class BoundCallables;
  detail::LifeToken* _token;
  int _instanceId;
  uint32_t _bound = 0;  // callables of BoundCallables lists bound to it
};

// A list of callables bound to objects (the game's event bus keeps such lists).
// When an object goes while callables of a list are still bound to it, the
// list is told, so that nothing calls the object afterwards. Lists link
// themselves in when they first bind a callable to an object.
class BoundCallables {
 public:
  BoundCallables(const BoundCallables&) = delete;
  BoundCallables& operator=(const BoundCallables&) = delete;

 protected:
  constexpr BoundCallables() = default;
  virtual ~BoundCallables();
  // One more callable of this list bound to `object`; one fewer.
  void Bind(Object& object);
  static void Unbind(Object& object) { --object._bound; }
  // `object` is going: make every callable bound to it inert.
  virtual void DropBoundTo(const Object& object) = 0;

 private:
  friend class Object;
  static void DropAllBoundTo(Object& object);
  BoundCallables* _prev = nullptr;
  BoundCallables* _next = nullptr;
  bool _linked = false;
  static inline BoundCallables* s_first = nullptr;
};

}  // namespace engine
