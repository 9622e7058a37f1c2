/*
 * Projects between world and picture, decides what a camera can see and paints a simple picture
 * into a texture. Enabled cameras are held in CameraRegistry, which main, allCameras and the
 * renderers' visibility hook read. All projection rests on camera space (x right, y up, z forward)
 * and on TanHalfFov with aspect, so the conversions agree with each other. Render culls with
 * IsVisible, projects each box's corners through WorldToScreenPoint, then fills rectangles from
 * far to near.
 */
#include "platform/camera/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/physics/physics.h"
#include "platform/rendering/material.h"
#include "platform/rendering/renderer.h"
#include "platform/rendering/texture.h"

namespace engine {

namespace {
class CameraRegistry final : public EngineSystem {
 public:
  // A Ref can read empty once its camera is destroyed, so each reader tests it before use.
  std::vector<Ref<Camera>> cameras;  // enabled ones, in enable order
};
const SystemRegistration<CameraRegistry> kRegister(290);
CameraRegistry& Registry() { return Engine::Get().System<CameraRegistry>(); }

bool AnyCameraSees(const Bounds& worldBounds) {
  for (const auto& cam : Registry().cameras)
    if (cam && cam->IsVisible(worldBounds)) return true;
  return false;
}
// Renderers ask the cameras through this, since rendering sits below them.
const bool kRenderersAskCameras = (Renderer::anyViewSees = &AnyCameraSees, true);
}  // namespace

void Camera::OnEnable() {
  auto& v = Registry().cameras;
  // A camera already listed keeps its place, so enabling it twice neither duplicates nor reorders
  // it.
  if (std::find(v.begin(), v.end(), Ref<Camera>(this)) == v.end()) v.emplace_back(this);
}

void Camera::OnDisable() {
  auto& v = Registry().cameras;
  // Sweeps out the refs of destroyed cameras along with this one.
  std::erase_if(v, [this](const Ref<Camera>& c) { return !c || c.get() == this; });
}

const std::vector<Ref<Camera>>& Camera::allCameras() { return Registry().cameras; }

Camera* Camera::main() {
  for (const auto& c : Registry().cameras)
    if (Camera* cam = c.get(); cam && cam->gameObject().CompareTag("MainCamera")) return cam;
  return nullptr;
}

int Camera::pixelWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::pixelHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }

float Camera::aspect() const {
  const int h = pixelHeight();
  // A picture without height counts as square, which avoids dividing by zero.
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

float Camera::TanHalfFov() const {
  // At 180 degrees the half angle would be 90, where the tangent has no finite value; at 0 the
  // tangent would be a zero divisor in the projections.
  const float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
  return std::tan(fov * 0.5f * math::kDeg2Rad);
}

Vector3 Camera::ToCameraSpace(const Vector3& world) const {
  const Transform& t = transform();
  // Undoes the position first, then the rotation. The object's scale plays no part.
  return glm::inverse(t.rotation()) * (world - t.position());
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Vector3 p = ToCameraSpace(world);
  // A point in the camera's own plane has no picture position; keep it finite.
  const float z = std::fabs(p.z) < 1e-6f ? (p.z < 0 ? -1e-6f : 1e-6f) : p.z;
  const float tanV = TanHalfFov();
  const float tanH = tanV * aspect();
  // With both tangents 1, a point at (5, 0, 10) in camera space lands at x = 0.5 + 0.5 * 5 / 10 =
  // 0.75. At z = -10 it would mirror to 0.25, so callers must check the returned z, which keeps
  // its true sign.
  return {0.5f + 0.5f * p.x / (z * tanH), 0.5f + 0.5f * p.y / (z * tanV), p.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  const Vector3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  const float w = static_cast<float>(std::max(pixelWidth(), 1));
  const float h = static_cast<float>(std::max(pixelHeight(), 1));
  const float tanV = TanHalfFov();
  const float tanH = tanV * aspect();
  // Reverses WorldToScreenPoint: pixel 600 of 800 gives 600 / 800 * 2 - 1 = 0.5, which at tangent
  // 1 and z = 10 is 5 units to the right.
  const Vector3 local{(screen.x / w * 2.0f - 1.0f) * tanH * screen.z, (screen.y / h * 2.0f - 1.0f) * tanV * screen.z,
                      screen.z};
  return transform().position() + transform().rotation() * local;
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
  const Vector3 origin = transform().position();
  // Any positive depth gives the same direction, so 1 stands in for the caller's z.
  return {origin, math::Normalized(ScreenToWorldPoint({screen.x, screen.y, 1.0f}) - origin)};
}

bool Camera::IsVisible(const Bounds& b) const {
  const Vector3 lo = b.min(), hi = b.max();
  const Quaternion toCamera = glm::inverse(transform().rotation());
  const Vector3 eye = transform().position();
  Vector3 c[8];
  // The three low bits of i choose low or high on x, y and z: i = 5 is high x, low y, high z.
  for (int i = 0; i < 8; ++i)
    c[i] = toCamera * (Vector3{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z} - eye);
  const float tanV = TanHalfFov();
  const float tanH = tanV * aspect();
  // The box is out of view when all its corners lie outside one side of the view.
  auto allOutside = [&](auto outside) {
    for (const Vector3& p : c)
      if (!outside(p)) return false;
    return true;
  };
  // One side must exclude all eight corners to reject the box. A box beyond an edge of the view
  // that no single side excludes still counts as visible, so the test errs towards drawing.
  if (allOutside([&](const Vector3& p) { return p.z < nearClipPlane; })) return false;
  if (allOutside([&](const Vector3& p) { return p.z > farClipPlane; })) return false;
  if (allOutside([&](const Vector3& p) { return p.x > p.z * tanH; })) return false;
  if (allOutside([&](const Vector3& p) { return p.x < -p.z * tanH; })) return false;
  if (allOutside([&](const Vector3& p) { return p.y > p.z * tanV; })) return false;
  if (allOutside([&](const Vector3& p) { return p.y < -p.z * tanV; })) return false;
  return true;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  const Matrix4x4 rot = glm::mat4_cast(glm::inverse(t.rotation()));
  // The same steps as ToCameraSpace in matrix form: the translation on the right applies first.
  return rot * glm::translate(Matrix4x4(1.0f), -t.position());
}

Matrix4x4 Camera::projectionMatrix() const {
  // The left-handed form suits a camera looking along +z. The field of view has the same clamp as
  // TanHalfFov, so the matrix matches the point conversions.
  return glm::perspectiveLH_NO(std::clamp(fieldOfView, 0.01f, 179.0f) * math::kDeg2Rad, aspect(), nearClipPlane,
                               farClipPlane);
}

void Camera::Render() {
  // Without a texture nothing is drawn and renderCount stays as it was.
  if (!targetTexture) return;
  RenderTexture& target = *targetTexture;
  target.FillRect(0, 0, target.width(), target.height(), backgroundColor);
  struct Item {
    float distance;
    Rect screen;
    Color color;
  };
  std::vector<Item> items;
  for (Renderer* r : FindObjectsOfType<Renderer>()) {
    if (!r->enabled()) continue;
    const Bounds b = r->bounds();
    if (!IsVisible(b)) continue;
    const auto mat = r->sharedMaterial();
    const Color color = mat && mat->HasProperty("_Color") ? mat->GetColor("_Color") : Color::White();
    const Vector3 lo = b.min(), hi = b.max();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = 0; i < 8; ++i) {
      const Vector3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
      Vector3 cam = ToCameraSpace(corner);
      // Projecting a corner with negative z would mirror it across the picture. With the near
      // plane at 0.3, a corner at z = -2 moves to 0.3 and keeps its x and y, so the box still
      // spreads the right way.
      cam.z = std::max(cam.z, nearClipPlane);  // corners behind the eye are pulled onto the near plane
      const Vector3 s = WorldToScreenPoint(transform().position() + transform().rotation() * cam);
      x0 = std::min(x0, s.x);
      y0 = std::min(y0, s.y);
      x1 = std::max(x1, s.x);
      y1 = std::max(y1, s.y);
    }
    // Order follows the depth of the box's centre along forward, one value for the whole box.
    items.push_back({ToCameraSpace(b.center).z, {x0, y0, x1 - x0, y1 - y0}, color});
  }
  // Farthest first, so nearer boxes paint over farther ones. The stable sort leaves equal depths
  // in the order they were found.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
  const float w = static_cast<float>(target.width()), h = static_cast<float>(target.height());
  for (const Item& it : items) {
    // Clamped before the cast, because converting a float beyond int's range is undefined. Floor
    // and ceil round outwards: 10.2 to 12.1 covers pixels 10 to 13, a width of 3.
    const int x = static_cast<int>(std::floor(std::clamp(it.screen.x, -1.0f, w + 1.0f)));
    const int y = static_cast<int>(std::floor(std::clamp(it.screen.y, -1.0f, h + 1.0f)));
    const int x2 = static_cast<int>(std::ceil(std::clamp(it.screen.xMax(), -1.0f, w + 1.0f)));
    const int y2 = static_cast<int>(std::ceil(std::clamp(it.screen.yMax(), -1.0f, h + 1.0f)));
    target.FillRect(x, y, x2 - x, y2 - y, it.color);
  }
  ++_renderCount;
}

}  // namespace engine
