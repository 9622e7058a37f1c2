#pragma once
// Canvas: the root of a tree of UI widgets. A screen-space canvas covers the
// whole screen; with ScaleWithScreenSize its widgets are laid out in units of a
// reference resolution, so a panel designed for 1080 x 1920 fills any phone.

#include "platform/component.h"
#include "platform/math.h"

namespace engine {

class Canvas final : public Behaviour {
 public:
  enum class RenderMode { ScreenSpaceOverlay = 0, WorldSpace = 2 };
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

  const char* TypeName() const override { return "Canvas"; }

  // Overlay canvases are laid out over the screen; a world canvas sits in the scene.
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // How canvas units map to screen pixels.
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  // Pixels per canvas unit with ConstantPixelSize.
  float constantScaleFactor = 1.0f;
  // The screen size the layout was designed for, in pixels (ScaleWithScreenSize).
  Vector2 referenceResolution{1080.0f, 1920.0f};
  // 0 follows the screen's width, 1 its height, between blends the two.
  float matchWidthOrHeight = 0.5f;
  // Canvases with a higher order draw on top and are hit first.
  int sortingOrder = 0;

  // Screen pixels per canvas unit at the current screen size.
  float scaleFactor() const;
  // The canvas's own size in canvas units (screen size / scale factor for overlays).
  Vector2 canvasSize() const;
  // Brings every rect transform's pose up to date with its layout; the front end
  // calls it before drawing, and queries do it for the parts they read.
  static void ForceUpdateCanvases();

  // A canvas always has a rect transform: its widgets are laid out inside it.
  void Awake() override;
};

}  // namespace engine
