/*
 * Ties each object to a separately allocated token whose target goes null on invalidation or
 * destruction, and hands destroy requests for live objects to the engine.
 */
#include "platform/object.h"

#include "platform/engine.h"
#include "platform/log.h"

namespace engine {

namespace {
int g_nextInstanceId = 1;
}

namespace detail {
LifeToken* TokenOf(const Object* object) { return object->_token; }
}  // namespace detail

Object::Object() : _token(new detail::LifeToken), _instanceId(g_nextInstanceId++) { _token->target = this; }

// Delegating matters: a memberwise copy would share one token, and both destructors would release
// it.
Object::Object(const Object&) : Object() {}

Object::~Object() {
  _token->target = nullptr;
  _token->Release();
}

void Object::Invalidate() { _token->target = nullptr; }

void Object::Destroy(Object* object) {
  if (!object || !object->alive()) return;
  Engine::Get().QueueDestroy(*object);
}

void Object::DestroyImmediate(Object* object) {
  if (!object || !object->alive()) return;
  Engine::Get().DestroyNow(*object);
}

}  // namespace engine
