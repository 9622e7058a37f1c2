#include "platform/packages/publisher_sdk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/time.h"

namespace engine {

namespace {
class PublisherSdkSystem final : public EngineSystem {
 public:
  std::unique_ptr<PublisherSdk> sdk;
  void AfterUpdate() override {
    if (sdk) sdk->OnFrame();
  }
};
const SystemRegistration<PublisherSdkSystem> kRegister(910);
}  // namespace

PublisherSdk& PublisherSdk::Get() {
  auto& system = Engine::Get().System<PublisherSdkSystem>();
  if (!system.sdk) system.sdk = std::make_unique<HeadlessPublisherSdk>();
  return *system.sdk;
}

// Null is ignored, so the current SDK stays. A replacement destroys the old object along with the
// listeners waiting in it, so a reference from Get must not be kept across this call.
void PublisherSdk::SetImplementation(std::unique_ptr<PublisherSdk> sdk) {
  if (sdk) Engine::Get().System<PublisherSdkSystem>().sdk = std::move(sdk);
}

HeadlessPublisherSdk::HeadlessPublisherSdk(std::string path, bool readyOnInitialize)
    : _path(std::move(path)), _readyOnInitialize(readyOnInitialize) {
  // Without a data folder the lines have nowhere of the player's to go: none
  // are written (never into the working folder).
  const std::string& dataDir = Engine::Get().config().dataDir;
  if (_path.empty() && !dataDir.empty()) _path = (std::filesystem::path(dataDir) / "analytics.jsonl").string();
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
  // Initialize on frame 10 stores 10; OnFrame in that same frame finds 10 > 10 false, and frame 11
  // signals ready.
  _initializedOnFrame = Time::frameCount();
  Append("initialize", nullptr);
}

void HeadlessPublisherSdk::OnFrame() {
  if (_readyOnInitialize && _initialized && Time::frameCount() > _initializedOnFrame) SignalReady();
}

void HeadlessPublisherSdk::SignalReady() {
  if (_ready) return;
  // Set before the listeners run: one added from inside a listener is then called at once instead
  // of joining a list that nothing would drain again.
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
  const std::string text = line.dump() + '\n';
  if (_path.empty()) return;
  // The folder follows the store's rules: never through a link, never into
  // another user's folder.
  const std::filesystem::path folder = std::filesystem::path(_path).parent_path();
  if (std::string why = PreparePrivateFolder(folder.empty() ? "." : folder.string()); !why.empty()) {
    if (!_folderRefusalLogged)
      Debug::LogError("Publisher SDK: nothing is written to " + _path + ": the folder is refused (" + why + ")");
    _folderRefusalLogged = true;
    return;
  }

  // The data folder is the player's: a link planted there must not make the
  // game append to a file elsewhere, and a FIFO must not stall the frame.
  const int fd = ::open(_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) {
    const int error = errno;
    Debug::LogError("Publisher SDK: cannot append to " + _path + ": " +
                    (error == ELOOP ? std::string("it is a symbolic link") : std::strerror(error)));
    return;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    Debug::LogError("Publisher SDK: cannot append to " + _path + ": it is not a regular file");
    return;
  }
  int error = 0;
  for (size_t written = 0; written < text.size();) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    written += static_cast<size_t>(n);
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) Debug::LogError("Publisher SDK: cannot append to " + _path + ": " + std::strerror(error));
}

}  // namespace engine
