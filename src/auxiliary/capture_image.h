#pragma once
// CaptureImage: takes a picture through a camera each time it is enabled and
// shows it in a raw image (a portrait of the shark on the results panel).

#include <memory>

#include "platform/component.h"
#include "platform/ref.h"

namespace engine {
class Camera;
class RawImage;
class RenderTexture;
}  // namespace engine

namespace game {

class CaptureImage : public engine::Behaviour {
 public:
  engine::Ref<engine::Camera> camera;                    // renders the picture into its target texture
  engine::Ref<engine::RawImage> rawImage;                // where the picture is shown
  std::shared_ptr<engine::RenderTexture> renderTexture;  // gives the picture's width and height

  const char* TypeName() const override { return "CaptureImage"; }
  void OnEnable() override;

 private:
  void Capture();
};

}  // namespace game
