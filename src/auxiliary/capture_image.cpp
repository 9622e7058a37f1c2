/*
 * Waits for the end of the frame in which it is enabled, renders the camera once more and copies
 * the result into a new texture for the raw image. Three objects work together: the camera's
 * target texture supplies the pixels, renderTexture supplies the size, and the raw image receives
 * the copy. The active render texture is global state, so it is swapped for the copy and put back
 * afterwards.
 */
#include "auxiliary/capture_image.h"

#include "platform/camera/camera.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/rendering/texture.h"
#include "platform/serialization/registry.h"
#include "platform/ui/raw_image.h"

namespace game {

void CaptureImage::OnEnable() {
  // The frame must be finished first, or the picture would miss what it drew.
  StartRoutineEndOfFrame([this] { Capture(); });
}

void CaptureImage::Capture() {
  engine::Camera* cam = camera.get();
  engine::RawImage* image = rawImage.get();
  // All three are needed; the message names the first one missing, in the order camera, rawImage,
  // renderTexture.
  if (!cam || !image || !renderTexture) {
    engine::Debug::LogError(std::string("CaptureImage: ") + gameObject().name() + " has no " +
                                (!cam     ? "camera"
                                 : !image ? "rawImage"
                                          : "renderTexture") +
                                " to take a picture with",
                            this);
    return;
  }
  // Remembered so that whatever was being drawn to before is active again after the copy.
  const std::shared_ptr<engine::RenderTexture> previous = engine::RenderTexture::active();
  engine::RenderTexture::SetActive(cam->targetTexture);
  cam->Render();
  const int width = renderTexture->width();
  const int height = renderTexture->height();
  auto picture = std::make_shared<engine::Texture2D>(width, height);
  // Must come before the previous texture is restored, since the pixels are read from the active
  // one.
  picture->ReadPixels(engine::Rect{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)}, 0, 0);
  picture->Apply();
  engine::RenderTexture::SetActive(previous);
  // The image holds the only reference, so the picture of the last enable goes with it.
  image->texture = picture;
}

namespace {
const engine::ComponentRegistration<CaptureImage> kRegisterCaptureImage("CaptureImage",
                                                                        [](engine::FieldVisitor& v, CaptureImage& c) {
                                                                          v.Field("camera", c.camera);
                                                                          v.Field("rawImage", c.rawImage);
                                                                          v.Field("renderTexture", c.renderTexture);
                                                                        });
}  // namespace

}  // namespace game
