// The desktop front end: a window through SDL2 and OpenGL 3.3, Dear ImGui for
// the drawing and an inspector. It only reads the engine's state (objects,
// transforms, UI widgets) and feeds the engine's input state; the game runs
// exactly as it does headless, on real frame time.

#include <SDL.h>
#include <SDL_opengl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <vector>
#include <ostream>

#include "app/app.h"
#include "platform/camera/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/rendering/material.h"
#include "platform/rendering/renderer.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace app {

namespace {

engine::KeyCode KeyFor(SDL_Scancode code) {
  using engine::KeyCode;
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code - SDL_SCANCODE_A));
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (code - SDL_SCANCODE_1));
  switch (code) {
    case SDL_SCANCODE_0: return KeyCode::Alpha0;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_RETURN: return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    default: return KeyCode::None;
  }
}

ImU32 ToImColor(const engine::Color& c, float alpha) {
  return ImGui::GetColorU32(ImVec4(c.r, c.g, c.b, c.a * alpha));
}

// Engine screen pixels have y up; the window has y down.
ImVec2 ToWindow(float x, float y, int height) { return ImVec2(x, static_cast<float>(height) - y); }

// The world as the main camera sees it: each visible renderer's box on screen in
// its material's main colour, far ones first.
void DrawWorld(int screenHeight) {
  const engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  struct Box {
    float distance;
    ImVec2 a, b;
    ImU32 colour;
  };
  std::vector<Box> boxes;
  for (engine::Renderer* r : engine::FindObjectsOfType<engine::Renderer>()) {
    if (!r->enabled() || !cam->IsVisible(r->bounds())) continue;
    const engine::Bounds bounds = r->bounds();
    const engine::Vector3 lo = bounds.min(), hi = bounds.max();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    bool any = false;
    for (int i = 0; i < 8; ++i) {
      const engine::Vector3 p =
          cam->WorldToScreenPoint({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
      if (p.z < cam->nearClipPlane) continue;
      any = true;
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    if (!any) continue;
    const auto material = r->sharedMaterial();
    const engine::Color c = material ? material->color() : engine::Color{0.6f, 0.6f, 0.6f, 1.0f};
    const float distance = cam->WorldToScreenPoint(bounds.center).z;
    boxes.push_back({distance, ToWindow(x0, y1, screenHeight), ToWindow(x1, y0, screenHeight), ToImColor(c, 1.0f)});
  }
  std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.distance > b.distance; });
  ImDrawList* draw = ImGui::GetBackgroundDrawList();
  for (const Box& b : boxes) {
    draw->AddRectFilled(b.a, b.b, b.colour, 3.0f);
    draw->AddRect(b.a, b.b, IM_COL32(0, 0, 0, 90), 3.0f);
  }
}

void DrawWidgets(int screenHeight) {
  ImDrawList* draw = ImGui::GetBackgroundDrawList();
  engine::SceneManager::ForEachRoot([&](engine::GameObject& root) {
    for (engine::Graphic* g : root.GetComponentsInChildren<engine::Graphic>()) {
      if (!g->enabled()) continue;
      engine::RectTransform* rt = g->rectTransform();
      if (!rt) continue;
      const engine::Rect r = rt->GetScreenRect();
      const ImVec2 a = ToWindow(r.xMin(), r.yMax(), screenHeight);
      const ImVec2 b = ToWindow(r.xMax(), r.yMin(), screenHeight);
      const float alpha = g->drawnAlpha();
      if (auto* text = dynamic_cast<engine::Text*>(g)) {
        // Font size is in the widget's own units: scale it as the canvas scales the widget.
        const engine::Rect local = rt->rect();
        const float pixels = local.height > 0.0f ? text->fontSize * r.height / local.height : text->fontSize;
        ImFont* font = ImGui::GetFont();
        const ImVec2 size = font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, text->text().c_str());
        const float x = text->alignment == engine::Text::Alignment::Left    ? a.x
                        : text->alignment == engine::Text::Alignment::Right ? b.x - size.x
                                                                            : (a.x + b.x - size.x) * 0.5f;
        draw->AddText(font, pixels, ImVec2(x, (a.y + b.y - size.y) * 0.5f), ToImColor(g->color(), alpha),
                      text->text().c_str());
      } else {
        draw->AddRectFilled(a, b, ToImColor(g->color(), alpha));
      }
    }
  });
}

void InspectObject(engine::GameObject& go) {
  ImGui::PushID(go.GetInstanceID());
  const bool open = ImGui::TreeNodeEx(go.name().c_str(), go.transform().childCount() ? 0 : ImGuiTreeNodeFlags_Leaf,
                                      "%s%s", go.name().c_str(), go.activeSelf() ? "" : " (inactive)");
  if (open) {
    const engine::Vector3 p = go.transform().position();
    ImGui::TextDisabled("position (%.2f, %.2f, %.2f)  tag %s  layer %d", p.x, p.y, p.z, go.tag().c_str(), go.layer());
    for (size_t i = 1; i < go.components().size(); ++i) ImGui::BulletText("%s", go.components()[i]->TypeName());
    for (engine::Transform* child : go.transform().children()) InspectObject(child->gameObject());
    ImGui::TreePop();
  }
  ImGui::PopID();
}

void DrawInspector(engine::Engine& e, bool& paused) {
  ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(300, 260), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowCollapsed(true, ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Inspector")) {
    ImGui::Text("frame %d  time %.2f s  scale %.2f", e.time().frameCount, e.time().time, e.time().timeScale);
    ImGui::Text("scene %s (%d)  objects %zu", engine::SceneManager::GetActiveScene().name().c_str(),
                engine::SceneManager::GetActiveScene().buildIndex(), e.objectCount());
    ImGui::Checkbox("pause", &paused);
    ImGui::Separator();
    engine::SceneManager::ForEachRoot([](engine::GameObject& root) { InspectObject(root); });
  }
  ImGui::End();
}

int RunDesktop(const Options& options, std::ostream& /*out*/, std::ostream& err) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
    err << "sharkgame: no window (" << SDL_GetError() << "); use --headless\n";
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // A phone held upright, at half its pixels.
  SDL_Window* window = SDL_CreateWindow("sharkgame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!window || !gl) {
    err << "sharkgame: no OpenGL 3.3 window (" << SDL_GetError() << "); use --headless\n";
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  SDL_GL_MakeCurrent(window, gl);
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(window, gl);
  ImGui_ImplOpenGL3_Init("#version 330");

  engine::EngineConfig config;
  config.dataDir = options.dataDir;
  config.seed = options.seed.value_or(0);
  config.headless = false;
  engine::Engine& e = engine::Engine::Create(config);
  int status = 0;
  if (engine::SceneManager::sceneCountInBuildSettings() == 0) {
    err << "sharkgame: the build list " << Printable(e.AssetPath("build.json")) << " names no scene\n";
    status = 1;
  } else if (const int startIndex = StartSceneIndex(options, e, err); startIndex < 0) {
    status = 1;
  } else {
    engine::SceneManager::LoadSceneNow(startIndex);
  }

  bool running = status == 0, paused = false;
  Uint64 last = SDL_GetPerformanceCounter();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  int framesLeft = options.frames.value_or(-1);
  while (running && framesLeft != 0) {
    engine::InputState& input = e.input();
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      ImGui_ImplSDL2_ProcessEvent(&ev);
      const bool uiWants = ImGui::GetIO().WantCaptureMouse;
      int w = 0, h = 0;
      SDL_GetWindowSize(window, &w, &h);
      switch (ev.type) {
        case SDL_QUIT: running = false; break;
        case SDL_MOUSEMOTION:
          input.SetMousePosition({static_cast<float>(ev.motion.x), static_cast<float>(h - ev.motion.y)});
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          if (uiWants && ev.type == SDL_MOUSEBUTTONDOWN) break;
          const int button = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
          const engine::Vector2 pos{static_cast<float>(ev.button.x), static_cast<float>(h - ev.button.y)};
          input.SetMousePosition(pos);
          input.SetMouseButton(button, ev.type == SDL_MOUSEBUTTONDOWN);
          // The left button stands in for a finger, so touch-driven code plays too.
          if (button == 0)
            input.SetTouches({engine::Touch{0, pos, {0.0f, 0.0f},
                                            ev.type == SDL_MOUSEBUTTONDOWN ? engine::TouchPhase::Began
                                                                           : engine::TouchPhase::Ended}});
          break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
          if (ev.key.keysym.scancode == SDL_SCANCODE_ESCAPE && ev.type == SDL_KEYDOWN) running = false;
          input.SetKey(KeyFor(ev.key.keysym.scancode), ev.type == SDL_KEYDOWN);
          break;
        default: break;
      }
    }
    // A held left button drags the finger along.
    if (input.touches().empty() == false) {
      int mx = 0, my = 0, w = 0, h = 0;
      const Uint32 buttons = SDL_GetMouseState(&mx, &my);
      SDL_GetWindowSize(window, &w, &h);
      std::vector<engine::Touch> touches = input.touches();
      if ((buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) && touches[0].phase != engine::TouchPhase::Began &&
          touches[0].phase != engine::TouchPhase::Ended) {
        const engine::Vector2 pos{static_cast<float>(mx), static_cast<float>(h - my)};
        touches[0].deltaPosition = pos - touches[0].position;
        touches[0].phase = touches[0].deltaPosition == engine::Vector2(0.0f) ? engine::TouchPhase::Stationary
                                                                              : engine::TouchPhase::Moved;
        touches[0].position = pos;
        input.SetTouches(touches);
      }
    }

    int pw = 0, ph = 0;
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    e.screen().SetSize(w, h);

    const Uint64 now = SDL_GetPerformanceCounter();
    const float dt = static_cast<float>(static_cast<double>(now - last) / frequency);
    last = now;
    if (!paused) {
      e.Step(dt);
      if (framesLeft > 0) --framesLeft;
    }

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    DrawWorld(h);
    DrawWidgets(h);
    DrawInspector(e, paused);
    ImGui::Render();
    glViewport(0, 0, pw, ph);
    const engine::Camera* cam = engine::Camera::main();
    const engine::Color sea = cam ? cam->backgroundColor : engine::Color{0.05f, 0.35f, 0.55f, 1.0f};
    glClearColor(sea.r, sea.g, sea.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    SDL_GL_SwapWindow(window);

    const int fps = e.time().targetFrameRate > 0 ? e.time().targetFrameRate : 60;
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
    const double budget = 1.0 / fps;
    if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
  }

  // As headless: a run whose progress could not be kept ends with a failure.
  if (status == 0 && (!e.store().writable() || e.store().failedFlushes() > 0)) {
    err << "sharkgame: nothing of this run could be saved: "
        << (e.store().writable() ? "a save could not be written" : e.store().refusal()) << "\n";
    status = 1;
  }
  engine::Engine::Shutdown();
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return status;
}

bool DisplayPresent() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

const bool kRegistered = [] {
  DesktopRunner() = [](const Options& o, std::ostream& out, std::ostream& err) -> std::optional<int> {
    if (o.headless || !DisplayPresent()) return std::nullopt;
    return RunDesktop(o, out, err);
  };
  return true;
}();

}  // namespace

}  // namespace app
