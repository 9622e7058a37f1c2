#pragma once
// Object: what game objects and components have in common: an instance id that
// is unique in the process, a name, and the life token that Ref<T> reads.

#include <string>

#include "platform/ref.h"

namespace engine {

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
  detail::LifeToken* _token;
  int _instanceId;
};

}  // namespace engine
