#include "app/desktop/ui_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "app/desktop/world_renderer.h"
#include "platform/camera/camera.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/packages/joystick.h"
#include "platform/rendering/material.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace app::desktop {

namespace {

ImFont* g_hudFont = nullptr;

// A text with no canvas of its own stands this many world units tall per
// point of font size: a 6-point money pop-up is a little over half a metre.
constexpr float kBareTextWorldUnit = 0.1f;

ImU32 Colour(const engine::Color& c, float alpha) {
  return ImGui::GetColorU32(ImVec4(c.r, c.g, c.b, std::clamp(alpha, 0.0f, 1.0f)));
}

// Where a widget lands on the draw list: its box (y down) and its text's pixel height.
struct Placement {
  ImVec2 a, b;           // top-left, bottom-right
  float fontPixels = 0;  // glyph height
};

// Engine screen pixels (y up) to draw-list units (y down).
ImVec2 ToDraw(float x, float y, float scale) {
  return ImVec2(x * scale, (static_cast<float>(engine::Screen::height()) - y) * scale);
}

bool InWorld(const engine::Graphic& g) {
  const engine::Canvas* canvas = g.canvas();
  return !canvas || canvas->renderMode == engine::Canvas::RenderMode::WorldSpace;
}

// An overlay widget: its screen rectangle as the layout gives it.
bool PlaceOnScreen(const engine::Graphic& g, float scale, float fontSize, Placement& out) {
  engine::RectTransform* rt = g.rectTransform();
  if (!rt) return false;
  const engine::Rect r = rt->GetScreenRect();
  if (r.width <= 0.0f || r.height <= 0.0f) return false;
  out.a = ToDraw(r.xMin(), r.yMax(), scale);
  out.b = ToDraw(r.xMax(), r.yMin(), scale);
  // Font size is in the widget's own units: it scales as the canvas scales the widget.
  const engine::Rect local = rt->rect();
  out.fontPixels = (local.height > 0.0f ? fontSize * r.height / local.height : fontSize) * scale;
  return true;
}

// A widget in the world: its rectangle (or, for a bare text, its position) as
// the main camera projects it.
bool PlaceInWorld(const engine::Graphic& g, float scale, float fontSize, Placement& out) {
  const engine::Camera* cam = engine::Camera::main();
  if (!cam) return false;
  engine::RectTransform* rt = g.rectTransform();
  const engine::Transform& t = g.transform();
  if (rt && g.canvas()) {
    engine::Vector3 corners[4];
    rt->GetWorldCorners(corners);
    float x0 = FLT_MAX, y0 = FLT_MAX, x1 = -FLT_MAX, y1 = -FLT_MAX;
    for (const engine::Vector3& c : corners) {
      const engine::Vector3 s = cam->WorldToScreenPoint(c);
      if (s.z < cam->nearClipPlane) return false;
      x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
    out.a = ToDraw(x0, y1, scale);
    out.b = ToDraw(x1, y0, scale);
    const engine::Rect local = rt->rect();
    out.fontPixels = (local.height > 0.0f ? fontSize * (y1 - y0) / local.height : fontSize) * scale;
    return y1 > y0;
  }
  const engine::Vector3 at = cam->WorldToScreenPoint(t.position());
  if (at.z < cam->nearClipPlane) return false;
  const float worldHeight = fontSize * std::fabs(t.lossyScale().y) * kBareTextWorldUnit;
  const engine::Vector3 top = cam->WorldToScreenPoint(t.position() + cam->transform().up() * worldHeight);
  const float pixels = std::fabs(top.y - at.y) * scale;
  const ImVec2 centre = ToDraw(at.x, at.y, scale);
  out.a = ImVec2(centre.x - pixels * 4.0f, centre.y - pixels * 0.5f);
  out.b = ImVec2(centre.x + pixels * 4.0f, centre.y + pixels * 0.5f);
  out.fontPixels = pixels;
  return pixels > 0.5f;
}

void PaintText(ImDrawList& draw, const engine::Text& text, const Placement& at, float alpha) {
  if (text.text().empty() || at.fontPixels < 1.0f) return;
  ImFont* font = g_hudFont ? g_hudFont : ImGui::GetFont();
  const ImU32 face = Colour(text.color(), alpha);
  // The font material's outline keeps light texts readable over the sea.
  float outline = 0.0f;
  ImU32 outlineColour = 0;
  if (const auto& m = text.fontSharedMaterial;
      m && m->HasProperty("_OutlineWidth") && m->HasProperty("_OutlineColor")) {
    outline = std::clamp(m->GetFloat("_OutlineWidth"), 0.0f, 1.0f) * at.fontPixels * 0.12f;
    outlineColour = Colour(m->GetColor("_OutlineColor"), alpha * m->GetColor("_OutlineColor").a);
  }
  std::vector<std::string> lines;
  for (size_t start = 0;;) {
    const size_t end = text.text().find('\n', start);
    lines.push_back(text.text().substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  const float lineHeight = at.fontPixels;
  float y = (at.a.y + at.b.y - lineHeight * static_cast<float>(lines.size())) * 0.5f;
  for (const std::string& line : lines) {
    const ImVec2 size = font->CalcTextSizeA(at.fontPixels, FLT_MAX, 0.0f, line.c_str());
    const float x = text.alignment == engine::Text::Alignment::Left    ? at.a.x
                    : text.alignment == engine::Text::Alignment::Right ? at.b.x - size.x
                                                                       : (at.a.x + at.b.x - size.x) * 0.5f;
    if (outline >= 0.5f)
      for (int i = 0; i < 8; ++i) {
        const float angle = static_cast<float>(i) * 0.785398f;
        draw.AddText(font, at.fontPixels, ImVec2(x + std::cos(angle) * outline, y + std::sin(angle) * outline),
                     outlineColour, line.c_str());
      }
    draw.AddText(font, at.fontPixels, ImVec2(x, y), face, line.c_str());
    y += lineHeight;
  }
}

void PaintImage(ImDrawList& draw, const engine::Graphic& g, const Placement& at, float alpha, WorldRenderer* textures) {
  const ImU32 colour = Colour(g.color(), alpha);
  const engine::GameObject& go = g.gameObject();
  // The stick's ring and knob are round, whatever their sprites' boxes.
  const bool round =
      go.GetComponent<engine::Joystick>() ||
      (go.transform().parent() && go.transform().parent()->gameObject().GetComponent<engine::Joystick>());
  if (round) {
    const ImVec2 centre((at.a.x + at.b.x) * 0.5f, (at.a.y + at.b.y) * 0.5f);
    const float radius = std::min(at.b.x - at.a.x, at.b.y - at.a.y) * 0.5f;
    draw.AddCircleFilled(centre, radius, colour, 48);
    return;
  }
  if (const auto* raw = dynamic_cast<const engine::RawImage*>(&g); raw && textures) {
    if (const GLuint name = textures->TextureFor(raw->texture)) {
      const engine::Rect uv = raw->uvRect;
      // Texture rows run bottom to top, the draw list's top to bottom.
      draw.AddImage(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(name)), at.a, at.b,
                    ImVec2(uv.xMin(), uv.yMax()), ImVec2(uv.xMax(), uv.yMin()), colour);
      return;
    }
  }
  ImVec2 b = at.b;
  if (const auto* image = dynamic_cast<const engine::Image*>(&g); image && image->type == engine::Image::Type::Filled)
    b.x = at.a.x + (at.b.x - at.a.x) * image->fillAmount();
  const float rounding = go.GetComponent<engine::Button>() ? std::min(b.y - at.a.y, b.x - at.a.x) * 0.2f : 0.0f;
  draw.AddRectFilled(at.a, b, colour, rounding);
}

}  // namespace

void SetHudFont(ImFont* font) { g_hudFont = font; }

void PaintWidgets(ImDrawList& draw, float scale, WorldRenderer* textures) {
  engine::Canvas::ForceUpdateCanvases();
  struct Item {
    int order;
    engine::Graphic* graphic;
  };
  std::vector<Item> items;
  for (engine::Graphic* g : engine::FindObjectsOfType<engine::Graphic>()) {
    if (!g->isActiveAndEnabled()) continue;
    const engine::Canvas* canvas = g->canvas();
    // World widgets first, under the screen's: a pop-up never hides the HUD.
    items.push_back({InWorld(*g) ? -1000000 : canvas->sortingOrder, g});
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.order < b.order; });
  for (const Item& item : items) {
    engine::Graphic& g = *item.graphic;
    const float alpha = g.drawnAlpha();
    if (alpha <= 0.0f) continue;
    auto* text = dynamic_cast<engine::Text*>(&g);
    // Only texts stand in the world without a canvas to lay them out.
    if (!text && !g.canvas()) continue;
    const float fontSize = text ? text->fontSize : 0.0f;
    Placement at;
    const bool placed = InWorld(g) ? PlaceInWorld(g, scale, fontSize, at) : PlaceOnScreen(g, scale, fontSize, at);
    if (!placed) continue;
    if (text)
      PaintText(draw, *text, at, alpha);
    else
      PaintImage(draw, g, at, alpha, textures);
  }
}

}  // namespace app::desktop
