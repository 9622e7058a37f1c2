#pragma once
// AnimationCurve: a curve that designers draw from key frames, used for eases,
// growth and fade profiles and currency settings.
//
// Between two keys the curve is a cubic Hermite segment: it starts at the first
// key's value leaving with its out tangent and ends at the second key's value
// arriving with its in tangent. Before the first key and after the last the
// curve holds the end values. An infinite tangent makes the segment a step that
// holds the first key's value.

#include <vector>

namespace engine {

struct Keyframe {
  float time = 0.0f;        // position on the curve's time axis (seconds or 0..1 for eases)
  float value = 0.0f;       // curve value at `time`
  float inTangent = 0.0f;   // slope arriving at the key (value per unit of time)
  float outTangent = 0.0f;  // slope leaving the key (value per unit of time)
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys in any order; they are kept sorted by time.
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // A smooth S from (timeStart, valueStart) to (timeEnd, valueEnd), flat at both ends.
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // A flat line at `value` between the two times.
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);

  // The curve's value at `time`; 0 for a curve without keys.
  float Evaluate(float time) const;

  // Adds a key with flat tangents; returns its index after sorting.
  int AddKey(float time, float value);
  int AddKey(const Keyframe& key);
  // Replaces all keys (sorted by time).
  void SetKeys(std::vector<Keyframe> keys);
  const std::vector<Keyframe>& keys() const { return _keys; }
  int length() const { return static_cast<int>(_keys.size()); }
  // Time of the first and last key (0 without keys).
  float startTime() const { return _keys.empty() ? 0.0f : _keys.front().time; }
  float endTime() const { return _keys.empty() ? 0.0f : _keys.back().time; }

 private:
  void Sort();
  std::vector<Keyframe> _keys;
};

}  // namespace engine
