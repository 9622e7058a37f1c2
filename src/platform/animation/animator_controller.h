#pragma once
// AnimatorController: the asset behind an Animator: its parameters, and per
// layer a list of states and the transitions between them. Plain data, built in
// code or read from a scene file.

#include <string>
#include <vector>

namespace engine {

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

// One test on a parameter: If / IfNot for bools and triggers, the others
// compare a float or int with `threshold`.
struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0.0f;
};

struct AnimatorStateTransition {
  // State the transition leaves; empty: from any state of the layer.
  std::string from;
  std::string to;
  // All must hold. Triggers they test are used up when the transition is taken.
  std::vector<AnimatorCondition> conditions;
  // Wait until the source state has played this fraction of its length first.
  bool hasExitTime = false;
  float exitTime = 1.0f;
};

struct AnimatorState {
  std::string name;
  // Seconds of one pass of the state's clip at speed 1.
  float length = 1.0f;
  // Factor on the clip's speed.
  float speed = 1.0f;
  bool loop = true;
};

struct AnimatorControllerLayer {
  std::string name = "Base Layer";
  std::vector<AnimatorState> states;
  std::vector<AnimatorStateTransition> transitions;
  // State entered on start; empty: the first state.
  std::string defaultState;
};

struct AnimatorController {
  std::string name;
  std::vector<AnimatorControllerParameter> parameters;
  std::vector<AnimatorControllerLayer> layers;

  // Checks the asset: names unique, transitions and conditions naming states and
  // parameters that exist. Empty when sound; otherwise one message per problem.
  std::vector<std::string> Validate() const;
};

}  // namespace engine
