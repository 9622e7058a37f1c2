#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <thread>

#include "app/app.h"
#include "app/autopilot.h"
#include "app/game_event_log.h"
#include "app/play_recorder.h"
#include "app/run_report.h"
#include "app/script_player.h"
#include "core/game_events.h"
#include "platform/audio/audio_system.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/serialization/scene_file.h"

namespace app {

namespace {
constexpr float kFrameStep = 1.0f / 60.0f;
constexpr int kDefaultFrames = 600;

// Prints each change of the game state as it happens, so that a run shows how
// its level went, from its making until Stop.
class StateReport {
 public:
  StateReport(std::ostream& out, engine::Engine& e) : _out(out), _e(e) {
    game::EventManager::Get<game::GameStateChanged>().AddListener<&StateReport::Changed>(this);
  }
  ~StateReport() { Stop(); }
  StateReport(const StateReport&) = delete;
  StateReport& operator=(const StateReport&) = delete;

  void Stop() {
    if (_stopped) return;
    _stopped = true;
    game::EventManager::Get<game::GameStateChanged>().RemoveListener<&StateReport::Changed>(this);
  }
  void Changed(game::GameState state) {
    _out << "frame=" << _e.time().frameCount << " state=" << game::ToString(state) << "\n";
  }

 private:
  std::ostream& _out;
  engine::Engine& _e;
  bool _stopped = false;
};

// Game time in milliseconds, the same text on every run.
std::string Seconds(double t) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.3f", t);
  return buf;
}

// A sound's gain to two places, enough to tell the settings apart.
std::string GainText(float gain) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(gain));
  return buf;
}

// Holds each frame until its time on the clock has come, so that what the
// audio device plays lines up with the frames: frame N ends N steps after the
// first began, or later when drawing it took longer than its step.
class RealTimePace {
 public:
  void Wait(int frame, float step) {
    const auto due = _start + std::chrono::duration<double>(static_cast<double>(frame) * step);
    const auto now = std::chrono::steady_clock::now();
    if (now > due) _mostBehind = std::max(_mostBehind, std::chrono::duration<double>(now - due).count());
    std::this_thread::sleep_until(due);
  }
  // Seconds the slowest frame ended after its time.
  double mostBehind() const { return _mostBehind; }

 private:
  std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
  double _mostBehind = 0.0;
};

void Dump(int frame, engine::Engine& e, std::ostream& out) {
  nlohmann::ordered_json line;
  line["frame"] = frame;
  line["time"] = std::round(e.time().time * 1000.0) / 1000.0;
  line["objects"] = engine::DumpLiveObjects(Roots());
  out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}

// The build index --scene plays: the file's own place in the build list, or
// else the first scene's, which the file stands in for.
int SceneIndexFor(const std::string& file, const engine::Engine& e) {
  std::error_code ec;
  const std::vector<std::string>& scenes = e.buildSettings().scenes;
  for (size_t i = 0; i < scenes.size(); ++i)
    if (std::filesystem::equivalent(file, e.AssetPath(scenes[i]), ec)) return static_cast<int>(i);
  return 0;
}
}  // namespace

int UseSceneFile(const std::string& file, std::ostream& err) {
  if (const std::string error = engine::CheckSceneFile(file, file); !error.empty()) {
    err << Printable(error) << "\n";
    return -1;
  }
  const int index = SceneIndexFor(file, engine::Engine::Get());
  engine::SceneManager::SetBuilder(engine::Engine::Get().buildSettings().scenes[static_cast<size_t>(index)],
                                   [file](engine::Scene&) {
                                     const engine::SceneFileResult r = engine::LoadSceneFile(file, file);
                                     if (!r.ok) engine::Debug::LogError(r.error);
                                     return r.ok;
                                   });
  return index;
}

bool PlaysItself(const Options& options) { return options.autopilot || (!options.scripted() && options.tapAt.empty()); }

namespace {
// How long a run lasts and whether the autopilot plays it.
struct RunLength {
  PilotRun* pilot = nullptr;
  bool untilTheEnd = false;  // the autopilot plays until the level is over
  int frames = kDefaultFrames;
};

RunLength PlanRun(const Options& options, PilotRun* pilotRun, PilotRun& defaultPilot) {
  RunLength length;
  length.pilot = pilotRun ? pilotRun : PlaysItself(options) ? &defaultPilot : nullptr;
  // Without --frames the autopilot plays until the level is over.
  length.untilTheEnd = length.pilot && !options.frames;
  length.frames = length.untilTheEnd ? length.pilot->maxFrames : options.frames.value_or(kDefaultFrames);
  for (int dump : options.dumpAt)
    if (dump > length.frames)
      throw UsageError{"--dump-at " + std::to_string(dump) + " is after the run's last frame (" +
                       std::to_string(length.frames) + ")"};
  return length;
}

engine::EngineConfig HeadlessConfig(const Options& options) {
  engine::EngineConfig config;
  config.dataDir = options.dataDir;
  config.seed = options.seed.value_or(1);
  config.headless = true;
  return config;
}

// The build index the run starts from, or -1 once it has said why none can.
int ChooseStartScene(const Options& options, engine::Engine& e, std::ostream& err) {
  if (engine::SceneManager::sceneCountInBuildSettings() == 0) {
    err << "sharkgame: the build list " << Printable(e.AssetPath("build.json")) << " names no scene\n";
    return -1;
  }
  if (options.scene.empty()) return 0;
  // Checked first, so that a refused file says so once and nothing runs.
  return UseSceneFile(options.scene, err);
}

bool DumpsAt(const Options& options, int frame) {
  return std::find(options.dumpAt.begin(), options.dumpAt.end(), frame) != options.dumpAt.end();
}

// The frames of a run: the script's and the autopilot's input before each
// step, the dumps, hooks and reports after it.
struct FrameLoop {
  const Options& options;
  const RunLength& length;
  engine::Engine& e;
  ScriptPlayer& player;
  PlayRecorder& recorder;
  RunReport& runReport;
  Autopilot* autopilot;
  const FrameHook& afterFrame;
  std::ostream& out;
  std::ostream& report;
  RealTimePace* pace;  // a run played aloud; null for a silent one
  int& frame;          // the frame being played, for the event lines
  int nextReport = 1;
  int endsAt = -1;  // the frame after which an autopilot run stops

  void Play() {
    for (int i = 0; i < length.frames; ++i)
      if (!PlayFrame(i + 1 == length.frames)) break;
  }

  // False when the autopilot's run is over.
  bool PlayFrame(bool lastFrame) {
    // Frames count from 1, as Time::frameCount does.
    frame = e.time().frameCount + 1;
    player.Apply(frame);
    if (autopilot) {
      // Once the run is over the hand leaves the screen: what follows is only
      // for the last panel to show.
      if (endsAt < 0)
        autopilot->BeforeFrame(e);
      else
        autopilot->LetGo(e);
    }
    e.Step(kFrameStep);
    if (pace) pace->Wait(frame, kFrameStep);
    recorder.AfterFrame(frame, e.input());
    runReport.AfterFrame();
    PilotRun* pilot = length.pilot;
    if (pilot && pilot->afterFrame) pilot->afterFrame(e);
    // The player closed the game (the pause panel's quit, a second Escape):
    // this frame is the run's last.
    const bool closed = e.quitRequested();
    if (afterFrame) afterFrame(closed || lastFrame);
    if (DumpsAt(options, frame)) Dump(frame, e, out);
    if (closed) return false;
    if (length.untilTheEnd) {
      const bool over = pilot->done ? pilot->done(runReport) : runReport.EndedLevels() >= pilot->levels;
      if (endsAt < 0 && over) endsAt = frame + pilot->framesAfterEnd;
      return !(endsAt >= 0 && frame >= endsAt);
    }
    ReportEachSecond();
    return true;
  }

  void ReportEachSecond() {
    const double t = e.time().unscaledTime;
    if (t + 1e-6 < nextReport) return;
    report << "t=" << nextReport << "s frame=" << e.time().frameCount
           << " scene=" << engine::SceneManager::GetActiveScene().name() << " objects=" << e.objectCount() << "\n";
    ++nextReport;
  }
};

void ReportEnd(std::ostream& report, engine::Engine& e, const RunReport& runReport, PilotRun* pilot) {
  // A headless run keeps no wall clock: its frames are fixed steps, and the
  // game's own clock stands still while the game is paused.
  report << "done: " << e.time().frameCount << " frames (" << e.time().unscaledTime << "s at the fixed step), "
         << e.time().time << "s game time, scene " << engine::SceneManager::GetActiveScene().name()
         << (e.quitRequested() ? ", closed by the player" : "") << "\n";
  if (!pilot || pilot->printReport) runReport.Print(report);
  if (pilot) {
    pilot->levelsPlayed = runReport.ToJson();
    pilot->framesRun = e.time().frameCount;
    if (pilot->beforeShutdown) pilot->beforeShutdown(e);
  }
}

// Ends the engine; a run whose progress could not be kept must not look like
// a good one.
int EndAndCheckSaved(engine::EngineScope& scope, std::ostream& err) {
  const engine::KeyValueStore& store = scope->store();
  const bool saved = store.writable() && store.failedFlushes() == 0;
  const std::string why = store.writable() ? "a save could not be written" : store.refusal();
  scope.End();
  if (!saved) {
    err << "sharkgame: nothing of this run could be saved: " << why << "\n";
    return 1;
  }
  return 0;
}
}  // namespace

int RunHeadless(const Options& options, std::ostream& out, std::ostream& err, PilotRun* pilotRun,
                const FrameHook& afterFrame) {
  PilotRun defaultPilot;
  const RunLength length = PlanRun(options, pilotRun, defaultPilot);
  engine::EngineScope scope(HeadlessConfig(options));
  engine::Engine& e = *scope;
  const int startIndex = ChooseStartScene(options, e, err);
  if (startIndex < 0) return 1;

  // With lines for programs on stdout, the report for people goes to stderr.
  const bool machineLines = options.events || !options.dumpAt.empty();
  std::ostream& report = machineLines ? err : out;
  StateReport stateReport(report, e);
  // The frame a script's line belongs to: its inputs and calls come before
  // the frame's step and are reported with it.
  int frame = 0;
  std::unique_ptr<GameEventLog> events;
  if (options.events)
    events = std::make_unique<GameEventLog>([&](std::string_view name, const std::string& payload) {
      out << "frame=" << frame << " time=" << Seconds(e.time().time) << " event=" << name << " payload=" << payload
          << "\n";
    });
  engine::Mixer& mixer = engine::Audio();
  mixer.SetHeldSilent(options.mute);
  if (options.events)
    mixer.onStarted = [&](const engine::Sound& sound, float gain) {
      out << "frame=" << frame << " time=" << Seconds(e.time().time) << " sound=" << sound.name
          << " gain=" << GainText(gain) << "\n";
    };
  engine::SceneManager::LoadSceneNow(startIndex);
  if (DumpsAt(options, 0)) Dump(0, e, out);
  // Only a run that is drawn and paced like play is heard. The device opens
  // once the scene is loaded, so that its first sample and the first frame
  // begin together.
  std::optional<RealTimePace> pace;
  if (options.sound) {
    engine::OpenAudioDevice();
    pace.emplace();
  }

  PlayRecorder recorder;
  if (!options.record.empty()) {
    std::string why;
    if (!recorder.Open(options.record, RecordingHeader(options, e.config().seed, "headless"), why)) {
      err << "sharkgame: --record " << Printable(options.record) << ": " << why << "\n";
      return 1;
    }
  }
  ScriptPlayer player(FullScript(options, e), e, recorder.open() ? &recorder : nullptr);
  RunReport runReport;
  std::unique_ptr<Autopilot> autopilot;
  if (length.pilot) {
    autopilot = std::make_unique<Autopilot>(e.config().seed);
    autopilot->clickEndPanels = length.pilot->clickEndPanels;
  }
  FrameLoop{options,
            length,
            e,
            player,
            recorder,
            runReport,
            autopilot.get(),
            afterFrame,
            out,
            report,
            pace ? &*pace : nullptr,
            frame}
      .Play();
  ReportEnd(report, e, runReport, length.pilot);
  if (pace) report << "sound: the frames ended at most " << Seconds(pace->mostBehind()) << " s after their time\n";
  events.reset();
  mixer.onStarted = nullptr;
  stateReport.Stop();
  return EndAndCheckSaved(scope, err);
}

}  // namespace app
