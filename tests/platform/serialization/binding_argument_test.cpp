// Bindings that carry one constant for their operation's parameter, checked
// against the parameter when the file is read, and animation events that run
// a binding at a clip's time.

#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/object.h"
#include "platform/serialization/prefab.h"
#include "platform/serialization/scene_test_support.h"

namespace scene_test {
namespace {

using namespace engine;

// Takes one constant of every kind a binding can give, and says what it got.
class Receiver : public Behaviour {
 public:
  bool flag = false;
  int32_t count = 0;
  float speed = 0.0f;
  std::string label;
  Kind kind = Kind::None;
  Ref<GameObject> object;
  Ref<Listener> listener;
  Ref<Transform> bone;
  // Raised by each Set operation and by Count, but not by AddTwice, so the tests can tell how many
  // of the bindings ran.
  int calls = 0;

  // The comma operator joins the assignment and the count into one statement; the setters below
  // follow the same pattern.
  void SetFlag(bool value) { flag = value, ++calls; }
  void SetCount(int32_t value) { count = value, ++calls; }
  void SetSpeed(float value) { speed = value, ++calls; }
  void SetLabel(const std::string& value) { label = value, ++calls; }
  void SetKind(Kind value) { kind = value, ++calls; }
  void SetObject(GameObject* value) { object = value, ++calls; }
  void SetListener(Listener* value) { listener = value, ++calls; }
  // Takes a reference where SetObject and SetListener take pointers. A reference cannot be null,
  // so this is the operation that shows what happens when a binding's object no longer exists.
  void SetBone(Transform& value) { bone = &value, ++calls; }
  void Count() { ++calls; }
};

// Registers the type during static initialization, before any test loads a file that names it.
// Each operation pairs the name used in files with a function, whose parameter type decides which
// kind of argument a file must give. AddTwice shows that a free function works as well: the unary
// + turns the lambda into a plain function pointer that takes the receiver first.
const ComponentRegistration<Receiver> kRegisterReceiver("TestReceiver", nullptr,
                                                        {{"SetFlag", &Receiver::SetFlag},
                                                         {"SetCount", &Receiver::SetCount},
                                                         {"SetSpeed", &Receiver::SetSpeed},
                                                         {"SetLabel", &Receiver::SetLabel},
                                                         {"SetKind", &Receiver::SetKind},
                                                         {"SetObject", &Receiver::SetObject},
                                                         {"SetListener", &Receiver::SetListener},
                                                         {"SetBone", &Receiver::SetBone},
                                                         {"Count", &Receiver::Count},
                                                         {"AddTwice",
                                                          +[](Receiver& r, int32_t n) { r.count += 2 * n; }}});

// A button whose press sends one constant of every kind to the receiver beside it.
constexpr const char* kEveryKind = R"({"objects": [{"name": "Rig", "components": [
    {"type": "TestReceiver"}, {"type": "TestListener"},
    {"type": "TestEverything", "fields": {"onPointerDown": [
      {"object": "Rig", "component": "TestReceiver", "operation": "SetFlag", "argument": true},
      {"object": "Rig", "component": "TestReceiver", "operation": "SetCount", "argument": -42},
      {"object": "Rig", "component": "TestReceiver", "operation": "SetSpeed", "argument": 2.5},
      {"object": "Rig", "component": "TestReceiver", "operation": "SetLabel", "argument": "HIT !"},
      {"object": "Rig", "component": "TestReceiver", "operation": "SetKind", "argument": "Boat"},
      {"object": "Rig", "component": "TestReceiver", "operation": "SetObject", "argument": {"ref": "Rig/Bone"}},
      {"object": "Rig", "component": "TestReceiver", "operation": "SetListener", "argument": {"ref": "Rig"}},
      {"object": "Rig", "component": "TestReceiver", "operation": "SetBone", "argument": {"ref": "Rig/Bone"}},
      {"object": "Rig", "component": "TestReceiver", "operation": "AddTwice", "argument": 4}]}}],
  "children": [{"name": "Bone"}]}]})";

// Loads the rig, fires its bindings once and reads from the receiver what arrived, then writes the
// objects out as text and loads that text again.
TEST_F(SceneFileTest, BindingsGiveTheirOperationOneConstantOfEveryKind) {
  SceneFileResult r = Load(kEveryKind);
  ASSERT_TRUE(r.ok) << r.error;
  GameObject* rig = r.roots[0];
  // The bindings run in the order of the file: SetCount comes before AddTwice, and the sum checked
  // below depends on that.
  InvokeAll(rig->GetComponent<Everything>()->onPointerDown);
  const Receiver* got = rig->GetComponent<Receiver>();
  EXPECT_TRUE(got->flag);
  // SetCount stores -42, then AddTwice with 4 adds 2 * 4 = 8, which leaves -34. In the opposite
  // order SetCount would overwrite the 8.
  EXPECT_EQ(got->count, -42 + 8);
  EXPECT_FLOAT_EQ(got->speed, 2.5f);
  EXPECT_EQ(got->label, "HIT !");
  EXPECT_EQ(got->kind, Kind::Boat);
  GameObject* bone = &rig->transform().Find("Bone")->gameObject();
  EXPECT_EQ(got->object.get(), bone);
  // The file names only the object "Rig" for this argument. The component comes from the parameter
  // type of SetListener.
  EXPECT_EQ(got->listener.get(), rig->GetComponent<Listener>());
  EXPECT_EQ(got->bone.get(), &bone->transform());

  // The dump gives the constants back as a file would, and loads again.
  const std::string dump = DumpObjects(r.roots).dump();
  // An enum is dumped by its member name rather than its number, and a reference to a component
  // names the component even where the file left it out.
  for (const char* text : {R"("argument":"Boat")", R"("argument":{"ref":"Rig/Bone"})",
                           R"("argument":{"ref":"Rig","component":"TestListener"})", R"("argument":-42)"})
    EXPECT_NE(dump.find(text), std::string::npos) << text << " in " << dump;
  EXPECT_TRUE(LoadSceneText(dump, "dump.json").ok);
}

// References inside a copied hierarchy, both the target of a binding and its constant, must lead
// to the copy's own objects and not back to the source.
TEST_F(SceneFileTest, ACopyOfATemplateBindsItsOwnObjects) {
  SceneFileResult r = Load(kEveryKind);
  ASSERT_TRUE(r.ok) << r.error;
  GameObject* copy = Prefab::FromObject(*r.roots[0]).Instantiate();
  InvokeAll(copy->GetComponent<Everything>()->onPointerDown);
  const Receiver* mine = copy->GetComponent<Receiver>();
  // Of the nine bindings, eight raise the counter.
  EXPECT_EQ(mine->calls, 8);  // AddTwice counts no call
  EXPECT_EQ(mine->object.get(), &copy->transform().Find("Bone")->gameObject());
  EXPECT_EQ(mine->listener.get(), copy->GetComponent<Listener>());
  // The source receiver saw no call, so the copy's bindings ran on the copy's receiver alone.
  EXPECT_EQ(r.roots[0]->GetComponent<Receiver>()->calls, 0);
}

// Covers a constant that was valid when the file was read but whose object is destroyed before the
// binding runs.
TEST_F(SceneFileTest, AReferenceConstantWhoseObjectIsGoneCountsAsAbsent) {
  SceneFileResult r = Load(kEveryKind);
  ASSERT_TRUE(r.ok) << r.error;
  GameObject* rig = r.roots[0];
  Object::Destroy(&rig->transform().Find("Bone")->gameObject());
  // One step passes between the destruction and the bindings, so that the bone is gone by the time
  // they run.
  Step();
  InvokeAll(rig->GetComponent<Everything>()->onPointerDown);
  // Of nine bindings, AddTwice never counts and SetBone is skipped, which leaves seven calls.
  // SetObject is still among them, since it runs with null.
  const Receiver* got = rig->GetComponent<Receiver>();
  // A pointer parameter gets null; a reference parameter cannot, so that call is skipped.
  EXPECT_EQ(got->calls, 7);
  EXPECT_FALSE(got->object);
  // Empty because SetBone never ran, whereas object above is empty because SetObject was handed
  // null.
  EXPECT_FALSE(got->bone);
  EXPECT_TRUE(log.Contains("A binding of SetBone points at an object that is gone; SetBone did not run"));
}

// Each unfit argument must make the load itself fail, with a message that gives the place in the
// file, so that a bad binding is not first noticed when it fires.
TEST_F(SceneFileTest, ABindingsConstantMustFitItsOperationsParameter) {
  // Wraps one fragment of a binding in a complete file. Here onClick holds a single binding
  // instead of a list, which is why the places in the messages have no index after onClick.
  const auto file = [](const std::string& binding) {
    return R"({"objects": [{"name": "Rig", "components": [{"type": "TestReceiver"}, {"type": "TestListener"},
      {"type": "TestEverything", "fields": {"onClick": {"object": "Rig", "component": "TestReceiver", )" +
           binding + R"(}}}], "children": [{"name": "Bone"}]}]})";
  };
  // The index 2 is TestEverything, the third component of the rig. A missing argument is reported
  // at the binding itself, an unfit one at /argument or deeper.
  const std::string at = "test.json: /objects/0/components/2/fields/onClick";
  // Pairs of a binding fragment and the start of the expected message. Kinds are not converted
  // into each other: 1 is no bool and 2.5 is no whole number. 3000000000 is whole but lies above
  // the int32_t limit of 2147483647, so it is reported as out of range and not as a wrong kind.
  const std::pair<std::string, std::string> cases[] = {
      {R"("operation": "SetCount")", at + ": SetCount needs an \"argument\": a whole number"},
      {R"("operation": "Count", "argument": 3)", at + "/argument: Count takes no argument"},
      {R"("operation": "SetFlag", "argument": 1)",
       at + "/argument: wrong kind: expected true or false, found a whole number"},
      {R"("operation": "SetCount", "argument": 2.5)", at + "/argument: wrong kind: expected a whole number"},
      {R"("operation": "SetCount", "argument": 3000000000)",
       at + "/argument: out of range: 3000000000 is not between -2147483648 and 2147483647"},
      {R"("operation": "SetSpeed", "argument": "fast")",
       at + "/argument: wrong kind: expected a number, found a string"},
      {R"("operation": "SetLabel", "argument": false)", at + "/argument: wrong kind: expected a text"},
      {R"("operation": "SetKind", "argument": "Whale")", at + "/argument: unknown member 'Whale' of TestKind"},
      {R"("operation": "SetKind", "argument": 6)", at + "/argument: unknown member 6 of TestKind"},
      {R"("operation": "SetObject", "argument": "Rig/Bone")", at + "/argument: wrong kind: expected a reference"},
      {R"("operation": "SetObject", "argument": {"ref": "Rig/Fin"})",
       at + "/argument/ref: dangling reference: no object 'Rig/Fin' in this file"},
      {R"("operation": "SetListener", "argument": {"ref": "Rig/Bone"})",
       at + "/argument: dangling reference: 'Rig/Bone' has no TestListener"},
      {R"("operation": "SetListener", "argument": {"ref": "Rig", "component": "TestReceiver"})",
       at + "/argument/component: wrong kind: expected a reference {\"ref\": path} to a TestListener, found "
            "TestReceiver"},
  };
  for (const auto& [binding, message] : cases) {
    const SceneFileResult r = Load(file(binding));
    EXPECT_FALSE(r.ok) << binding;
    // rfind with position 0 can match only at the very start, so this is a prefix test. The table
    // may therefore leave out the end of a message.
    EXPECT_EQ(r.error.rfind(message, 0), 0u) << binding << "\n  got: " << r.error << "\n want: " << message;
  }
}

// A clip of one second that loops, with events at its start and halfway.
class AnimationEventTest : public SceneFileTest {
 protected:
  // Writes the controller, loads a fish that plays it and returns the receiver that the events
  // call. The events text is pasted into the file as raw JSON, so it must be a complete array. On
  // a failed load the result is null, and callers must assert it before use.
  Receiver* Play(const std::string& events, bool loop = true) {
    // Written before the load, because the scene refers to this file by name.
    Write("animation/Swim.json", R"({"type": "AnimatorController", "fields": {"name": "Swim", "layers": [
      {"states": [{"name": "Stroke", "length": 1, "loop": )" +
                                     std::string(loop ? "true" : "false") + R"(},
                  {"name": "Rest", "length": 1}]}]}})");
    SceneFileResult r = Load(R"({"objects": [{"name": "Fish", "components": [{"type": "TestReceiver"},
      {"type": "Animator", "fields": {"runtimeAnimatorController": {"asset": "animation/Swim.json"},
        "events": )" + events +
                             "}}]}]}");
    // An EXPECT, since ASSERT returns without a value and would not compile in a function that
    // returns a pointer.
    EXPECT_TRUE(r.ok) << r.error;
    return r.ok ? r.roots[0]->GetComponent<Receiver>() : nullptr;
  }
};

// Follows the clip in steps of 0.1 s. Two counters keep the events apart: the event at 0 raises
// calls, the one at 0.5 adds 2 to count. The events are listed with 0.5 before 0, so file order
// need not be time order.
TEST_F(AnimationEventTest, AnEventRunsItsBindingEachTimeTheClipPassesItsTime) {
  Receiver* fish = Play(R"([
    {"state": "Stroke", "time": 0.5, "call": {"object": "Fish", "component": "TestReceiver", "operation": "AddTwice", "argument": 1}},
    {"state": "Stroke", "time": 0, "call": {"object": "Fish", "component": "TestReceiver", "operation": "Count"}},
    {"state": "Rest", "time": 0.2, "call": {"object": "Fish", "component": "TestReceiver", "operation": "SetFlag", "argument": true}}])");
  ASSERT_TRUE(fish);
  Step(1, 0.1f);  // the state is entered: the event at 0 runs
  EXPECT_EQ(fish->calls, 1);
  EXPECT_EQ(fish->count, 0);
  Step(3, 0.1f);  // 0.4 s
  EXPECT_EQ(fish->count, 0);
  // The first pass reaches the halfway event, and AddTwice with 1 adds 2.
  Step(1, 0.1f);  // 0.5 s
  EXPECT_EQ(fish->count, 2);
  // Ten steps in all. The event at 0 runs again as the clip wraps, which brings calls to 2, while
  // count stays at 2 until the halfway mark is passed again.
  Step(5, 0.1f);  // 1.0 s: the next pass begins
  EXPECT_EQ(fish->calls, 2);
  Step(5, 0.1f);  // 1.5 s
  EXPECT_EQ(fish->count, 4);
  // Another state's events wait for it.
  EXPECT_FALSE(fish->flag);
}

// The event sits at the very end of the one-second clip. It has not run after 0.9 s and has run
// exactly once after 1.9 s.
TEST_F(AnimationEventTest, AClipThatDoesNotLoopRunsItsEventsOnce) {
  Receiver* fish = Play(
      R"([{"state": "Stroke", "time": 1, "call": {"object": "Fish", "component": "TestReceiver", "operation": "Count"}}])",
      /*loop=*/false);
  ASSERT_TRUE(fish);
  Step(9, 0.1f);
  EXPECT_EQ(fish->calls, 0);
  Step(10, 0.1f);
  EXPECT_EQ(fish->calls, 1);
}

// The call of an event goes through the same check as a binding on a component, and the place in
// the message leads through the events list to the call.
TEST_F(AnimationEventTest, AnEventIsCheckedLikeAnyBinding) {
  Write("animation/Swim.json",
        R"({"type": "AnimatorController", "fields": {"name": "Swim", "layers": [{"states": [{"name": "Stroke"}]}]}})");
  const SceneFileResult r = Load(R"({"objects": [{"name": "Fish", "components": [{"type": "TestReceiver"},
    {"type": "Animator", "fields": {"runtimeAnimatorController": {"asset": "animation/Swim.json"}, "events": [
      {"state": "Stroke", "time": 0.5, "call": {"object": "Fish", "component": "TestReceiver", "operation": "SetCount"}}]}}]}]})");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error,
            "test.json: /objects/0/components/1/fields/events/0/call: SetCount needs an \"argument\": a whole number");
}

}  // namespace
}  // namespace scene_test
