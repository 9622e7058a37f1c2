// The game in a browser page: the same engine, scenes and game code as the
// desktop, drawn by the desktop renderer into a WebGL 2 canvas, fed by the
// page's fingers, mouse and keys. The saved game lives in the browser's
// IndexedDB through the toolchain's file system, kept there after every save.
// The page's frame is the browser's animation frame; a hidden page, or one
// whose settings are open, stands still.

#include <GLES3/gl3.h>
#include <backends/imgui_impl_opengl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "app/desktop/ui_painter.h"
#include "app/desktop/world_renderer.h"
#include "app/game_event_log.h"
#include "app/play_recorder.h"
#include "keys.h"
#include "page_measure.h"
#include "page_save.h"
#include "persistence/save_manager.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "pointers.h"

namespace page {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kDataDir = "/save";
constexpr const char* kHudFont = "/fonts/hud.ttf";
constexpr float kHudFontPixels = 48.0f;
// Latin with the accented letters of the game's texts ("HİT !").
const ImWchar kHudGlyphs[] = {0x0020, 0x00ff, 0x0100, 0x017f, 0};
// A phone held upright; a wider window shows the game in a band of this shape.
constexpr double kPortrait = 9.0 / 16.0;
// After a stall (a tab brought back) the game goes on rather than jumping ahead.
constexpr float kLongestStep = 0.1f;
// A play recorded in the page (?record) runs as a headless run does, so that
// its recording plays again headless event for event: one fixed step a frame,
// on the engine's own 1080 x 1920 screen.
constexpr float kRecordedStep = 1.0f / 60.0f;
constexpr const char* kRecording = "/tmp/play.txt";

struct Page {
  app::desktop::WorldRenderer world;
  std::unique_ptr<app::GameEventLog> events;
  app::PlayRecorder recorder;
  Pointers pointers;
  StoreWatch storeWatch;
  double lastMs = 0.0;
  bool hidden = false;
  bool held = false;  // the settings are open
  int frame = 0;
  int cssWidth = 0, cssHeight = 0;
  double ratio = 1.0;
};
Page* g_page = nullptr;

std::string Seconds(double t) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.3f", t);
  return buf;
}

// The canvas fills the window's height in a portrait band (the whole window
// on a phone), at the screen's device pixels.
EM_BOOL Layout(int, const EmscriptenUiEvent*, void*) {
  Page& p = *g_page;
  const double width = EM_ASM_DOUBLE({ return window.innerWidth; });
  const double height = EM_ASM_DOUBLE({ return window.innerHeight; });
  const double bandWidth = std::min(width, height * kPortrait);
  p.cssWidth = std::max(1, static_cast<int>(std::floor(bandWidth)));
  p.cssHeight = std::max(1, static_cast<int>(std::floor(height)));
  p.ratio = emscripten_get_device_pixel_ratio();
  emscripten_set_element_css_size(kCanvas, p.cssWidth, p.cssHeight);
  emscripten_set_canvas_element_size(kCanvas, static_cast<int>(std::lround(p.cssWidth * p.ratio)),
                                     static_cast<int>(std::lround(p.cssHeight * p.ratio)));
  p.pointers.SetCanvasHeight(static_cast<float>(p.cssHeight));
  if (p.recorder.open()) {
    const engine::ScreenState fixed;
    p.pointers.SetScale({static_cast<float>(fixed.width) / static_cast<float>(p.cssWidth),
                         static_cast<float>(fixed.height) / static_cast<float>(p.cssHeight)});
  }
  return EM_FALSE;
}

EM_BOOL Touch(int type, const EmscriptenTouchEvent* e, void*) {
  Pointers& pointers = g_page->pointers;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const auto x = static_cast<float>(t.targetX), y = static_cast<float>(t.targetY);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
      pointers.Press(t.identifier, x, y);
    else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
      pointers.Move(t.identifier, x, y);
    else
      pointers.Release(t.identifier);
  }
  // Taken: no page scroll and no mouse made from the fingers.
  return EM_TRUE;
}

EM_BOOL Mouse(int type, const EmscriptenMouseEvent* e, void*) {
  Pointers& pointers = g_page->pointers;
  const auto x = static_cast<float>(e->targetX), y = static_cast<float>(e->targetY);
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button == 0)
    pointers.Press(Pointers::kMouse, x, y);
  else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE)
    pointers.Move(Pointers::kMouse, x, y);
  else if (type == EMSCRIPTEN_EVENT_MOUSEUP || type == EMSCRIPTEN_EVENT_MOUSELEAVE)
    pointers.Release(Pointers::kMouse);
  return EM_TRUE;
}

EM_BOOL Key(int type, const EmscriptenKeyboardEvent* e, void*) {
  const engine::KeyCode key = KeyFor(e->code);
  if (key != engine::KeyCode::None && !e->repeat)
    engine::Engine::Get().input().SetKey(key, type == EMSCRIPTEN_EVENT_KEYDOWN);
  // The browser keeps its own: keys the game does not know, and shortcuts
  // (Ctrl+R still reloads).
  return key != engine::KeyCode::None && !e->ctrlKey && !e->metaKey;
}

// Nothing stays held while the page is away: a key or finger released
// elsewhere would never say so.
EM_BOOL Blur(int, const EmscriptenFocusEvent*, void*) {
  g_page->pointers.ReleaseAll();
  engine::Engine::Get().input().Reset();
  return EM_FALSE;
}

EM_BOOL Visibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  g_page->hidden = e->hidden;
  if (e->hidden) {
    Blur(0, nullptr, nullptr);
    SaveNow();
  }
  return EM_FALSE;
}

void Listen() {
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, Layout);
  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_FALSE, Touch);
  emscripten_set_touchmove_callback(kCanvas, nullptr, EM_FALSE, Touch);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_FALSE, Touch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_FALSE, Touch);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, Mouse);
  emscripten_set_mousemove_callback(kCanvas, nullptr, EM_FALSE, Mouse);
  emscripten_set_mouseup_callback(kCanvas, nullptr, EM_FALSE, Mouse);
  emscripten_set_mouseleave_callback(kCanvas, nullptr, EM_FALSE, Mouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, Key);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, Key);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, Blur);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, Visibility);
}

bool StartGl(std::string& why) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_TRUE;
  attributes.antialias = EM_TRUE;
  attributes.alpha = EM_FALSE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
  if (context <= 0) {
    why = "this browser offers no WebGL 2";
    return false;
  }
  emscripten_webgl_make_context_current(context);
  return true;
}

void StartImGui() {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.Fonts->AddFontDefault();
  app::desktop::SetHudFont(io.Fonts->AddFontFromFileTTF(kHudFont, kHudFontPixels, nullptr, kHudGlyphs));
  ImGui_ImplOpenGL3_Init("#version 300 es");
}

void Draw(Page& p, float dt) {
  const int pixelWidth = static_cast<int>(std::lround(p.cssWidth * p.ratio));
  const int pixelHeight = static_cast<int>(std::lround(p.cssHeight * p.ratio));
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(p.cssWidth), static_cast<float>(p.cssHeight));
  io.DisplayFramebufferScale = ImVec2(static_cast<float>(p.ratio), static_cast<float>(p.ratio));
  io.DeltaTime = std::max(dt, 1e-4f);
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  p.world.Draw(pixelWidth, pixelHeight);
  // The widgets stand on the engine's screen, the canvas's own size unless a
  // play is recorded.
  const float uiScale = static_cast<float>(p.cssWidth) / static_cast<float>(std::max(engine::Screen::width(), 1));
  app::desktop::PaintWidgets(*ImGui::GetBackgroundDrawList(), uiScale, &p.world);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// The stored string of the saved game the engine started from.
std::string SavedGameText(engine::Engine& e) {
  const engine::KeyValueStore& store = e.store();
  return store.Has(game::SaveManager::kSaveKey) ? store.Get(game::SaveManager::kSaveKey) : std::string();
}

void Frame() {
  Page& p = *g_page;
  const double now = emscripten_get_now();
  const float dt = std::clamp(static_cast<float>((now - p.lastMs) / 1000.0), 0.0f, kLongestStep);
  p.lastMs = now;
  // A page that stands still keeps its last picture.
  if (p.hidden || p.held) return;
  engine::Engine& e = engine::Engine::Get();
  p.pointers.Feed(e.input());
  const bool recording = p.recorder.open();
  if (!recording) e.screen().SetSize(p.cssWidth, p.cssHeight);
  ++p.frame;
  e.Step(recording ? kRecordedStep : dt);
  p.recorder.AfterFrame(p.frame, e.input());
  Draw(p, dt);
  if (p.storeWatch.Changed(e.store().path())) KeepStorage();
  if (p.frame == 1) EM_ASM({ Module.firstFrame&& Module.firstFrame(); });
}

}  // namespace

void Hold(bool held) {
  if (!g_page) return;
  g_page->held = held;
  if (held) {
    Blur(0, nullptr, nullptr);
    SaveNow();
  }
}

// The stored save is in memory now: the engine can start.
void Start() {
  g_page = new Page;
  Page& p = *g_page;
  std::string why;
  if (!StartGl(why) || !p.world.Init(why)) {
    std::cerr << "sharkgame: " << why << std::endl;
    EM_ASM({ Module.failed&& Module.failed(UTF8ToString($0)); }, why.c_str());
    return;
  }
  StartImGui();
  Layout(0, nullptr, nullptr);
  Listen();
  engine::EngineConfig config;
  config.dataDir = kDataDir;
  config.headless = false;
  engine::Engine& e = engine::Engine::Create(config);
  if (EM_ASM_INT({ return new URLSearchParams(location.search).has('record') ? 1 : 0; })) {
    std::string failed;
    if (!p.recorder.Open(kRecording, app::PageRecordingHeader(config.seed, SavedGameText(e)), failed))
      std::cerr << "sharkgame: this play cannot be recorded: " << failed << std::endl;
    Layout(0, nullptr, nullptr);
  }
  // The same lines as a headless run's --events, on the console.
  p.events = std::make_unique<app::GameEventLog>([&p, &e](std::string_view name, const std::string& payload) {
    std::cout << "frame=" << p.frame << " time=" << Seconds(e.time().time) << " event=" << name
              << " payload=" << payload << std::endl;
  });
  if (engine::SceneManager::sceneCountInBuildSettings() == 0) {
    std::cerr << "sharkgame: the build list names no scene" << std::endl;
    return;
  }
  engine::SceneManager::LoadSceneNow(0);
  p.lastMs = emscripten_get_now();
  emscripten_set_main_loop(Frame, 0, EM_FALSE);
}

}  // namespace page

extern "C" {
EMSCRIPTEN_KEEPALIVE void sharkgame_start() { page::Start(); }
// The play recorded so far, as an input script; empty when the page was not
// opened to record (?record).
EMSCRIPTEN_KEEPALIVE const char* sharkgame_recording() {
  static std::string text;
  text.clear();
  if (!page::g_page || !page::g_page->recorder.open()) return text.c_str();
  if (std::FILE* f = std::fopen(page::kRecording, "rb")) {
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
  }
  return text.c_str();
}
EMSCRIPTEN_KEEPALIVE void sharkgame_hold(int held) { page::Hold(held != 0); }
}

int main() {
  if (const int level = page::MeasureRequested(); level >= 0) {
    page::MeasureLevel(level);
    return 0;
  }
  page::MountStorage(page::kDataDir);
  return 0;
}
