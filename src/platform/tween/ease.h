#pragma once
// Eases: how a tween's progress (0..1 of its time) turns into progress of its
// value. Scene files name them by member name or by the integer value below, so
// the values are fixed; new eases go at the end.

#include <string>

namespace engine {

enum class Ease {
  Unset = 0,  // the manager's default ease (OutQuad unless changed)
  Linear = 1,
  InSine = 2,
  OutSine = 3,
  InOutSine = 4,
  InQuad = 5,
  OutQuad = 6,
  InOutQuad = 7,
  InCubic = 8,
  OutCubic = 9,
  InOutCubic = 10,
  InQuart = 11,
  OutQuart = 12,
  InOutQuart = 13,
  InQuint = 14,
  OutQuint = 15,
  InOutQuint = 16,
  InExpo = 17,
  OutExpo = 18,
  InOutExpo = 19,
  InCirc = 20,
  OutCirc = 21,
  InOutCirc = 22,
  InElastic = 23,
  OutElastic = 24,
  InOutElastic = 25,
  InBack = 26,
  OutBack = 27,
  InOutBack = 28,
  InBounce = 29,
  OutBounce = 30,
  InOutBounce = 31,
};

// How far the Back eases swing past their ends by default.
inline constexpr float kDefaultOvershoot = 1.70158f;

// The eased progress for progress `t` (0..1). `overshoot` is the Back eases'
// swing past their ends. Unset evaluates as OutQuad. The result of the Back and
// Elastic eases may leave 0..1.
float EvaluateEase(Ease ease, float t, float overshoot = kDefaultOvershoot);

// The member name ("OutQuad"), or "Unknown" for a value that is not a member.
const char* EaseName(Ease ease);
// Reads a member name; false (and `out` untouched) for a name that is not one.
bool ParseEase(const std::string& name, Ease& out);

}  // namespace engine
