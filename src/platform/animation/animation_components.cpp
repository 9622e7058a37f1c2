// The animator and the parts of its controller that scene files name.

#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/serialization/registry.h"

namespace engine {
namespace {

// The numbers have gaps, so each name carries its own instead of relying on its position. The same
// holds for the condition modes below.
const EnumRegistration<AnimatorControllerParameterType> kRegisterParameterType(
    "AnimatorControllerParameterType", {{"Float", 1}, {"Int", 3}, {"Bool", 4}, {"Trigger", 9}});
// Animator::Holds decides which parameter types a mode fits: If and IfNot take bools and triggers,
// Greater and Less take floats and ints, Equals and NotEqual take ints only. A mode on an
// unfitting type never holds.
const EnumRegistration<AnimatorConditionMode> kRegisterConditionMode(
    "AnimatorConditionMode", {{"If", 1}, {"IfNot", 2}, {"Greater", 3}, {"Less", 4}, {"Equals", 6}, {"NotEqual", 7}});

// The type decides which of the three defaults counts, as the setters, getters and conditions
// check it before they use a value. For a trigger defaultBool is ignored: it starts unset.
const RecordRegistration<AnimatorControllerParameter> kRegisterParameter("AnimatorControllerParameter",
                                                                         [](FieldVisitor& v,
                                                                            AnimatorControllerParameter& p) {
                                                                           v.Field("name", p.name);
                                                                           v.Field("type", p.type);
                                                                           v.Field("defaultFloat", p.defaultFloat);
                                                                           v.Field("defaultInt", p.defaultInt);
                                                                           v.Field("defaultBool", p.defaultBool);
                                                                         });
const RecordRegistration<AnimatorCondition> kRegisterCondition("AnimatorCondition",
                                                               [](FieldVisitor& v, AnimatorCondition& c) {
                                                                 v.Field("mode", c.mode);
                                                                 // Refers to a parameter by name. A condition whose
                                                                 // name matches no parameter does not hold, whatever
                                                                 // its mode.
                                                                 v.Field("parameter", c.parameter);
                                                                 // Unused by If and IfNot. Equals and NotEqual drop
                                                                 // its fraction, so 2.9 compares as 2.
                                                                 v.Field("threshold", c.threshold);
                                                               });
const RecordRegistration<AnimatorStateTransition> kRegisterTransition("AnimatorStateTransition",
                                                                      [](FieldVisitor& v, AnimatorStateTransition& t) {
                                                                        // An empty name means a transition from any state;
                                                                        // these are tried before the ones that name the
                                                                        // current state. Within each group the first fitting
                                                                        // entry of the list wins, so the order in the scene
                                                                        // file matters.
                                                                        v.Field("from", t.from);
                                                                        v.Field("to", t.to);
                                                                        v.Field("conditions", t.conditions);
                                                                        v.Field("hasExitTime", t.hasExitTime);
                                                                        // Counted in passes through the state, not seconds:
                                                                        // 0.75 in a state of length 2 is reached after 1.5
                                                                        // seconds at normal speed. It is read only when
                                                                        // hasExitTime is set.
                                                                        v.Field("exitTime", t.exitTime);
                                                                      });
// Transitions, events and defaultState refer to a state by its name, so renaming one means
// changing all of these.
const RecordRegistration<AnimatorState> kRegisterState("AnimatorState", [](FieldVisitor& v, AnimatorState& s) {
  v.Field("name", s.name);
  // With a length of zero or less the state's time stands still and none of its events fire.
  v.Field("length", s.length);
  v.Field("speed", s.speed);
  v.Field("loop", s.loop);
});
const RecordRegistration<AnimatorControllerLayer> kRegisterLayer("AnimatorControllerLayer",
                                                                 [](FieldVisitor& v, AnimatorControllerLayer& l) {
                                                                   v.Field("name", l.name);
                                                                   v.Field("states", l.states);
                                                                   v.Field("transitions", l.transitions);
                                                                   // When no state has this name, the layer starts in
                                                                   // its first state.
                                                                   v.Field("defaultState", l.defaultState);
                                                                 });
const RecordRegistration<AnimatorController> kRegisterController("AnimatorController",
                                                                 [](FieldVisitor& v, AnimatorController& c) {
                                                                   v.Field("name", c.name);
                                                                   v.Field("parameters", c.parameters);
                                                                   v.Field("layers", c.layers);
                                                                 });

const RecordRegistration<AnimationEvent> kRegisterAnimationEvent("AnimationEvent",
                                                                 [](FieldVisitor& v, AnimationEvent& e) {
                                                                   // Matched by state name alone, so the event fires in
                                                                   // every layer that plays a state of this name.
                                                                   v.Field("state", e.state);
                                                                   // In the same unit as the state's length; a time
                                                                   // below zero or beyond the length never fires.
                                                                   v.Field("time", e.time);
                                                                   v.Field("call", e.call);
                                                                 });
// Only settings are listed. Parameter values and the playing states are rebuilt from the
// controller when the animator binds to it.
const ComponentRegistration<Animator> kRegisterAnimator("Animator", [](FieldVisitor& v, Animator& a) {
  v.Field("runtimeAnimatorController", a.runtimeAnimatorController);
  v.Field("speed", a.speed);
  v.Field("keepAnimatorStateOnDisable", a.keepAnimatorStateOnDisable);
  v.Field("events", a.events);
});

}  // namespace
}  // namespace engine
