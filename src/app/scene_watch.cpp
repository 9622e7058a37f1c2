/*
 * Polling compares a snapshot of file sizes and write times with the one kept from the last look.
 * When they differ, loaded assets are forgotten, the scene file is checked, and the active scene
 * is loaded again only if the check passes. Camera poses are taken before that load and put back
 * after it, matched by object path.
 */
#include "app/scene_watch.h"

#include <functional>
#include <utility>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/camera/virtual_camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/serialization/scene_file.h"

namespace app {

namespace {

// Where the cameras stand, by their path from the roots, so that the view a
// designer was looking at survives the objects being made again.
struct CameraPose {
  engine::Vector3 position;
  engine::Quaternion rotation;
};

// Walks up the parents and puts each name in front, giving for instance "Level/Rig/Camera".
// Siblings that share a name get the same path.
std::string PathOf(const engine::GameObject& go) {
  std::string path = go.name();
  for (const engine::Transform* p = go.transform().parent(); p; p = p->parent())
    path = p->gameObject().name() + "/" + path;
  return path;
}

void Visit(engine::GameObject& go, const std::function<void(engine::GameObject&)>& fn) {
  fn(go);
  for (engine::Transform* child : go.transform().children()) Visit(child->gameObject(), fn);
}

bool HoldsACamera(const engine::GameObject& go) {
  return go.GetComponent<engine::Camera>() || go.GetComponent<engine::VirtualCamera>();
}

std::map<std::string, CameraPose> CameraPoses() {
  std::map<std::string, CameraPose> poses;
  engine::SceneManager::ForEachRoot([&](engine::GameObject& root) {
    Visit(root, [&](engine::GameObject& go) {
      // `emplace` keeps the first pose when two cameras share a path.
      if (HoldsACamera(go)) poses.emplace(PathOf(go), CameraPose{go.transform().position(), go.transform().rotation()});
    });
  });
  return poses;
}

void PutCamerasBack(const std::map<std::string, CameraPose>& poses) {
  engine::SceneManager::ForEachRoot([&](engine::GameObject& root) {
    Visit(root, [&](engine::GameObject& go) {
      if (!HoldsACamera(go)) return;
      const auto pose = poses.find(PathOf(go));
      // A camera whose path was not there before keeps the pose its file gave it.
      if (pose == poses.end()) return;
      go.transform().SetPosition(pose->second.position);
      go.transform().SetRotation(pose->second.rotation);
    });
  });
}

}  // namespace

SceneWatch::SceneWatch(std::string sceneFile, std::filesystem::path assetsDir)
    : _sceneFile(std::move(sceneFile)), _assetsDir(std::move(assetsDir)), _seen(Look()) {}

std::map<std::string, SceneWatch::Seen> SceneWatch::Look() const {
  std::map<std::string, Seen> seen;
  std::error_code ec;
  auto note = [&](const std::filesystem::path& file) {
    // Its own error code, so that one unreadable file is left out without ending the folder walk
    // below.
    std::error_code fileError;
    const auto status = std::filesystem::symlink_status(file, fileError);
    if (fileError || !std::filesystem::is_regular_file(status)) return;
    Seen s;
    s.size = std::filesystem::file_size(file, fileError);
    s.time = std::filesystem::last_write_time(file, fileError);
    if (!fileError) seen[file.string()] = s;
  };
  note(_sceneFile);
  for (auto it = std::filesystem::recursive_directory_iterator(_assetsDir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    note(it->path());
  return seen;
}

bool SceneWatch::Poll() {
  std::map<std::string, Seen> now = Look();
  if (now == _seen) return false;
  // Stored before the check, so a refused file is not checked and logged again on every poll, only
  // after its next change.
  _seen = std::move(now);
  // Checked against the files as they are now, templates and assets included.
  engine::ForgetLoadedAssets();
  if (const std::string error = engine::CheckSceneFile(_sceneFile, _sceneFile); !error.empty()) {
    // What could not be read keeps the level as it was.
    _refusal = error;
    engine::Debug::LogWarning("--watch: the level stays as it was: " + error);
    return false;
  }
  _refusal.clear();
  Reload();
  return true;
}

void SceneWatch::Reload() {
  const std::map<std::string, CameraPose> cameras = CameraPoses();
  engine::SceneManager::LoadSceneNow(engine::SceneManager::GetActiveScene().buildIndex());
  PutCamerasBack(cameras);
  ++_reloads;
  engine::Debug::Log("--watch: built " + _sceneFile + " again");
}

}  // namespace app
