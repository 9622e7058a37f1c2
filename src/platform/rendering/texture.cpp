/*
 * Stores pictures as a flat array of colours, row after row, and copies rectangles from the active
 * render target into a texture. Reads and writes are clipped to the picture, so coordinates
 * outside it are harmless to pass. SetActive chooses the target that ReadPixels later copies from,
 * so it has to be called first.
 */
#include "platform/rendering/texture.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"

namespace engine {

namespace {
// The active render target belongs to the engine, so that a test or a restart
// does not inherit the last one.
class RenderTargetSystem final : public EngineSystem {
 public:
  std::shared_ptr<RenderTexture> active;
};
const SystemRegistration<RenderTargetSystem> kRegister(920);

int ClampSize(int v) { return std::clamp(v, 0, 16384); }
}  // namespace

Texture::Texture(int width, int height) : _width(ClampSize(width)), _height(ClampSize(height)) {
  // The members already hold the clamped sizes, so a difference means the request was out of
  // range: -5 x 10 is logged and becomes a 0 x 10 texture with no pixels.
  if (width != _width || height != _height)
    Debug::LogError("Texture size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range");
  _pixels.assign(static_cast<size_t>(_width) * static_cast<size_t>(_height), Color::Black());
}

Color Texture::GetPixel(int x, int y) const {
  // The test must come before the casts, which would turn a negative coordinate into a huge index.
  // In a texture 4 wide, (1, 2) is element 2 * 4 + 1 = 9.
  if (x < 0 || y < 0 || x >= _width || y >= _height) return Color::Clear();
  return _pixels[static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)];
}

void Texture::SetPixel(int x, int y, const Color& color) {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  _pixels[static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)] = color;
}

void Texture::FillRect(int x, int y, int w, int h, const Color& color) {
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  // Clipping once here spares a test per pixel. With x = -2 and w = 5 columns 0 to 2 are filled; a
  // negative width or height leaves the loops empty.
  const int x1 = std::min(x + w, _width), y1 = std::min(y + h, _height);
  for (int yy = y0; yy < y1; ++yy)
    for (int xx = x0; xx < x1; ++xx)
      _pixels[static_cast<size_t>(yy) * static_cast<size_t>(_width) + static_cast<size_t>(xx)] = color;
}

std::shared_ptr<RenderTexture> RenderTexture::active() { return Engine::Get().System<RenderTargetSystem>().active; }

void RenderTexture::SetActive(std::shared_ptr<RenderTexture> texture) {
  // The engine system shares ownership, so the target stays alive while it is active; passing null
  // leaves no target.
  Engine::Get().System<RenderTargetSystem>().active = std::move(texture);
}

void Texture2D::ReadPixels(const Rect& source, int destXIn, int destYIn) {
  const std::shared_ptr<RenderTexture> from = RenderTexture::active();
  if (!from) {
    // Headless runs have no screen picture to read.
    Debug::LogWarning("ReadPixels: no render target is active; texture '" + name + "' left as it was");
    return;
  }
  const auto toInt = [](float v) {
    // Casting a NaN or an oversized float to int is undefined, hence the check and the clamp. The
    // limit of 1e8 also keeps the sums and differences below within int.
    return std::isfinite(v) ? static_cast<int>(std::clamp(std::floor(v), -1e8f, 1e8f)) : 0;
  };
  const int destX = std::clamp(destXIn, -100000000, 100000000);
  const int destY = std::clamp(destYIn, -100000000, 100000000);
  const int sx = toInt(source.x), sy = toInt(source.y);
  const int w = std::max(toInt(source.width), 0), h = std::max(toInt(source.height), 0);
  // Only the part inside both textures is copied.
  const int x0 = std::max({0, -sx, -destX}), y0 = std::max({0, -sy, -destY});
  const int x1 = std::min({w, from->width() - sx, _width - destX});
  const int y1 = std::min({h, from->height() - sy, _height - destY});
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) SetPixel(destX + x, destY + y, from->GetPixel(sx + x, sy + y));
  if (x0 > 0 || y0 > 0 || x1 < w || y1 < h)
    Debug::LogWarning("ReadPixels: the rectangle reaches outside the textures; the outside part is skipped");
}

}  // namespace engine
