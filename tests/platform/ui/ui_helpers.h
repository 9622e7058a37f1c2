/*
 * Each builder creates an object, adds the components it needs and returns it ready to be measured
 * or touched; MakeImage puts an image on top of what MakeWidget builds.
 */
#pragma once
// Small builders for widget trees in tests.

#include "platform/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace testing_support {

// A screen-space canvas at one canvas unit per pixel.
inline engine::GameObject* MakeCanvas(const std::string& name = "Canvas") {
  engine::GameObject* go = engine::GameObject::Create(name);
  go->AddComponent<engine::RectTransform>();
  auto* canvas = go->AddComponent<engine::Canvas>();
  canvas->uiScaleMode = engine::Canvas::ScaleMode::ConstantPixelSize;
  return go;
}

// Tests fill this by position, so the order of the fields matters. Left alone, it describes a 100
// by 100 widget centred in its parent.
struct WidgetLayout {
  engine::Vector2 anchorMin{0.5f, 0.5f};
  engine::Vector2 anchorMax{0.5f, 0.5f};
  engine::Vector2 pivot{0.5f, 0.5f};
  engine::Vector2 sizeDelta{100.0f, 100.0f};
  engine::Vector2 anchoredPosition{0.0f, 0.0f};
};

inline engine::RectTransform* MakeWidget(const std::string& name, engine::GameObject* parent, const WidgetLayout& s) {
  engine::GameObject* go = engine::GameObject::Create(name, &parent->transform());
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->anchorMin = s.anchorMin;
  rt->anchorMax = s.anchorMax;
  rt->pivot = s.pivot;
  rt->sizeDelta = s.sizeDelta;
  // Comes last, since the position is measured from the anchors and pivot set above.
  rt->SetAnchoredPosition(s.anchoredPosition);
  return rt;
}

inline engine::Image* MakeImage(const std::string& name, engine::GameObject* parent, const WidgetLayout& s) {
  return MakeWidget(name, parent, s)->gameObject().AddComponent<engine::Image>();
}

}  // namespace testing_support
