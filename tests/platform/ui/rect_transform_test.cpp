/*
 * Checks how a widget's anchors, pivot, size and scale turn into a rectangle in screen pixels, and
 * how that rectangle reacts to resizing, moving and turning. Each test sets the screen size,
 * builds a canvas with widgets under it, and compares GetScreenRect with numbers worked out by
 * hand. Positions are measured from the lower-left corner with y pointing up. No test runs a
 * frame, so results must be right as soon as a value is changed.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "ui_helpers.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::MakeCanvas;
using testing_support::MakeWidget;
using testing_support::WidgetLayout;

namespace {

// The tolerance absorbs float rounding, for instance from an anchor of 0.04. Comparing field by
// field shows which side is off.
void ExpectRect(const Rect& expected, const Rect& actual, const std::string& what) {
  EXPECT_NEAR(expected.x, actual.x, 1e-3f) << what;
  EXPECT_NEAR(expected.y, actual.y, 1e-3f) << what;
  EXPECT_NEAR(expected.width, actual.width, 1e-3f) << what;
  EXPECT_NEAR(expected.height, actual.height, 1e-3f) << what;
}

struct RectCase {
  const char* name;
  int screenW, screenH;
  float canvasScale;  // pixels per canvas unit
  // Order of the values: lower anchor, upper anchor, pivot, size, anchored position. The size is
  // added to the span between the anchors, so it may be negative on a stretched widget.
  WidgetLayout widget;
  Vector3 scale;
  Rect expected;  // screen pixels
};

class RectTransformTest : public EngineTest {};

TEST_F(RectTransformTest, ScreenRectangleFollowsAnchorsPivotSizeAndScale) {
  // Worked examples: the upper-right widget starts at 1000 - 10 - 200 = 790 and 2000 - 10 - 100 =
  // 1890. The stretched one is 1000 - 100 = 900 wide and centred, so it begins at 50. The top bar
  // hangs from 2000 - 20 = 1980 and is 150 high, so its lower edge is 1830. The safe-area widget
  // starts at 0.04 * 200 = 8 and is 0.92 * 200 = 184 high.
  const RectCase cases[] = {
      {"centred",
       1000,
       2000,
       1,
       {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {0, 0}},
       {1, 1, 1},
       {450, 975, 100, 50}},
      {"lower-left corner", 1000, 2000, 1, {{0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}}, {1, 1, 1}, {10, 20, 100, 50}},
      {"upper-right corner",
       1000,
       2000,
       1,
       {{1, 1}, {1, 1}, {1, 1}, {200, 100}, {-10, -10}},
       {1, 1, 1},
       {790, 1890, 200, 100}},
      {"stretched with margins",
       1000,
       2000,
       1,
       {{0, 0}, {1, 1}, {.5f, .5f}, {-100, -200}, {0, 0}},
       {1, 1, 1},
       {50, 100, 900, 1800}},
      {"top bar", 1000, 2000, 1, {{0, 1}, {1, 1}, {.5f, 1}, {0, 150}, {0, -20}}, {1, 1, 1}, {0, 1830, 1000, 150}},
      {"scaled about its pivot",
       1000,
       2000,
       1,
       {{.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100}, {0, 0}},
       {2, 2, 1},
       {500, 1000, 200, 200}},
      {"canvas twice the reference",
       1000,
       2000,
       2,
       {{0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}},
       {1, 1, 1},
       {20, 40, 200, 100}},
      {"safe-area anchors",
       100,
       200,
       1,
       {{0, 0.04f}, {1, 0.96f}, {.5f, .5f}, {0, 0}, {0, 0}},
       {1, 1, 1},
       {0, 8, 100, 184}},
  };
  for (const RectCase& c : cases) {
    engine().screen().SetSize(c.screenW, c.screenH);
    GameObject* canvasObject = MakeCanvas();
    auto* canvas = canvasObject->GetComponent<Canvas>();
    if (c.canvasScale != 1) {
      canvas->uiScaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
      // Dividing both sides by the same factor gives width and height the same ratio: 1000 by 2000
      // at scale 2 needs a 500 by 1000 reference, and an offset of 10 units then lands on pixel
      // 20.
      canvas->referenceResolution = {c.screenW / c.canvasScale, c.screenH / c.canvasScale};
    }
    RectTransform* rt = MakeWidget("w", canvasObject, c.widget);
    rt->transform().SetLocalScale(c.scale);
    ExpectRect(c.expected, rt->GetScreenRect(), c.name);
    // The anchored position stays in canvas units, so neither the canvas scale nor the widget's
    // own scale may change it.
    EXPECT_EQ(c.widget.anchoredPosition, rt->anchoredPosition()) << c.name;
    // Destroyed at once, so the next case starts without this canvas.
    Object::DestroyImmediate(canvasObject);
  }
}

TEST_F(RectTransformTest, NestedWidgetIsPlacedInsideItsParentsRectangle) {
  engine().screen().SetSize(1000, 2000);
  // A canvas made without a rect transform gets one.
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>()->uiScaleMode = Canvas::ScaleMode::ConstantPixelSize;
  ASSERT_NE(nullptr, canvas->GetComponent<RectTransform>());
  // The panel covers x 50 to 950 and y 100 to 1900. The badge hangs by its lower-right corner from
  // the panel's own, at (950,100), so it starts at 950 - 100 = 850.
  RectTransform* panel = MakeWidget("panel", canvas, {{0, 0}, {1, 1}, {.5f, .5f}, {-100, -200}, {0, 0}});
  RectTransform* badge = MakeWidget("badge", &panel->gameObject(), {{1, 0}, {1, 0}, {1, 0}, {100, 100}, {0, 0}});
  ExpectRect({850, 100, 100, 100}, badge->GetScreenRect(), "badge");
}

TEST_F(RectTransformTest, CornerWidgetStaysInTheCornerWhenTheScreenChanges) {
  engine().screen().SetSize(1000, 2000);
  GameObject* canvas = MakeCanvas();
  RectTransform* corner = MakeWidget("corner", canvas, {{1, 1}, {1, 1}, {1, 1}, {100, 100}, {-10, -10}});
  ExpectRect({890, 1890, 100, 100}, corner->GetScreenRect(), "before");
  // Only the screen changes. The corner moves from (1000,2000) to (800,1200) and the widget keeps
  // its 10 pixel gap: 800 - 10 - 100 = 690.
  engine().screen().SetSize(800, 1200);
  ExpectRect({690, 1090, 100, 100}, corner->GetScreenRect(), "after");
  EXPECT_EQ(Vector2(-10, -10), corner->anchoredPosition());
}

TEST_F(RectTransformTest, MovingTheTransformInScreenPixelsMovesTheAnchoredPosition) {
  engine().screen().SetSize(1000, 2000);
  GameObject* canvas = MakeCanvas();
  RectTransform* icon = MakeWidget("icon", canvas, {{0, 0}, {0, 0}, {.5f, .5f}, {40, 40}, {100, 100}});
  // The transform's position is the widget's pivot, here its centre. With both anchors at the
  // origin and a canvas scale of 1 it equals the anchored position.
  EXPECT_EQ(Vector3(100, 100, 0), icon->transform().position());
  icon->transform().SetPosition({300, 250, 0});
  EXPECT_EQ(Vector2(300, 250), icon->anchoredPosition());
  // The pivot is the centre, so the rectangle begins half a size before it: 300 - 20 = 280 and 250
  // - 20 = 230.
  ExpectRect({280, 230, 40, 40}, icon->GetScreenRect(), "moved");
  icon->SetAnchoredPosition({50, 60});
  EXPECT_EQ(Vector3(50, 60, 0), icon->transform().position());
}

TEST_F(RectTransformTest, HitTestUsesTheDrawnShapeOfATurnedWidget) {
  engine().screen().SetSize(1000, 2000);
  GameObject* canvas = MakeCanvas();
  RectTransform* bar = MakeWidget("bar", canvas, {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {400, 20}, {0, 0}});
  // Unturned, the bar covers x 300 to 700 and y 990 to 1010.
  EXPECT_TRUE(bar->ContainsScreenPoint({690, 1000}));
  EXPECT_FALSE(bar->ContainsScreenPoint({500, 1100}));
  bar->transform().SetLocalEulerAngles({0, 0, 90});
  // After the quarter turn it covers x 490 to 510 and y 800 to 1200, so the two answers swap.
  EXPECT_FALSE(bar->ContainsScreenPoint({690, 1000}));
  EXPECT_TRUE(bar->ContainsScreenPoint({500, 1150}));
  ExpectRect({490, 800, 20, 400}, bar->GetScreenRect(), "turned");
  // The local x axis now runs along screen y, so a zero x scale flattens the bar's length to the
  // line y = 1000. Such a scale cannot be inverted, so a hit test that maps the point back into
  // the widget has to handle it separately.
  bar->transform().SetLocalScale({0, 1, 1});
  EXPECT_FALSE(bar->ContainsScreenPoint({500, 1150})) << "shrunk to nothing, it catches nothing";
  EXPECT_FALSE(bar->ContainsScreenPoint({505, 1900})) << "far along the squashed axis";
}

}  // namespace
