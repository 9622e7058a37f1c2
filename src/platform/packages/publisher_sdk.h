#pragma once
// The publisher's SDK (analytics and advertising). The game needs four calls of
// it; the engine holds one implementation. The headless one reports ready on the
// frame after Initialize, as a real SDK answers at the earliest, and writes
// every notification as one JSON line to analytics.jsonl in the data folder, so
// a run's analytics can be read back after it ends.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class PublisherSdk {
 public:
  virtual ~PublisherSdk() = default;

  // Calls `listener` once the SDK is ready (at once when it already is).
  virtual void AddReadyListener(std::function<void()> listener) = 0;
  // Starts the SDK.
  virtual void Initialize() = 0;
  virtual bool isReady() const = 0;
  // The player began level number `levelNumber` (counted from 1).
  virtual void NotifyLevelStarted(int levelNumber) = 0;
  // The player finished level number `levelNumber`.
  virtual void NotifyLevelCompleted(int levelNumber) = 0;
  // Once a frame, after Update: an SDK hands the game the answers that came in
  // since the last frame here, never from inside a call the game made.
  virtual void OnFrame() {}

  // The engine's SDK (headless unless a front end installed another).
  static PublisherSdk& Get();
  static void SetImplementation(std::unique_ptr<PublisherSdk> sdk);
};

class HeadlessPublisherSdk final : public PublisherSdk {
 public:
  // Lines go to `path`; empty: analytics.jsonl in the engine's data folder,
  // and nowhere when the engine has none. A folder the store would refuse (a
  // symbolic link, another user's) gets no line either.
  // With `readyOnInitialize` false the SDK stays unready until SignalReady, as a
  // phone without a network would; otherwise it is ready on the first frame
  // after Initialize, once every object of a scene that initialises it in a
  // hook has woken, whatever their order in the scene file.
  explicit HeadlessPublisherSdk(std::string path = "", bool readyOnInitialize = true);

  // Reports ready now (once), calling the listeners in the order they were added.
  void SignalReady();

  void AddReadyListener(std::function<void()> listener) override;
  void Initialize() override;
  bool isReady() const override { return _ready; }
  void NotifyLevelStarted(int levelNumber) override;
  void NotifyLevelCompleted(int levelNumber) override;
  void OnFrame() override;

  const std::string& path() const { return _path; }

 private:
  // Appends one line; a file that cannot be written, a symbolic link or
  // anything but a regular file is logged and the game goes on.
  void Append(const std::string& event, const int* level);

  std::string _path;
  bool _readyOnInitialize;
  bool _initialized = false;
  bool _ready = false;
  bool _folderRefusalLogged = false;
  int _initializedOnFrame = -1;  // the frame Initialize ran in; ready from the one after
  std::vector<std::function<void()>> _listeners;
};

}  // namespace engine
