#pragma once
// Camera: a perspective view of the scene. Looks along its object's forward
// (+z), with y up and x right; screen pixels have their origin at the lower left.

#include <memory>
#include <vector>

#include "platform/bounds.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace engine {

class RenderTexture;
struct Ray;  // platform/physics/physics.h

class Camera final : public Behaviour {
 public:
  const char* TypeName() const override { return "Camera"; }

  // Vertical opening angle, degrees.
  float fieldOfView = 60.0f;
  // Nearest and farthest distance drawn, world units along forward.
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  // What the picture is cleared to.
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  // Cameras with a higher depth draw later (on top).
  float depth = 0.0f;
  // Renders into this texture instead of the screen when set.
  std::shared_ptr<RenderTexture> targetTexture;

  // The picture's size in pixels: the target texture's, or the screen's.
  int pixelWidth() const;
  int pixelHeight() const;
  // Width over height of the picture.
  float aspect() const;

  // Pixels (x right, y up) and, in z, the distance in front of the camera along
  // its forward, world units.
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  // 0..1 across the picture, z as above.
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  // The world point at pixel (x, y) and `z` world units in front of the camera.
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  // The ray from the camera through pixel (x, y) of the picture (z is not used).
  Ray ScreenPointToRay(const Vector3& screen) const;
  // Whether any part of a world box lies inside the view.
  bool IsVisible(const Bounds& worldBounds) const;

  // World to camera space (camera space: x right, y up, z forward).
  Matrix4x4 worldToCameraMatrix() const;
  // Camera space to clip space, depth -1..1 from near to far.
  Matrix4x4 projectionMatrix() const;

  // Draws into targetTexture: the background, then every visible renderer's
  // screen box in its main colour, far to near (the headless stand-in for a
  // rasteriser, enough for captures to show what is in view).
  void Render();
  // How many times Render has drawn.
  int renderCount() const { return _renderCount; }

  // The first enabled camera tagged "MainCamera", or null.
  static Camera* main();
  // Every enabled camera on an active object, in the order they were enabled
  // (a camera destroyed during the frame reads empty until it is dropped).
  static const std::vector<Ref<Camera>>& allCameras();

  void OnEnable() override;
  void OnDisable() override;

 private:
  Vector3 ToCameraSpace(const Vector3& world) const;
  float TanHalfFov() const;
  int _renderCount = 0;
};

}  // namespace engine
