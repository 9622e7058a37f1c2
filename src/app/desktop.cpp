// The desktop front end: a window through SDL2 and OpenGL 3.3, the 3D view of
// the level, the UI widgets over it and an inspector. It only reads the
// engine's state (objects, transforms, renderers, UI widgets) and feeds the
// engine's input state; the game runs exactly as it does headless, on real
// frame time. A picture-taking run is the headless run, drawn frame by frame.

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

#include "app/app.h"
#include "app/desktop/gl_window.h"
#include "app/desktop/ui_painter.h"
#include "app/desktop/world_renderer.h"
#include "app/game_event_log.h"
#include "app/play_recorder.h"
#include "app/scene_watch.h"
#include "app/script_player.h"
#include "platform/audio/audio_system.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"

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

// Whether an active pause menu is there to take the Escape key. The front end
// knows the game's components only by their registered names.
bool SceneReadsEscape() {
  const engine::ComponentInfo* menu = engine::Registry::FindComponent("PauseMenu");
  if (!menu) return false;
  for (engine::Behaviour* b : engine::FindObjectsOfType<engine::Behaviour>())
    if (b->isActiveAndEnabled() && menu->isInstance(*b)) return true;
  return false;
}

// Mouse and fingers as the engine's touches. The left button is a finger too,
// and the first finger moves the mouse, so that code written for either plays
// with both. A press and release inside one frame still reads as a tap: Began
// in this frame, Ended in the next.
class Pointers {
 public:
  // Engine pixels per window point (1 unless the engine's screen is fixed).
  engine::Vector2 scale{1.0f, 1.0f};

  void Handle(const SDL_Event& ev, int width, int height, bool overInspector) {
    if (ev.type == SDL_MOUSEMOTION || ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_FINGERDOWN) _stirred = true;
    switch (ev.type) {
      case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
        _mouse.at = Flip(ev.motion.x, ev.motion.y, height);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (ev.button.which == SDL_TOUCH_MOUSEID) break;
        const int button = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
        const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
        // A click on the inspector is the inspector's.
        if (down && overInspector) break;
        _mouse.at = Flip(ev.button.x, ev.button.y, height);
        _buttons[static_cast<size_t>(button)] = down;
        if (button == 0) {
          if (down)
            _mouse.Press();
          else
            _mouse.Release();
        }
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        Finger& f = _fingers[static_cast<long long>(ev.tfinger.fingerId)];
        f.at = engine::Vector2(ev.tfinger.x * static_cast<float>(width),
                               (1.0f - ev.tfinger.y) * static_cast<float>(height)) *
               scale;
        if (ev.type == SDL_FINGERDOWN) f.Press();
        if (ev.type == SDL_FINGERUP) f.Release();
        break;
      }
      default: break;
    }
  }

  // Whether a real pointer moved or is down since the last Feed: a script's
  // hand keeps the screen while nobody touches it.
  bool Stirred() const { return _stirred || _mouse.active || !_fingers.empty(); }

  // Hands this frame's pointer state to the engine.
  void Feed(engine::InputState& input) {
    _stirred = false;
    std::vector<engine::Touch> touches;
    int id = 0;
    bool button = _mouse.Emit(id++, touches) && touches.back().phase != engine::TouchPhase::Ended;
    engine::Vector2 at = _mouse.at;
    bool fingerLeads = !button;
    for (auto it = _fingers.begin(); it != _fingers.end();) {
      if (it->second.Emit(id++, touches) && fingerLeads) {
        // The first finger down is the mouse while the mouse itself is up.
        button = touches.back().phase != engine::TouchPhase::Ended;
        at = touches.back().position;
        fingerLeads = false;
      }
      it = it->second.gone ? _fingers.erase(it) : std::next(it);
    }
    input.SetMousePosition(at);
    input.SetMouseButton(0, button);
    input.SetMouseButton(1, _buttons[1]);
    input.SetMouseButton(2, _buttons[2]);
    input.SetTouches(std::move(touches));
  }

 private:
  struct Finger {
    engine::Vector2 at{0.0f}, last{0.0f};
    bool held = false, began = false, released = false, gone = false, active = false;
    void Press() {
      held = true;
      began = true;
      active = true;
      released = false;
    }
    void Release() { released = true; }
    // Adds this pointer's touch for the frame; false when it is not down.
    bool Emit(int id, std::vector<engine::Touch>& out) {
      if (!active) return false;
      engine::Touch t{id, at, at - last, engine::TouchPhase::Stationary};
      if (began) {
        t.phase = engine::TouchPhase::Began;
        t.deltaPosition = {0.0f, 0.0f};
        began = false;
      } else if (released) {
        t.phase = engine::TouchPhase::Ended;
        held = false;
        released = false;
        active = false;
        gone = true;
      } else if (t.deltaPosition != engine::Vector2(0.0f)) {
        t.phase = engine::TouchPhase::Moved;
      }
      last = at;
      out.push_back(t);
      return true;
    }
  };
  engine::Vector2 Flip(int x, int y, int height) const {
    return engine::Vector2(static_cast<float>(x), static_cast<float>(height - y)) * scale;
  }

  Finger _mouse;
  std::map<long long, Finger> _fingers;
  bool _stirred = false;
  std::array<bool, 3> _buttons{};
};

// Frame times over the last second or so, for the inspector.
struct FrameClock {
  std::array<float, 60> work{};      // milliseconds spent on a frame
  std::array<float, 60> interval{};  // milliseconds from one frame to the next
  size_t next = 0;
  void Add(float workMs, float intervalMs) {
    work[next] = workMs;
    interval[next] = intervalMs;
    next = (next + 1) % work.size();
  }
  static float Mean(const std::array<float, 60>& v) {
    float sum = 0.0f;
    for (float x : v) sum += x;
    return sum / static_cast<float>(v.size());
  }
};

void DrawInspector(engine::Engine& e, bool& paused, const FrameClock& clock, const desktop::RenderStats& stats) {
  ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(320, 280), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowCollapsed(true, ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Inspector")) {
    const float interval = FrameClock::Mean(clock.interval);
    ImGui::Text("frame %.2f ms of work, %.2f ms apart (%.0f fps)", FrameClock::Mean(clock.work), interval,
                interval > 0.0f ? 1000.0f / interval : 0.0f);
    ImGui::PlotLines("##work", clock.work.data(), static_cast<int>(clock.work.size()), static_cast<int>(clock.next),
                     nullptr, 0.0f, 33.0f, ImVec2(0, 32));
    ImGui::Text("draw calls %d  objects %d  particles %d", stats.drawCalls, stats.objects, stats.particles);
    ImGui::Text("frame %d  time %.2f s  scale %.2f", e.time().frameCount, e.time().time, e.time().timeScale);
    ImGui::Text("scene %s (%d)  objects %zu", engine::SceneManager::GetActiveScene().name().c_str(),
                engine::SceneManager::GetActiveScene().buildIndex(), e.objectCount());
    ImGui::Checkbox("pause", &paused);
    ImGui::Separator();
    engine::SceneManager::ForEachRoot([](engine::GameObject& root) { InspectObject(root); });
  }
  ImGui::End();
}

// One picture of the world and the widgets over it into the bound framebuffer.
desktop::RenderStats DrawFrame(desktop::WorldRenderer& world, int pixelWidth, int pixelHeight, float uiScale) {
  const desktop::RenderStats stats = world.Draw(pixelWidth, pixelHeight);
  desktop::PaintWidgets(*ImGui::GetBackgroundDrawList(), uiScale, &world);
  return stats;
}

// The first scene of a windowed run; false once it has said why none starts.
bool StartFirstScene(const Options& options, engine::Engine& e, std::ostream& err) {
  if (engine::SceneManager::sceneCountInBuildSettings() == 0) {
    err << "sharkgame: the build list " << Printable(e.AssetPath("build.json")) << " names no scene\n";
    return false;
  }
  if (options.scene.empty()) {
    engine::SceneManager::LoadSceneNow(0);
    return true;
  }
  const int index = UseSceneFile(options.scene, err);
  if (index < 0) return false;
  engine::SceneManager::LoadSceneNow(index);
  return true;
}

// How a recording window runs: the engine's screen is the headless run's,
// whatever the window's size, and every frame is one fixed step, so that the
// recording plays again headless event for event.
constexpr float kRecordedStep = 1.0f / 60.0f;
// Frames between two looks at the files under --watch.
constexpr int kWatchEvery = 30;

// Where a crash says the play is recorded; written before any crash can come.
char gCrashNote[1024] = "";

extern "C" void SayWhereThePlayIs(int signal) {
  const ssize_t written = ::write(STDERR_FILENO, gCrashNote, std::strlen(gCrashNote));
  (void)written;
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void NoteForCrashes(const std::string& path) {
  std::snprintf(gCrashNote, sizeof gCrashNote,
                "sharkgame: the game crashed; the play up to the crash is recorded in %s\n", Printable(path).c_str());
  for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) std::signal(signal, SayWhereThePlayIs);
}

// The frames of the window, from the first until the window closes or the
// --frames run out, with what testers and designers add to them: the play
// recorded (--record), a script's lines played in the window (--input), the
// event lines (--events) and the level built again as its files change (--watch).
class WindowLoop {
 public:
  WindowLoop(desktop::GlWindow& window, desktop::WorldRenderer& world, engine::Engine& e, const Options& options,
             std::ostream& out)
      : _window(window), _world(world), _e(e), _options(options), _out(out), _framesLeft(options.frames.value_or(-1)) {}
  ~WindowLoop() { engine::Audio().onStarted = nullptr; }
  WindowLoop(const WindowLoop&) = delete;
  WindowLoop& operator=(const WindowLoop&) = delete;

  // The event and sound lines, heard from before the first scene loads, as a
  // headless run hears them, so that a replay prints the same lines in the same order.
  void Listen() {
    if (!_options.events) return;
    _events = std::make_unique<GameEventLog>([this](std::string_view name, const std::string& payload) {
      char time[48];
      std::snprintf(time, sizeof time, "%.3f", _e.time().time);
      _out << "frame=" << _frame << " time=" << time << " event=" << name << " payload=" << payload << "\n";
    });
    engine::Audio().onStarted = [this](const engine::Sound& sound, float gain) {
      char time[48], level[32];
      std::snprintf(time, sizeof time, "%.3f", _e.time().time);
      std::snprintf(level, sizeof level, "%.2f", static_cast<double>(gain));
      _out << "frame=" << _frame << " time=" << time << " sound=" << sound.name << " gain=" << level << "\n";
    };
  }

  // Opens what the options ask for; false, with a line on `err`, when one cannot be.
  bool Prepare(std::ostream& err) {
    if (!_options.record.empty()) {
      std::string why;
      if (!_recorder.Open(_options.record, RecordingHeader(_options, _e.config().seed, "in the window"), why)) {
        err << "sharkgame: --record " << Printable(_options.record) << ": " << why << "\n";
        return false;
      }
      NoteForCrashes(_options.record);
      _player = std::make_unique<ScriptPlayer>(FullScript(_options, _e), _e, &_recorder);
    }
    if (_options.watch) {
      const engine::Scene& open = engine::SceneManager::GetActiveScene();
      const std::string file = !_options.scene.empty() ? _options.scene : _e.AssetPath(open.path());
      _watch = std::make_unique<SceneWatch>(file, _e.AssetPath(""));
    }
    return true;
  }

  void Run() {
    _frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    _last = SDL_GetPerformanceCounter();
    _deadline = static_cast<double>(_last) / _frequency;
    while (_running && _framesLeft != 0) {
      const Uint64 start = SDL_GetPerformanceCounter();
      int w = 0, h = 0;
      SDL_GetWindowSize(_window.window(), &w, &h);
      ReadEvents(w, h);
      const float dt = static_cast<float>(static_cast<double>(start - _last) / _frequency);
      _last = start;
      if (!_paused) {
        StepFrame(dt);
        if (_framesLeft > 0) --_framesLeft;
      }
      Draw(w);
      _clock.Add(static_cast<float>(static_cast<double>(SDL_GetPerformanceCounter() - start) / _frequency * 1000.0),
                 dt * 1000.0f);
      WaitForBeat();
    }
    _events.reset();
  }

 private:
  bool Recording() const { return _recorder.open(); }

  void StepFrame(float dt) {
    _frame = _e.time().frameCount + 1;
    if (_player) _player->Apply(_frame);
    _e.Step(Recording() ? kRecordedStep : dt);
    _recorder.AfterFrame(_frame, _e.input());
    NoticeErrors();
    if (_watch && _frame % kWatchEvery == 0) _watch->Poll();
    if (_e.quitRequested()) _running = false;
  }

  // The first error of the play is shown with where the play is recorded, so
  // that a tester can hand both over.
  void NoticeErrors() {
    for (const engine::LogEntry& entry : _log.entries()) {
      if (entry.level != engine::LogLevel::Error) continue;
      if (Recording()) _recorder.Note(_frame, "error: " + entry.message);
      if (!_problem.empty()) continue;
      _problem = entry.message;
      if (Recording())
        std::cerr << "sharkgame: an error was logged; this play is recorded in " << Printable(_options.record) << "\n";
    }
    _log.Clear();
  }

  // The window's events into the engine's input, for a window of w x h.
  void ReadEvents(int w, int h) {
    engine::InputState& input = _e.input();
    if (Recording()) {
      const engine::ScreenState fixed;
      _pointers.scale = {w > 0 ? static_cast<float>(fixed.width) / static_cast<float>(w) : 1.0f,
                         h > 0 ? static_cast<float>(fixed.height) / static_cast<float>(h) : 1.0f};
    }
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      ImGui_ImplSDL2_ProcessEvent(&ev);
      switch (ev.type) {
        case SDL_QUIT: _running = false; break;
        case SDL_WINDOWEVENT:
          // Silent while another window has the focus.
          if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine::Audio().SetHeldSilent(true);
          if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine::Audio().SetHeldSilent(_options.mute);
          _pointers.Handle(ev, w, h, ImGui::GetIO().WantCaptureMouse);
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
          // Escape is the game's (it pauses, and a second one closes); a
          // scene with nothing that reads it still lets the window go.
          if (ev.key.keysym.scancode == SDL_SCANCODE_ESCAPE && ev.type == SDL_KEYDOWN && ev.key.repeat == 0 &&
              !SceneReadsEscape())
            _running = false;
          if (ImGui::GetIO().WantCaptureKeyboard) break;
          if (ev.key.repeat == 0) input.SetKey(KeyFor(ev.key.keysym.scancode), ev.type == SDL_KEYDOWN);
          break;
        default: _pointers.Handle(ev, w, h, ImGui::GetIO().WantCaptureMouse); break;
      }
    }
    if (!_player || _pointers.Stirred()) _pointers.Feed(input);
    if (!Recording()) _e.screen().SetSize(w, h);
  }

  // The world, the widgets and the inspector, for a window `w` points wide.
  void Draw(int w) {
    int pw = 0, ph = 0;
    SDL_GL_GetDrawableSize(_window.window(), &pw, &ph);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const float screenWidth = Recording() ? static_cast<float>(engine::ScreenState().width) : static_cast<float>(w);
    _stats = DrawFrame(_world, pw, ph, screenWidth > 0.0f ? ImGui::GetIO().DisplaySize.x / screenWidth : 1.0f);
    if (_options.dev) DrawInspector(_e, _paused, _clock, _stats);
    DrawProblems();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    SDL_GL_SwapWindow(_window.window());
  }

  // A refused file under --watch, or the play's first error, across the foot of the window.
  void DrawProblems() {
    const std::string refusal = _watch ? _watch->refusal() : std::string();
    if (refusal.empty() && _problem.empty()) return;
    std::string text = !refusal.empty() ? "Not used, the level stays as it was:\n" + refusal : "Error: " + _problem;
    if (refusal.empty() && Recording()) text += "\nThis play is recorded in " + _options.record;
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(8, size.y - 8), ImGuiCond_Always, ImVec2(0, 1));
    ImGui::SetNextWindowSize(ImVec2(size.x - 16, 0), ImGuiCond_Always);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.45f, 0.05f, 0.05f, 0.9f));
    ImGui::Begin("##problems", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::TextWrapped("%s", Printable(text).c_str());
    ImGui::End();
    ImGui::PopStyleColor();
  }

  // Frames start on a fixed beat; a late frame starts the beat anew rather
  // than rushing the next ones to catch up.
  void WaitForBeat() {
    const int fps = _e.time().targetFrameRate > 0 ? _e.time().targetFrameRate : 60;
    _deadline += 1.0 / fps;
    const double now = static_cast<double>(SDL_GetPerformanceCounter()) / _frequency;
    if (_deadline < now)
      _deadline = now;
    else if (_deadline - now > 0.002)
      SDL_Delay(static_cast<Uint32>((_deadline - now - 0.001) * 1000.0));
    while (static_cast<double>(SDL_GetPerformanceCounter()) / _frequency < _deadline) {
    }
  }

  desktop::GlWindow& _window;
  desktop::WorldRenderer& _world;
  engine::Engine& _e;
  const Options& _options;
  std::ostream& _out;
  int _framesLeft;
  int _frame = 0;
  bool _running = true;
  bool _paused = false;
  double _frequency = 1.0;
  Uint64 _last = 0;
  double _deadline = 0.0;
  Pointers _pointers;
  FrameClock _clock;
  desktop::RenderStats _stats;
  PlayRecorder _recorder;
  std::unique_ptr<ScriptPlayer> _player;
  std::unique_ptr<GameEventLog> _events;
  std::unique_ptr<SceneWatch> _watch;
  engine::LogCapture _log;
  std::string _problem;  // the play's first error line
};

int RunDesktop(const Options& options, std::ostream& out, std::ostream& err) {
  // Fingers are read as fingers; SDL's mouse made from them would press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  desktop::GlWindow window;
  std::string why;
  // A phone held upright, at half its pixels.
  if (!window.Open("sharkgame", 540, 960, false, why)) {
    err << "sharkgame: " << why << "; use --headless\n";
    return 1;
  }
  desktop::WorldRenderer world;
  if (!world.Init(why)) {
    err << "sharkgame: the renderer cannot start: " << why << "\n";
    return 1;
  }
  // Pacing is ours, at the game's target frame rate.
  SDL_GL_SetSwapInterval(0);

  engine::EngineConfig config;
  config.dataDir = options.dataDir;
  config.seed = options.seed.value_or(0);
  config.headless = false;
  engine::EngineScope scope(config);
  engine::Engine& e = *scope;
  // Heard unless --mute; never while another window has the focus.
  if (!options.mute) engine::OpenAudioDevice();
  engine::Audio().SetHeldSilent(options.mute);
  WindowLoop loop(window, world, e, options, out);
  loop.Listen();
  if (!StartFirstScene(options, e, err)) return 1;
  if (!loop.Prepare(err)) return 1;
  loop.Run();

  // As headless: a run whose progress could not be kept ends with a failure.
  if (!e.store().writable() || e.store().failedFlushes() > 0) {
    err << "sharkgame: nothing of this run could be saved: "
        << (e.store().writable() ? "a save could not be written" : e.store().refusal()) << "\n";
    return 1;
  }
  return 0;
}

// The headless run, drawn after every frame into a picture of half the
// engine's screen, the last of which is written out.
int RunScreenshot(const Options& options, std::ostream& out, std::ostream& err) {
  if (options.frames && *options.frames == 0) {
    err << "sharkgame: --screenshot needs at least one frame (--frames N)\n";
    return 2;
  }
  // Refused before the run, which may be long; WritePng checks again.
  if (std::string why = engine::ReplaceProblem(options.screenshot); !why.empty()) {
    err << "sharkgame: --screenshot: cannot write " << Printable(options.screenshot) << ": " << why << "\n";
    return 1;
  }
  desktop::GlWindow window;
  std::string why;
  if (!window.Open("sharkgame", 64, 64, true, why)) {
    err << "sharkgame: --screenshot: " << why << "\n";
    return 3;
  }
  desktop::WorldRenderer world;
  if (!world.Init(why)) {
    err << "sharkgame: --screenshot: the renderer cannot start: " << why << "\n";
    return 3;
  }
  const engine::ScreenState screen;
  desktop::Offscreen picture;
  if (!picture.Create(screen.width / 2, screen.height / 2, why)) {
    err << "sharkgame: --screenshot: " << why << "\n";
    return 3;
  }
  bool written = false;
  std::string failure;
  const int status = RunHeadless(options, out, err, nullptr, [&](bool lastFrame) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(picture.width()), static_cast<float>(picture.height()));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    io.DeltaTime = 1.0f / 60.0f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    picture.Bind();
    const float scale = static_cast<float>(picture.width()) / static_cast<float>(std::max(engine::Screen::width(), 1));
    DrawFrame(world, picture.width(), picture.height(), scale);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    if (lastFrame) written = picture.WritePng(options.screenshot, failure);
  });
  if (status != 0) return status;
  if (!written) {
    err << "sharkgame: --screenshot: " << Printable(failure.empty() ? "no frame was drawn" : failure) << "\n";
    return 1;
  }
  out << "screenshot: " << Printable(options.screenshot) << " (" << picture.width() << "x" << picture.height() << ")\n";
  return 0;
}

bool DisplayPresent() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

const bool kRegistered = [] {
  DesktopRunner() = [](const Options& o, std::ostream& out, std::ostream& err) -> std::optional<int> {
    if (!o.screenshot.empty()) return RunScreenshot(o, out, err);
    if (o.headless || !DisplayPresent()) return std::nullopt;
    return RunDesktop(o, out, err);
  };
  return true;
}();

}  // namespace

}  // namespace app
