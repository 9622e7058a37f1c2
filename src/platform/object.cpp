/*
 * Gives each object an id and a life token, and cuts what still points at it when it goes. Bound
 * callables are dropped first, then the token's target is cleared, which is what alive() tests.
 * The lists of callables form one chain, walked only for an object whose bound count is not zero.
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

Object::Object(const Object&) : Object() {}

Object::~Object() {
  if (_bound) BoundCallables::DropAllBoundTo(*this);
  _token->target = nullptr;
  _token->Release();
}

void Object::Invalidate() {
  if (_bound) BoundCallables::DropAllBoundTo(*this);
  _token->target = nullptr;
}

BoundCallables::~BoundCallables() {
  if (!_linked) return;
  (_prev ? _prev->_next : s_first) = _next;
  if (_next) _next->_prev = _prev;
}

void BoundCallables::Bind(Object& object) {
  ++object._bound;
  // The count rises with each callable, but a list joins the chain once; linking it again would
  // break the chain.
  if (_linked) return;
  _linked = true;
  _next = s_first;
  if (s_first) s_first->_prev = this;
  s_first = this;
}

void BoundCallables::DropAllBoundTo(Object& object) {
  // Rare by design: receivers take their handlers off in OnDisable, so only
  // one that forgot pays for a look through every list.
  for (BoundCallables* list = s_first; list; list = list->_next) list->DropBoundTo(object);
  // At zero, a destructor that runs after Invalidate skips the walk.
  object._bound = 0;
}

void Object::Destroy(Object* object) {
  if (!object || !object->alive()) return;
  Engine::Get().QueueDestroy(*object);
}

void Object::DestroyImmediate(Object* object) {
  if (!object || !object->alive()) return;
  Engine::Get().DestroyNow(*object);
}

}  // namespace engine
