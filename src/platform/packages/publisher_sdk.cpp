#include "platform/packages/publisher_sdk.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"

namespace engine {

namespace {
class PublisherSdkSystem final : public EngineSystem {
 public:
  std::unique_ptr<PublisherSdk> sdk;
};
const SystemRegistration<PublisherSdkSystem> kRegister(910);
}  // namespace

PublisherSdk& PublisherSdk::Get() {
  auto& system = Engine::Get().System<PublisherSdkSystem>();
  if (!system.sdk) system.sdk = std::make_unique<HeadlessPublisherSdk>();
  return *system.sdk;
}

void PublisherSdk::SetImplementation(std::unique_ptr<PublisherSdk> sdk) {
  if (sdk) Engine::Get().System<PublisherSdkSystem>().sdk = std::move(sdk);
}

HeadlessPublisherSdk::HeadlessPublisherSdk(std::string path, bool readyOnInitialize)
    : _path(std::move(path)), _readyOnInitialize(readyOnInitialize) {
  if (_path.empty()) _path = (std::filesystem::path(Engine::Get().config().dataDir) / "analytics.jsonl").string();
}

void HeadlessPublisherSdk::AddReadyListener(std::function<void()> listener) {
  if (!listener) return;
  if (_ready) {
    listener();
    return;
  }
  _listeners.push_back(std::move(listener));
}

void HeadlessPublisherSdk::Initialize() {
  if (_initialized) return;
  _initialized = true;
  Append("initialize", nullptr);
  if (_readyOnInitialize) SignalReady();
}

void HeadlessPublisherSdk::SignalReady() {
  if (_ready) return;
  _ready = true;
  Append("ready", nullptr);
  // Listeners may add listeners (they run at once then) or initialise again.
  auto listeners = std::move(_listeners);
  _listeners.clear();
  for (auto& l : listeners) l();
}

void HeadlessPublisherSdk::NotifyLevelStarted(int levelNumber) { Append("level_started", &levelNumber); }

void HeadlessPublisherSdk::NotifyLevelCompleted(int levelNumber) { Append("level_completed", &levelNumber); }

void HeadlessPublisherSdk::Append(const std::string& event, const int* level) {
  nlohmann::json line = {{"event", event}, {"frame", Time::frameCount()}, {"time", Time::unscaledTime()}};
  if (level) line["level"] = *level;
  std::ofstream out(_path, std::ios::app | std::ios::binary);
  if (out) out << line.dump() << '\n';
  out.flush();
  if (!out) Debug::LogError("Publisher SDK: cannot append to " + _path);
}

}  // namespace engine
