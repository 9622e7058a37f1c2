// The eases and curves that scene files give tweens and animations by name.

#include "platform/serialization/registry.h"
#include "platform/tween/animation_curve.h"
#include "platform/tween/ease.h"

namespace engine {
namespace {

// The names are what scene files use, and each number must match its Ease enumerator. Unset is a
// valid entry: Tween::SetEase replaces it with the manager's default ease.
const EnumRegistration<Ease> kRegisterEase(
    "Ease",
    {{"Unset", 0},       {"Linear", 1},        {"InSine", 2},   {"OutSine", 3},   {"InOutSine", 4},   {"InQuad", 5},
     {"OutQuad", 6},     {"InOutQuad", 7},     {"InCubic", 8},  {"OutCubic", 9},  {"InOutCubic", 10}, {"InQuart", 11},
     {"OutQuart", 12},   {"InOutQuart", 13},   {"InQuint", 14}, {"OutQuint", 15}, {"InOutQuint", 16}, {"InExpo", 17},
     {"OutExpo", 18},    {"InOutExpo", 19},    {"InCirc", 20},  {"OutCirc", 21},  {"InOutCirc", 22},  {"InElastic", 23},
     {"OutElastic", 24}, {"InOutElastic", 25}, {"InBack", 26},  {"OutBack", 27},  {"InOutBack", 28},  {"InBounce", 29},
     {"OutBounce", 30},  {"InOutBounce", 31}});

// Both tangents are stored per key, so the slope arriving at a key may differ from the slope
// leaving it.
const RecordRegistration<Keyframe> kRegisterKeyframe("Keyframe", [](FieldVisitor& v, Keyframe& k) {
  v.Field("time", k.time);
  v.Field("value", k.value);
  v.Field("inTangent", k.inTangent);
  v.Field("outTangent", k.outTangent);
});

const RecordRegistration<AnimationCurve> kRegisterAnimationCurve("AnimationCurve", [](FieldVisitor& v,
                                                                                      AnimationCurve& c) {
  // The keys are read and replaced as a whole list through keys() and SetKeys, so a loaded curve
  // takes the same way in as one set from code. Both lambdas hold c by reference and are good only
  // while c lives.
  v.Property<std::vector<Keyframe>>(
      "keys", [&] { return c.keys(); }, [&](const std::vector<Keyframe>& keys) { c.SetKeys(keys); });
});

}  // namespace
}  // namespace engine
