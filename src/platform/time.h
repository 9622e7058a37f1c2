#pragma once
// Time: the frame's clock. The engine owns a TimeState; game code reads it
// through the static Time facade.

#include <cstdint>

namespace engine {

struct TimeState {
  float deltaTime = 0.0f;                // scaled seconds of this frame (fixedDeltaTime inside a fixed step)
  float unscaledDeltaTime = 0.0f;        // real seconds of this frame
  double time = 0.0;                     // scaled seconds since start-up
  double unscaledTime = 0.0;             // real seconds since start-up
  double fixedTime = 0.0;                // scaled seconds at the current fixed step
  float timeScale = 1.0f;                // 0 holds scaled time; unscaled time goes on
  float fixedDeltaTime = 0.02f;          // seconds per fixed step
  float maximumDeltaTime = 1.0f / 3.0f;  // seconds of game time a frame may advance at most (after the scale)
  int frameCount = 0;                    // frames started since start-up
  int targetFrameRate = -1;              // a request the desktop app honours; -1 for the platform default
  bool inFixedStep = false;
};

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  // Scaled seconds since start-up; inside FixedUpdate, the fixed step's time.
  static float time();
  static float unscaledTime();
  static float realtimeSinceStartup();
  static float fixedDeltaTime();
  // A value that is not a positive finite number is refused (logged).
  static void SetFixedDeltaTime(float seconds);
  static float fixedTime();
  static float timeScale();
  // Negative or non-finite values are refused (logged) and leave the scale as it is.
  static void SetTimeScale(float scale);
  static int frameCount();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
};

}  // namespace engine
