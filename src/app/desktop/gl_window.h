#pragma once
// The window and its OpenGL 3.3 context, Dear ImGui on top of it, and an
// off-screen picture for runs that write what they drew to a file.

#include <SDL.h>
#include <epoxy/gl.h>

#include <string>

namespace app::desktop {

class GlWindow {
 public:
  GlWindow() = default;
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;
  ~GlWindow();

  // Opens a window of `width` x `height` points (hidden: for off-screen work
  // only) with a depth and stencil buffer, and starts Dear ImGui in it. False
  // with the reason in `why` when there is no display or no OpenGL 3.3.
  bool Open(const char* title, int width, int height, bool hidden, std::string& why);

  SDL_Window* window() const { return _window; }

 private:
  SDL_Window* _window = nullptr;
  SDL_GLContext _context = nullptr;
  bool _sdl = false;
  bool _imgui = false;
};

// A colour, depth and stencil target of its own size, drawn into in place of
// the window.
class Offscreen {
 public:
  Offscreen() = default;
  Offscreen(const Offscreen&) = delete;
  Offscreen& operator=(const Offscreen&) = delete;
  ~Offscreen();

  // Makes the target in the current context; false with the reason in `why`.
  bool Create(int width, int height, std::string& why);
  // Later draws land in this target.
  void Bind() const;
  // Writes the picture, top row first, as a PNG file; false with the reason in `why`.
  bool WritePng(const std::string& path, std::string& why) const;

  int width() const { return _width; }
  int height() const { return _height; }

 private:
  GLuint _framebuffer = 0, _colour = 0, _depthStencil = 0;
  int _width = 0, _height = 0;
};

}  // namespace app::desktop
