#pragma once
// Random numbers from one seedable engine generator. The mapping from the
// generator's bits to ranges is our own, so a seed gives the same numbers on
// every platform.

#include <cstdint>
#include <random>

#include "platform/math.h"

namespace engine {

class RandomGenerator {
 public:
  explicit RandomGenerator(uint32_t seed = 1) { Seed(seed); }
  void Seed(uint32_t seed) { _gen.seed(seed); }
  uint32_t NextU32() { return static_cast<uint32_t>(_gen()); }
  // min..max-1; min when max <= min.
  int Range(int min, int max);
  // min..max, both ends included.
  float Range(float min, float max);
  // 0..1, both ends included.
  float Value();
  Vector2 InsideUnitCircle();
  Vector3 InsideUnitSphere();
  Vector3 OnUnitSphere();

 private:
  std::mt19937 _gen;
};

class Random {
 public:
  static void InitState(uint32_t seed);
  static int Range(int min, int max);
  static float Range(float min, float max);
  static float value();
  static Vector2 insideUnitCircle();
  static Vector3 insideUnitSphere();
  static Vector3 onUnitSphere();
};

}  // namespace engine
