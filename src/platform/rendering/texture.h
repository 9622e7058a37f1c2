#pragma once
// Textures the game handles directly: pictures it builds from pixels it read
// back (Texture2D) and targets a camera renders into (RenderTexture).

#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"

namespace engine {

class Texture {
 public:
  Texture(int width, int height);
  virtual ~Texture() = default;

  // Name shown in logs and the inspector.
  std::string name;
  // Size in pixels.
  int width() const { return _width; }
  int height() const { return _height; }
  // The pixel at (x, y), row 0 at the bottom; clear outside the texture.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& color);
  // Fills a rectangle of pixels (clipped to the texture).
  void FillRect(int x, int y, int w, int h, const Color& color);
  const std::vector<Color>& pixels() const { return _pixels; }

 protected:
  int _width;
  int _height;
  std::vector<Color> _pixels;  // rows bottom to top
};

class RenderTexture final : public Texture {
 public:
  // Width and height in pixels, depth-buffer bits.
  RenderTexture(int width, int height, int depth = 24) : Texture(width, height), _depth(depth) {}
  int depth() const { return _depth; }

  // The target ReadPixels reads from; null stands for the screen.
  static std::shared_ptr<RenderTexture> active();
  static void SetActive(std::shared_ptr<RenderTexture> texture);

 private:
  int _depth;
};

class Texture2D final : public Texture {
 public:
  Texture2D(int width, int height) : Texture(width, height) {}

  // Copies the `source` rectangle of the active render target (pixels, origin at
  // the bottom left) to (destX, destY) of this texture. The parts that fall
  // outside either texture are left out, with a warning.
  void ReadPixels(const Rect& source, int destX, int destY);
  // Hands the pixels to the graphics device; the front end draws what was applied.
  void Apply() { ++_applyCount; }
  // How many times Apply has run.
  int applyCount() const { return _applyCount; }

 private:
  int _applyCount = 0;
};

}  // namespace engine
