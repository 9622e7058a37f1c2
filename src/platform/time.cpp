/*
 * Gives game code its view of the engine's TimeState: each call reads or changes that one state
 * and keeps nothing of its own. The two checked setters log a bad value and leave the state
 * unchanged.
 */
#include "platform/time.h"

#include <cmath>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"

namespace engine {

namespace {
TimeState& T() { return Engine::Get().time(); }
}  // namespace

float Time::deltaTime() { return T().deltaTime; }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::time() {
  // A fixed step happens at its own moment, behind the frame's.
  const TimeState& t = T();
  // The state counts in double and is narrowed only here: near 100000 seconds neighbouring floats
  // are already about 0.008 apart, too coarse to add frames to.
  return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(T().unscaledTime); }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
  // Written as a negation so that NaN, which fails every comparison, is refused too; isfinite
  // catches infinity.
  if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
    Debug::LogError("The fixed step must be a positive number of seconds, not " + std::to_string(seconds));
    return;
  }
  T().fixedDeltaTime = seconds;
}
float Time::fixedTime() { return static_cast<float>(T().fixedTime); }
float Time::timeScale() { return T().timeScale; }
void Time::SetTimeScale(float scale) {
  // Unlike the fixed step, zero is allowed, as it holds scaled time.
  if (!(scale >= 0.0f) || !std::isfinite(scale)) {
    Debug::LogError("The time scale must be a finite number of zero or more, not " + std::to_string(scale) +
                    "; it stays " + std::to_string(T().timeScale));
    return;
  }
  T().timeScale = scale;
}
int Time::frameCount() { return T().frameCount; }
int Time::targetFrameRate() { return T().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { T().targetFrameRate = fps; }

}  // namespace engine
