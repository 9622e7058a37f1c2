// The picture a player sees: the game is started under a virtual display with
// --screenshot, and its PNG is held against where the same run (played here,
// in-process, with the same seed and inputs) put the shark, the outlined prey
// and the HUD's texts.

#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "app/app.h"
#include "child_process.h"
#include "engine_fixture.h"
#include "platform/camera/camera.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/rendering/material.h"
#include "platform/rendering/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

using testing_support::ChildLaunch;
using testing_support::ChildResult;
using testing_support::TempDir;

// The picture is the engine's 1080 x 1920 screen at half size.
constexpr float kPictureScale = 0.5f;

struct Box {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;  // picture pixels, y down
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};
struct Coloured {
  Box box;
  engine::Color colour;
  std::string name;
};
// What the run's last frame holds, as the engine reports it.
struct Expected {
  Box shark;
  std::optional<engine::Color> sharkColour;  // none: the shark has no material
  std::vector<Coloured> outlined;            // prey with a visible rim
  std::vector<Coloured> texts;               // HUD texts with something to show
  std::vector<Coloured> worldTexts;          // texts standing in the world (money pop-ups), around where they stand
  std::vector<Coloured> faded;               // HUD texts a canvas group fades out entirely
};

Box ScreenBox(const engine::Camera& cam, const engine::Bounds& b) {
  Box box;
  const engine::Vector3 lo = b.min(), hi = b.max();
  for (int i = 0; i < 8; ++i) {
    const engine::Vector3 s =
        cam.WorldToScreenPoint({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
    const float x = s.x * kPictureScale, y = (static_cast<float>(engine::Screen::height()) - s.y) * kPictureScale;
    box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
  }
  return box;
}

bool UnderPlayer(const engine::GameObject& go) {
  for (const engine::Transform* t = &go.transform(); t; t = t->parent())
    if (t->gameObject().CompareTag("Player")) return true;
  return false;
}

void Capture(Expected& out) {
  const engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  for (engine::Renderer* r : engine::FindObjectsOfType<engine::Renderer>()) {
    if (!r->isActiveAndEnabled() || !cam->IsVisible(r->bounds())) continue;
    const Box box = ScreenBox(*cam, r->bounds());
    if (UnderPlayer(r->gameObject())) {
      if (const auto m = r->sharedMaterial(); m && m->HasProperty("_Color")) out.sharkColour = m->GetColor("_Color");
      out.shark = {std::min(out.shark.x0, box.x0), std::min(out.shark.y0, box.y0), std::max(out.shark.x1, box.x1),
                   std::max(out.shark.y1, box.y1)};
      continue;
    }
    // A rim still fading in is too thin to count on at half size.
    const auto m = r->sharedMaterial();
    if (m && m->HasProperty("_OutlineWidth") && m->HasProperty("_OutlineColor") && m->GetFloat("_OutlineWidth") > 0.5f)
      out.outlined.push_back({box, m->GetColor("_OutlineColor"), r->gameObject().name()});
  }
  engine::Canvas::ForceUpdateCanvases();
  const float h = static_cast<float>(engine::Screen::height());
  for (engine::Text* t : engine::FindObjectsOfType<engine::Text>()) {
    if (!t->isActiveAndEnabled() || t->text().empty()) continue;
    const std::string name = t->gameObject().name() + " \"" + t->text() + "\"";
    const engine::Canvas* canvas = t->canvas();
    if (!canvas) {
      const engine::Vector3 at = cam->WorldToScreenPoint(t->transform().position());
      if (at.z < cam->nearClipPlane || t->drawnAlpha() < 0.9f) continue;
      const float x = at.x * kPictureScale, y = (h - at.y) * kPictureScale;
      out.worldTexts.push_back({{x - 40.0f, y - 20.0f, x + 40.0f, y + 20.0f}, t->color(), name});
      continue;
    }
    if (canvas->renderMode != engine::Canvas::RenderMode::ScreenSpaceOverlay || !t->rectTransform()) continue;
    const engine::Rect r = t->rectTransform()->GetScreenRect();
    const Box box{r.xMin() * kPictureScale, (h - r.yMax()) * kPictureScale, r.xMax() * kPictureScale,
                  (h - r.yMin()) * kPictureScale};
    if (t->drawnAlpha() >= 0.9f) out.texts.push_back({box, t->color(), name});
    if (t->drawnAlpha() == 0.0f && t->color().a > 0.0f) out.faded.push_back({box, t->color(), name});
  }
}

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  std::array<int, 3> At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
  // The colour covering most of the picture: the open sea.
  std::array<int, 3> Commonest() const {
    std::map<std::array<int, 3>, int> counts;
    for (int y = 0; y < height; y += 4)
      for (int x = 0; x < width; x += 4) ++counts[At(x, y)];
    return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  }
  // Pixels inside `box` (grown by `margin`) for which `keep` holds.
  template <class Keep>
  int Count(const Box& box, float margin, Keep keep) const {
    int n = 0;
    const int x0 = std::max(0, static_cast<int>(box.x0 - margin)),
              x1 = std::min(width - 1, static_cast<int>(box.x1 + margin));
    const int y0 = std::max(0, static_cast<int>(box.y0 - margin)),
              y1 = std::min(height - 1, static_cast<int>(box.y1 + margin));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += keep(At(x, y)) ? 1 : 0;
    return n;
  }
};

float Distance(const std::array<int, 3>& a, const std::array<int, 3>& b) {
  const float dr = static_cast<float>(a[0] - b[0]), dg = static_cast<float>(a[1] - b[1]),
              db = static_cast<float>(a[2] - b[2]);
  return std::sqrt(dr * dr + dg * dg + db * db);
}
std::array<int, 3> Bytes(const engine::Color& c) {
  return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
          static_cast<int>(std::lround(c.b * 255))};
}

// The program's full path from $PATH; empty when it is not there.
std::string OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return dir + "/" + program;
  return "";
}

// Sets an environment variable for as long as it lives.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : _name(name) {
    if (const char* old = std::getenv(name)) _old = old;
    if (value.empty())
      unsetenv(name);
    else
      setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (_old)
      setenv(_name, _old->c_str(), 1);
    else
      unsetenv(_name);
  }

 private:
  const char* _name;
  std::optional<std::string> _old;
};

// A small level of our own beside the bay: one prey outlined green and one
// red, and a money text, so that the rim and the HUD are seen whatever the
// bay holds at the moment.
const char* const kFixtureBuild = R"({"scenes": ["scenes/Outlines.json"], "layers": {"0": "Default"}, "tags": []})";
const char* const kGreenMaterial = R"({"type": "Material", "name": "Green", "shader": "Custom/Outline",
  "properties": {"_Color": [1, 0.55, 0.2, 1], "_OutlineColor": [0, 1, 0, 1], "_OutlineWidth": 0.75}})";
const char* const kRedMaterial = R"({"type": "Material", "name": "Red", "shader": "Custom/Outline",
  "properties": {"_Color": [0.9, 0.9, 0.9, 1], "_OutlineColor": [1, 0, 0, 1], "_OutlineWidth": 0.75}})";
const char* const kFixtureScene = R"({"objects": [
 {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 20, -12], "rotation": [60, 0, 0]},
  "components": [{"type": "Camera", "fields": {"fieldOfView": 60, "farClipPlane": 200}}]},
 {"name": "Shark", "tag": "Player", "transform": {"position": [0, 0, -4]}, "components": [{"type": "MeshRenderer",
   "fields": {"localBounds": {"center": [0, 0, 0], "extents": [0.6, 0.6, 1.8]}}}]},
 {"name": "Fish", "transform": {"position": [-3, 0, 2]}, "components": [{"type": "MeshRenderer", "fields": {
   "localBounds": {"center": [0, 0, 0], "extents": [1, 1, 2]}, "sharedMaterials": [{"asset": "materials/Green.json"}]}}]},
 {"name": "Boat", "transform": {"position": [3, 0, 2], "rotation": [0, 30, 0]}, "components": [{"type": "MeshRenderer",
   "fields": {"localBounds": {"center": [0, 0, 0], "extents": [1, 1, 2]}, "sharedMaterials": [{"asset": "materials/Red.json"}]}}]},
 {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
   {"name": "Money", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
     "sizeDelta": [800, 160], "anchoredPosition": [0, -150]}},
     {"type": "Text", "fields": {"text": "1234 $", "fontSize": 110, "color": [1, 0.85, 0.1, 1]}}]},
   {"name": "Closed", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
     "sizeDelta": [0, 0]}}, {"type": "CanvasGroup", "fields": {"alpha": 0}}], "children": [
     {"name": "Title", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [900, 200],
       "anchoredPosition": [0, -500]}}, {"type": "Text", "fields": {"text": "LEVEL FAILED", "fontSize": 100,
       "color": [1, 0, 1, 1]}}]}]}]},
 {"name": "PopUp", "transform": {"position": [0, 1, 8]}, "components": [{"type": "Text", "fields": {"text": "+25",
   "fontSize": 6, "color": [0.3, 1, 0.3, 1]}}]}]})";

struct PictureCase {
  const char* name;
  bool fixture;           // the level above instead of the bay
  bool mustShowOutlines;  // the level is known to outline prey at the end
  bool mustShowTexts;     // and to show HUD texts, a money pop-up and a faded-out panel
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class ScreenshotTest : public ::testing::TestWithParam<PictureCase> {
 protected:
  std::string Write(const std::string& relative, const std::string& text) {
    const std::string path = _files.path() + "/" + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
    return path;
  }
  TempDir _files, _childData, _ownData;
};

TEST_P(ScreenshotTest, ThePictureShowsWhatTheRunHolds) {
  const PictureCase& c = GetParam();
  const std::string xvfbRun = OnPath("xvfb-run");
  if (xvfbRun.empty()) GTEST_SKIP() << "xvfb-run is not installed: no virtual display to take the picture on";

  std::string assets, scene;
  if (c.fixture) {
    Write("assets/build.json", kFixtureBuild);
    Write("assets/materials/Green.json", kGreenMaterial);
    Write("assets/materials/Red.json", kRedMaterial);
    scene = Write("assets/scenes/Outlines.json", kFixtureScene);
    assets = _files.path() + "/assets";
  } else {
    scene = testing_support::SourceDir() + "/assets/scenes/Bay.json";
  }
  // A tap starts the level; a drag to the left turns the shark.
  const std::string script = Write("drag.txt", "10 down 540 900\n14 move 420 900\n24 move 300 900\n40 up\n");
  const int frames = 90;
  const std::string png = _files.path() + "/shot.png";

  ChildLaunch child;
  // The cases run side by side under ctest: each looks for a free display
  // number from a place of its own, so that two never race for the same one.
  const std::string firstDisplay = std::to_string(100 + getpid() % 500);
  child.argv = {xvfbRun,
                "-a",
                "-n",
                firstDisplay,
                "-s",
                "-screen 0 1280x720x24",
                testing_support::SharkgameBinary(),
                "--scene",
                scene,
                "--tap-at",
                "5",
                "--input",
                script,
                "--frames",
                std::to_string(frames),
                "--seed",
                "1",
                "--data-dir",
                _childData.path(),
                "--screenshot",
                png};
  if (!assets.empty()) child.setEnv.push_back("SHARKGAME_ASSETS=" + assets);
#if defined(__SANITIZE_ADDRESS__)
  // SDL's start-up (through libdbus) and Mesa's software rasteriser keep a few
  // allocations to the end of the process, which the leak check would call a
  // failure; the address and undefined-behaviour checks stay on, and the game's
  // own leaks are found by every other test of this build.
  child.setEnv.push_back("ASAN_OPTIONS=detect_leaks=0");
#endif
  const ChildResult result = testing_support::RunChild(child);
  if (result.status == 3) GTEST_SKIP() << "no OpenGL 3.3 context under Xvfb here: " << result.err;
  ASSERT_EQ(result.status, 0) << result.err;

  // The same run in-process: where the engine put everything at the end.
  Expected expected;
  {
    ScopedEnv env("SHARKGAME_ASSETS", assets);
    app::Options o;
    o.scene = scene;
    o.tapAt = {5};
    std::ifstream in(script);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    ASSERT_TRUE(app::ParseInputScript(text.str(), script, o.script, error)) << error;
    o.frames = frames;
    o.seed = 1;
    o.dataDir = _ownData.path();
    std::ostringstream out, err;
    engine::Debug::SetConsoleEnabled(false);
    const int status = app::RunHeadless(o, out, err, nullptr, [&](bool last) {
      if (last) Capture(expected);
    });
    engine::Debug::SetConsoleEnabled(true);
    ASSERT_EQ(status, 0) << err.str();
  }

  Picture pic;
  int channels = 0;
  unsigned char* data = stbi_load(png.c_str(), &pic.width, &pic.height, &channels, 3);
  ASSERT_NE(data, nullptr) << "the screenshot is not a picture: " << stbi_failure_reason();
  pic.rgb.assign(data, data + static_cast<size_t>(pic.width) * static_cast<size_t>(pic.height) * 3);
  stbi_image_free(data);
  ASSERT_EQ(pic.width, 540);
  ASSERT_EQ(pic.height, 960);
  const std::array<int, 3> sea = pic.Commonest();

  // The shark's body shows where the camera sees it: pixels of its colour,
  // darker or lighter as the sun falls on it (a shark without a material is
  // grey), not the sea's and not the spray's around it.
  ASSERT_FALSE(expected.shark.empty()) << "the camera does not see the shark at the end of the run";
  const Box& shark = expected.shark;
  const engine::Color body = expected.sharkColour.value_or(engine::Color{1, 1, 1, 1});
  const glm::vec3 along = glm::normalize(glm::vec3(body.r, body.g, body.b) + glm::vec3(1e-4f));
  const float brightest =
      expected.sharkColour ? glm::length(glm::vec3(body.r, body.g, body.b)) * 255.0f * 1.05f : 370.0f;
  const int sharkPixels = pic.Count(shark, 0.0f, [&](auto p) {
    const glm::vec3 v(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
    const float k = glm::dot(v, along);
    return Distance(p, sea) > 40.0f && glm::length(v - k * along) < 25.0f && k > 50.0f && k < brightest;
  });
  const float area = (shark.x1 - shark.x0 + 1) * (shark.y1 - shark.y0 + 1);
  // A slim model fills little of its box and spray hides some of it; the sea
  // and the spray alone give next to nothing.
  EXPECT_GT(static_cast<float>(sharkPixels), std::max(area * 0.03f, 50.0f))
      << "shark box (" << shark.x0 << ", " << shark.y0 << ")-(" << shark.x1 << ", " << shark.y1 << ")";

  // Outlined prey show a rim of their outline colour; some may be hidden
  // behind the shark or the HUD, or stand at the picture's edge, but not most.
  std::string missing;
  size_t rims = 0;
  for (const Coloured& prey : expected.outlined) {
    const auto want = Bytes(prey.colour);
    const int n = pic.Count(prey.box, 8.0f, [&](auto p) { return Distance(p, want) < 60.0f; });
    if (n >= 12)
      ++rims;
    else
      missing += " " + prey.name + " (" + std::to_string(n) + " pixels)";
  }
  EXPECT_GE(rims * 2, expected.outlined.size()) << "prey without their rim:" << missing;
  if (c.mustShowOutlines) {
    EXPECT_GE(expected.outlined.size(), 2u);
  }
  // Each HUD text shows in its colour inside its rectangle.
  for (const Coloured& text : expected.texts) {
    const auto want = Bytes(text.colour);
    const int n = pic.Count(text.box, 0.0f, [&](auto p) { return Distance(p, want) < 60.0f; });
    const float area = (text.box.x1 - text.box.x0) * (text.box.y1 - text.box.y0);
    EXPECT_GE(static_cast<float>(n), std::clamp(area * 0.01f, 3.0f, 20.0f))
        << text.name << ": only " << n << " pixels of its colour";
  }
  // A pop-up in the world shows where the camera sees it.
  for (const Coloured& text : expected.worldTexts) {
    const auto want = Bytes(text.colour);
    EXPECT_GE(pic.Count(text.box, 0.0f, [&](auto p) { return Distance(p, want) < 60.0f; }), 10) << text.name;
  }
  // A panel faded out by its canvas group leaves nothing of its texts.
  for (const Coloured& text : expected.faded) {
    const auto want = Bytes(text.colour);
    EXPECT_EQ(pic.Count(text.box, 0.0f, [&](auto p) { return Distance(p, want) < 60.0f; }), 0) << text.name;
  }
  if (c.mustShowTexts) {
    EXPECT_GE(expected.texts.size(), 1u);
    EXPECT_GE(expected.worldTexts.size(), 1u);
    EXPECT_GE(expected.faded.size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, ScreenshotTest,
                         ::testing::Values(PictureCase{"Bay", false, false, false},
                                           PictureCase{"OutlinedPreyAndMoney", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
