/*
 * Brings up SDL, an OpenGL 3.3 core context and Dear ImGui in one call, and can render into a
 * framebuffer whose pixels are saved as a PNG. GlWindow::Open has to succeed first, because
 * Offscreen makes GL calls in whatever context is current. From there the path is Create, Bind,
 * draw, WritePng. Both classes free what they hold in their destructors, so an Offscreen must go
 * before the window whose context it was made in.
 */
#include "app/desktop/gl_window.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/desktop/ui_painter.h"
#include "platform/files.h"

namespace app::desktop {

namespace {
// The HUD's face; the inspector keeps Dear ImGui's own small font. Where the
// font is not installed the HUD uses that one too, only blockier.
constexpr const char* kHudFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr float kHudFontPixels = 48.0f;
// Latin with the accented letters of the game's texts ("HİT !").
const ImWchar kHudGlyphs[] = {0x0020, 0x00ff, 0x0100, 0x017f, 0};
}  // namespace

// Teardown runs in reverse of Open, since the ImGui renderer deletes GL objects and needs the
// context alive. Each guard covers one stage, so an Open that stopped halfway is undone only as
// far as it got.
GlWindow::~GlWindow() {
  if (_imgui) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
  }
  if (_context) SDL_GL_DeleteContext(_context);
  if (_window) SDL_DestroyWindow(_window);
  if (_sdl) SDL_Quit();
}

bool GlWindow::Open(const char* title, int width, int height, bool hidden, std::string& why) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
    why = std::string("no display: ") + SDL_GetError();
    return false;
  }
  _sdl = true;
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE;
  _window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!_window) {
    why = std::string("no window: ") + SDL_GetError();
    return false;
  }
  _context = SDL_GL_CreateContext(_window);
  if (!_context) {
    why = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(_window, _context);
  // The version query needs a current context. epoxy codes it as major * 10 + minor: 33 passes,
  // while 21 is refused and reported as "2.1".
  if (epoxy_gl_version() < 33) {
    why = "no OpenGL 3.3 context: the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
          std::to_string(epoxy_gl_version() % 10);
    return false;
  }
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // Without a file name ImGui neither loads nor saves window layout on disk.
  io.IniFilename = nullptr;
  // ImGui takes the first font added as its default, so the small one goes in before the HUD's.
  io.Fonts->AddFontDefault();
  std::error_code ec;
  if (std::filesystem::is_regular_file(kHudFontFile, ec))
    SetHudFont(io.Fonts->AddFontFromFileTTF(kHudFontFile, kHudFontPixels, nullptr, kHudGlyphs));
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(_window, _context);
  ImGui_ImplOpenGL3_Init("#version 330");
  // Set only once both backends are up, as the destructor shuts down all three parts together.
  _imgui = true;
  return true;
}

Offscreen::~Offscreen() {
  if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
  if (_colour) glDeleteRenderbuffers(1, &_colour);
  if (_depthStencil) glDeleteRenderbuffers(1, &_depthStencil);
}

bool Offscreen::Create(int width, int height, std::string& why) {
  // WritePng sizes its read from these. The new framebuffer also stays bound on return.
  _width = width;
  _height = height;
  glGenFramebuffers(1, &_framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
  glGenRenderbuffers(1, &_colour);
  glBindRenderbuffer(GL_RENDERBUFFER, _colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colour);
  glGenRenderbuffers(1, &_depthStencil);
  glBindRenderbuffer(GL_RENDERBUFFER, _depthStencil);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    why = "the driver refuses an off-screen picture of " + std::to_string(width) + "x" + std::to_string(height);
    return false;
  }
  return true;
}

void Offscreen::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer); }

bool Offscreen::WritePng(const std::string& path, std::string& why) const {
  // Widening before multiplying avoids int overflow: 30000 x 30000 x 4 is 3.6 billion bytes.
  std::vector<unsigned char> pixels(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL's rows run bottom to top, a picture file's top to bottom.
  const size_t row = static_cast<size_t>(_width) * 4;
  // With 3 rows of 2 pixels a row is 8 bytes, and y = 0 copies from byte 16, the last row read.
  std::vector<unsigned char> flipped(pixels.size());
  for (int y = 0; y < _height; ++y)
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(_height - 1 - y) * row), row,
                flipped.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row));
  // Opaque: what the window would show, whatever alpha the blending left.
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  std::string png;
  // Captures nothing, so it converts to the plain function pointer stb expects; the string arrives
  // through `to`.
  const auto append = [](void* to, void* bytes, int size) {
    static_cast<std::string*>(to)->append(static_cast<const char*>(bytes), static_cast<size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, _width, _height, 4, flipped.data(), static_cast<int>(row))) {
    why = "cannot encode the picture";
    return false;
  }
  // An empty result means success. Encoding in memory first means a failed encode never touches
  // the file.
  if (std::string failure = engine::WriteFileReplacing(path, png); !failure.empty()) {
    why = "cannot write " + path + ": " + failure;
    return false;
  }
  return true;
}

}  // namespace app::desktop
