#pragma once
// The UI widgets drawn over the 3D view through Dear ImGui's draw lists: each
// image, raw image and text in the rectangle its rect transform gives it, in
// its colour faded by the canvas groups above it; texts in the world (money
// pop-ups) placed where the main camera sees them.

struct ImDrawList;
struct ImFont;

namespace app::desktop {

class WorldRenderer;

// The font HUD texts are drawn in; null keeps Dear ImGui's own.
void SetHudFont(ImFont* font);

// Paints every drawn widget onto `draw`. `scale` is draw-list units per
// engine screen pixel; `textures` shows raw images' pictures (may be null:
// those are drawn in their colour).
void PaintWidgets(ImDrawList& draw, float scale, WorldRenderer* textures);

}  // namespace app::desktop
