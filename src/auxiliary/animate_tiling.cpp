/*
 * Fetches the renderer's material once at start, then shifts its main texture offset a little
 * every frame. The shift is scaled by frame time, so the scroll speed does not depend on the frame
 * rate.
 */
#include "auxiliary/animate_tiling.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/rendering/material.h"
#include "platform/rendering/renderer.h"
#include "platform/serialization/registry.h"
#include "platform/time.h"

namespace game {

void AnimateTiling::Start() {
  engine::Renderer* renderer = GetComponent<engine::Renderer>();
  if (!renderer) {
    engine::Debug::LogError("AnimateTiling: " + gameObject().name() + " has no renderer whose texture could scroll",
                            this);
    return;
  }
  // Its own copy: a shared material would scroll every object that uses it.
  mat = renderer->material();
}

void AnimateTiling::Update() {
  // Stays null when Start found no renderer, so the error is logged once and not every frame.
  if (!mat) return;
  engine::Vector2 offset = mat->mainTextureOffset();
  // At speed 0.5 a frame of 0.02 s lowers y by 0.01.
  offset.y -= engine::Time::deltaTime() * speed;
  mat->SetMainTextureOffset(offset);
}

namespace {
const engine::ComponentRegistration<AnimateTiling> kRegisterAnimateTiling("AnimateTiling", [](engine::FieldVisitor& v,
                                                                                              AnimateTiling& c) {
  v.Field("speed", c.speed);
});
}  // namespace

}  // namespace game
