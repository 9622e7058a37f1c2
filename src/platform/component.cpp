/*
 * Guards the calls a component makes through its object and hands the real work to the engine.
 * Behaviour keeps the enabled flag; its routine starters pass the behaviour, a delay and a clock
 * to AddRoutine and return the id. A component not yet attached has no object, so the queries give
 * a neutral answer and the guarded calls log and stop.
 */
#include "platform/component.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"

namespace engine {

Component::~Component() = default;

bool Component::CheckAttached(const char* operation) const {
  if (_gameObject) return true;
  Debug::LogError(std::string(operation) + " refused: this " + TypeName() + " is not on an object yet");
  return false;
}

Transform& Component::transform() const { return gameObject().transform(); }

const std::string& Component::name() const {
  // The name is returned by reference, so the empty one needs storage that outlives the call.
  static const std::string kDetached;
  return _gameObject ? _gameObject->name() : kDetached;
}

bool Component::isActiveAndEnabled() const { return _gameObject && _gameObject->activeInHierarchy() && EnabledFlag(); }

bool Component::CompareTag(const std::string& tag) const { return _gameObject && _gameObject->CompareTag(tag); }

void Behaviour::SetEnabled(bool value) {
  if (!CheckAttached("SetEnabled")) return;
  if (_enabled == value) return;
  _enabled = value;
  // The flag is already changed here, so isActiveAndEnabled gives the new state to whatever
  // SyncLifecycle runs.
  if (_gameObject->alive() && Engine::Exists()) Engine::Get().SyncLifecycle(*_gameObject);
}

uint64_t Behaviour::StartRoutine(float seconds, std::function<void()> action) {
  // 0 stands for a refused start.
  if (!CheckAttached("StartRoutine")) return 0;
  return Engine::Get().AddRoutine(*this, seconds, Engine::RoutineClock::GameTime, std::move(action));
}

uint64_t Behaviour::StartRoutineUnscaled(float seconds, std::function<void()> action) {
  if (!CheckAttached("StartRoutineUnscaled")) return 0;
  return Engine::Get().AddRoutine(*this, seconds, Engine::RoutineClock::RealTime, std::move(action));
}

uint64_t Behaviour::StartRoutineEndOfFrame(std::function<void()> action) {
  if (!CheckAttached("StartRoutineEndOfFrame")) return 0;
  return Engine::Get().AddRoutine(*this, 0.0f, Engine::RoutineClock::EndOfFrame, std::move(action));
}

void Behaviour::StopRoutine(uint64_t id) { Engine::Get().StopRoutine(id); }

void Behaviour::StopAllRoutines() { Engine::Get().StopRoutines(*this); }

}  // namespace engine
