/*
 * Checks a controller asset without changing it, listing the problems it finds rather than
 * stopping at the first. Parameter names are gathered before the layers are walked, and a layer's
 * state names before its transitions, because the later checks look names up in those sets.
 */
#include "platform/animation/animator_controller.h"

#include <set>

namespace engine {

std::vector<std::string> AnimatorController::Validate() const {
  std::vector<std::string> problems;
  std::set<std::string> params;
  for (const auto& p : parameters) {
    if (p.name.empty()) problems.push_back("a parameter has no name");
    // The insert fails when the name is already there, so a name used three times gives two
    // messages.
    if (!params.insert(p.name).second) problems.push_back("parameter \"" + p.name + "\" is declared twice");
  }
  for (const auto& layer : layers) {
    // Fresh for each layer: two layers may share a state name, but a transition can't name another
    // layer's state.
    std::set<std::string> states;
    for (const auto& s : layer.states) {
      if (!states.insert(s.name).second)
        problems.push_back("layer \"" + layer.name + "\": state \"" + s.name + "\" is declared twice");
      // Written as a negation so that NaN is reported along with zero and negative lengths.
      if (!(s.length > 0.0f))
        problems.push_back("layer \"" + layer.name + "\": state \"" + s.name + "\" has no length");
    }
    if (!layer.defaultState.empty() && !states.count(layer.defaultState))
      problems.push_back("layer \"" + layer.name + "\": default state \"" + layer.defaultState + "\" does not exist");
    for (const auto& t : layer.transitions) {
      if (!t.from.empty() && !states.count(t.from))
        problems.push_back("layer \"" + layer.name + "\": transition from unknown state \"" + t.from + "\"");
      if (!states.count(t.to))
        problems.push_back("layer \"" + layer.name + "\": transition to unknown state \"" + t.to + "\"");
      for (const auto& c : t.conditions)
        if (!params.count(c.parameter))
          problems.push_back("layer \"" + layer.name + "\": condition on unknown parameter \"" + c.parameter + "\"");
      if (t.conditions.empty() && !t.hasExitTime)
        problems.push_back("layer \"" + layer.name + "\": transition to \"" + t.to +
                           "\" has neither conditions nor exit time");
    }
  }
  return problems;
}

}  // namespace engine
