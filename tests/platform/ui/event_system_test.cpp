/*
 * Drives the UI event system with simulated fingers and a mouse, and checks which widget is hit,
 * which object hears a press and when a click fires. Input is written into the engine, Step runs a
 * frame, and button listeners and recorder components append lines to one shared log. Take empties
 * that log as it reads it, so an expectation sees only what happened since the previous Take. On
 * the 1000 by 2000 screen the point (350,150) lies on both buttons and (150,150) on back alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "ui_helpers.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::MakeCanvas;
using testing_support::MakeImage;
using testing_support::WidgetLayout;

namespace {

// AddComponent passes the recorders no arguments, so they reach the running test's log through
// this pointer. It is set only between SetUp and TearDown.
std::vector<std::string>* g_log = nullptr;

// Logs the object the recorder sits on, not the widget under the finger, so a press that bubbled
// up shows who finally took it.
class DownRecorder : public Behaviour, public IPointerDownHandler {
 public:
  void OnPointerDown(const PointerEventData& e) override {
    g_log->push_back("down " + gameObject().name() + " finger " + std::to_string(e.pointerId));
  }
};

// Logs the position carried by the event itself, cut to whole pixels so that it compares as plain
// text.
class UpRecorder : public Behaviour, public IPointerUpHandler {
 public:
  void OnPointerUp(const PointerEventData& e) override {
    g_log->push_back("up finger " + std::to_string(e.pointerId) + " at " + std::to_string(int(e.position.x)) + "," +
                     std::to_string(int(e.position.y)));
  }
};

// Two overlapping buttons in one panel; "front" lies over the right half of "back".
class EventSystemTest : public EngineTest {
 protected:
  // The base fixture goes first because engine() is needed right after. Back covers x 100 to 500
  // and front x 300 to 500, both with y 100 to 300.
  void SetUp() override {
    EngineTest::SetUp();
    g_log = &log_;
    engine().screen().SetSize(1000, 2000);
    canvas = MakeCanvas();
    back = MakeImage("back", canvas, WidgetLayout{{0, 0}, {0, 0}, {0, 0}, {400, 200}, {100, 100}});
    front = MakeImage("front", canvas, WidgetLayout{{0, 0}, {0, 0}, {0, 0}, {200, 200}, {300, 100}});
    for (Image* img : {back, front}) {
      auto* b = img->gameObject().AddComponent<Button>();
      // The name is copied into the listener, which outlives this loop, while g_log is looked up
      // at the time of the click.
      b->onClick.AddListener([name = img->gameObject().name()] { g_log->push_back("click " + name); });
    }
  }
  // The engine goes down before the pointer is cleared, so a component that logs during shutdown
  // still finds the log.
  void TearDown() override {
    EngineTest::TearDown();
    g_log = nullptr;
  }
  // Replaces the whole touch list with this one finger, so a finger from an earlier call is no
  // longer reported. The struct is written engine::Touch because the plain name means this method
  // here.
  void Touch(int finger, Vector2 at, TouchPhase phase) {
    engine().input().SetTouches({engine::Touch{finger, at, Vector2(0.0f), phase}});
    Step();
  }
  // Press and release fall in separate frames at the same point, which is what a click needs.
  void Tap(Vector2 at) {
    Touch(3, at, TouchPhase::Began);
    Touch(3, at, TouchPhase::Ended);
  }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(log_);
    return out;
  }

  std::vector<std::string> log_;
  GameObject* canvas = nullptr;
  Image* back = nullptr;
  Image* front = nullptr;
};

using V = std::vector<std::string>;

TEST_F(EventSystemTest, FingerIsOverTheUiOnlyWhereACatchingWidgetIs) {
  EventSystem& es = EventSystem::current();
  // Finger 7 is on back only and finger 8 on bare screen.
  engine().input().SetTouches({engine::Touch{7, {150, 150}, Vector2(0.0f), TouchPhase::Began},
                               engine::Touch{8, {900, 1500}, Vector2(0.0f), TouchPhase::Began}});
  Step();
  EXPECT_TRUE(es.IsPointerOverGameObject(7));
  EXPECT_FALSE(es.IsPointerOverGameObject(8));
  EXPECT_FALSE(es.IsPointerOverGameObject(9)) << "a finger that is not on the screen";

  // No frame runs from here to the end of the test, so each query has to reflect the widget's
  // present state, not a hit remembered from the last Step.
  back->raycastTarget = false;
  EXPECT_FALSE(es.IsPointerOverGameObject(7));
  back->raycastTarget = true;
  auto* group = back->gameObject().AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  EXPECT_FALSE(es.IsPointerOverGameObject(7));
  group->blocksRaycasts = true;
  group->SetAlpha(0.0f);
  EXPECT_TRUE(es.IsPointerOverGameObject(7)) << "a faded widget still catches the finger";

  // The list runs from the topmost widget down, and an inactive object drops out of it: two hits
  // become one.
  ASSERT_EQ(2u, es.RaycastAll({350, 150}).size());
  EXPECT_EQ(front, es.RaycastAll({350, 150}).front());
  front->gameObject().SetActive(false);
  ASSERT_EQ(1u, es.RaycastAll({350, 150}).size());
  EXPECT_EQ(back, es.RaycastAll({350, 150}).front());
}

TEST_F(EventSystemTest, TapClicksOnlyTheTopmostButton) {
  Tap({350, 150});
  EXPECT_EQ(V{"click front"}, Take());
  Tap({150, 150});
  EXPECT_EQ(V{"click back"}, Take());
  Tap({900, 900});
  EXPECT_EQ(V{}, Take());
}

TEST_F(EventSystemTest, FingerReportedAsTouchAndMouseClicksOnce) {
  // A driver that mirrors the first finger onto the mouse must not buy twice.
  engine().input().SetMousePosition({350, 150});
  engine().input().SetMouseButton(0, true);
  Touch(0, {350, 150}, TouchPhase::Began);
  // The button is let go before the call that ends the touch, so both releases arrive in the same
  // frame.
  engine().input().SetMouseButton(0, false);
  Touch(0, {350, 150}, TouchPhase::Ended);
  // One more frame gives a late second click the chance to show up in the log.
  Step();
  EXPECT_EQ(V{"click front"}, Take());
}

// Finger 1 goes down on back but lifts at (800,800), outside both buttons. Finger 2 never leaves
// back, yet its touch is canceled instead of ended, and that must not count as a release.
TEST_F(EventSystemTest, ReleaseAwayFromThePressedButtonIsNoClick) {
  Touch(1, {150, 150}, TouchPhase::Began);
  Touch(1, {800, 800}, TouchPhase::Moved);
  Touch(1, {800, 800}, TouchPhase::Ended);
  Touch(2, {150, 150}, TouchPhase::Began);
  Touch(2, {150, 150}, TouchPhase::Canceled);
  EXPECT_EQ(V{}, Take());
}

TEST_F(EventSystemTest, NonInteractableGroupOrButtonSwallowsTheClick) {
  auto* group = front->gameObject().AddComponent<CanvasGroup>();
  group->interactable = false;
  Tap({350, 150});
  EXPECT_EQ(V{}, Take()) << "the dimmed button still catches the finger, so back gets nothing";
  group->interactable = true;
  // The group is interactable again by now, so only the button's own flag can stop this click.
  front->GetComponent<Button>()->interactable = false;
  Tap({350, 150});
  EXPECT_EQ(V{}, Take());
  front->GetComponent<Button>()->interactable = true;
  Tap({350, 150});
  EXPECT_EQ(V{"click front"}, Take());
}

TEST_F(EventSystemTest, PointerDownGoesToTheNearestHandlerAboveTheHitWidget) {
  canvas->AddComponent<DownRecorder>();
  Touch(4, {350, 150}, TouchPhase::Began);
  EXPECT_EQ(V{"down Canvas finger 4"}, Take()) << "buttons take clicks, not presses; the press bubbles up";
  Touch(4, {350, 150}, TouchPhase::Ended);
  EXPECT_EQ(V{"click front"}, Take());

  // With a recorder of its own, front is now the nearest handler. The single log line shows that
  // the canvas no longer hears the press, and the mouse reports itself as pointer -1.
  front->gameObject().AddComponent<DownRecorder>();
  engine().input().SetMouseButton(0, true);
  engine().input().SetMousePosition({350, 150});
  Step();
  EXPECT_EQ(V{"down front finger -1"}, Take());
  engine().input().SetMouseButton(0, false);
  Step();
  EXPECT_EQ(V{"click front"}, Take());
}

TEST_F(EventSystemTest, APressCutShortIsReleasedWhereThatPointerWas) {
  // Each case holds two pointers, then ends the first without a release of its own;
  // its up must carry its own position, not the other pointer's.
  using engine::Touch;
  struct Case {
    const char* name;
    std::function<void()> press;
    std::function<void()> cut;
    std::string expectedUp;
  };
  const Case cases[] = {
      {"the mouse gives way to a touch",
       [&] {
         engine().input().SetMousePosition({150, 150});
         engine().input().SetMouseButton(0, true);
       },
       [&] {
         engine().input().SetTouches({Touch{5, {350, 150}, Vector2(0.0f), TouchPhase::Began}});
       },
       "up finger -1 at 150,150"},
      {"a finger vanishes while another stays",
       [&] {
         engine().input().SetTouches({Touch{1, {150, 150}, Vector2(0.0f), TouchPhase::Began},
                                      Touch{2, {350, 150}, Vector2(0.0f), TouchPhase::Began}});
       },
       [&] {
         engine().input().SetTouches({Touch{2, {350, 150}, Vector2(0.0f), TouchPhase::Stationary}});
       },
       "up finger 1 at 150,150"},
      {"a finger begins again without ending",
       [&] {
         engine().input().SetTouches({Touch{1, {150, 150}, Vector2(0.0f), TouchPhase::Began},
                                      Touch{2, {350, 150}, Vector2(0.0f), TouchPhase::Began}});
       },
       [&] {
         engine().input().SetTouches({Touch{1, {120, 120}, Vector2(0.0f), TouchPhase::Began},
                                      Touch{2, {350, 150}, Vector2(0.0f), TouchPhase::Stationary}});
       },
       "up finger 1 at 150,150"},
  };
  // The recorder sits on the canvas, above both buttons, so releases from either one bubble up to
  // it.
  canvas->AddComponent<UpRecorder>();
  for (const Case& c : cases) {
    c.press();
    Step();
    // Drops whatever the presses logged, leaving only the events caused by the cut.
    Take();
    c.cut();
    Step();
    const auto events = Take();
    ASSERT_FALSE(events.empty()) << c.name;
    // Only the first event is compared. In the last case it must say 150,150, where finger 1 was
    // held, and not 120,120, where it begins again.
    EXPECT_EQ(c.expectedUp, events.front()) << c.name;
    // The cases share one engine, so the button and all fingers are lifted and the resulting
    // events thrown away before the next case starts.
    engine().input().SetMouseButton(0, false);
    engine().input().SetTouches({});
    Step(2);
    Take();
  }
}

}  // namespace
