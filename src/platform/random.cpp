/*
 * Turns raw 32-bit draws into integers, floats and points in or on unit shapes. Every draw
 * advances one shared state, and the rejection loops use a varying number of draws, so an added or
 * reordered call shifts all later results for a seed.
 */
#include "platform/random.h"

#include <cmath>

#include "platform/engine.h"

namespace engine {

int RandomGenerator::Range(int min, int max) {
  if (max <= min) return min;
  // Widening before subtracting avoids int overflow when min is very negative and max very large.
  // For a span of 10 the limit below is 4294967290, so the top six draws are retried.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
  // Rejection keeps every value equally likely.
  const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  uint64_t r;
  do {
    r = NextU32();
  } while (r >= limit);
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float RandomGenerator::Value() {
  // 24 bits spread over [0, 1], both ends reachable.
  return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1u);
}

float RandomGenerator::Range(float min, float max) { return min + (max - min) * Value(); }

Vector2 RandomGenerator::InsideUnitCircle() {
  for (;;) {
    // Braces evaluate left to right, so x always takes the first draw.
    const Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vector3 RandomGenerator::InsideUnitSphere() {
  for (;;) {
    const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vector3 RandomGenerator::OnUnitSphere() {
  for (;;) {
    const Vector3 p = InsideUnitSphere();
    const float len = std::sqrt(glm::dot(p, p));
    // Points almost at the centre are redrawn, since dividing by a near-zero length is unreliable.
    if (len > 1e-4f) return p / len;
  }
}

namespace {
RandomGenerator& R() { return Engine::Get().random(); }
}  // namespace

void Random::InitState(uint32_t seed) { R().Seed(seed); }
int Random::Range(int min, int max) { return R().Range(min, max); }
float Random::Range(float min, float max) { return R().Range(min, max); }
float Random::value() { return R().Value(); }
Vector2 Random::insideUnitCircle() { return R().InsideUnitCircle(); }
Vector3 Random::insideUnitSphere() { return R().InsideUnitSphere(); }
Vector3 Random::onUnitSphere() { return R().OnUnitSphere(); }

}  // namespace engine
