// The canvas and its widgets that scene files name, with their designer fields.

#include "platform/rendering/material.h"
#include "platform/rendering/texture.h"
#include "platform/serialization/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace engine {
namespace {

// Limits of the sizes that files set, far past any level's needs.
constexpr double kMaxScreenSide = 16384;  // pixels of a reference resolution
constexpr double kMaxFontSize = 1000;     // points

// These objects register themselves in their constructors during static initialisation. Within one
// file that runs top to bottom, so an enum's names are registered before the component that has a
// field of it. The numbers need not follow list order: here 1 has no name.
const EnumRegistration<Canvas::RenderMode> kRegisterRenderMode("Canvas.RenderMode",
                                                               {{"ScreenSpaceOverlay", 0}, {"WorldSpace", 2}});
const EnumRegistration<Canvas::ScaleMode> kRegisterScaleMode("Canvas.ScaleMode",
                                                             {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});

// The visitor takes the component by non-const reference and captures nothing, so one function can
// serve for reading the fields as well as for filling them. The string is the name under which a
// field is known, separate from the C++ member beside it.
const ComponentRegistration<Canvas> kRegisterCanvas("Canvas", [](FieldVisitor& v, Canvas& c) {
  v.Field("renderMode", c.renderMode);
  v.Field("uiScaleMode", c.uiScaleMode);
  v.Field("constantScaleFactor", c.constantScaleFactor);
  v.Field("referenceResolution", c.referenceResolution, Range{0, kMaxScreenSide});
  v.Field("matchWidthOrHeight", c.matchWidthOrHeight);
  v.Field("sortingOrder", c.sortingOrder);
});

const ComponentRegistration<CanvasGroup> kRegisterCanvasGroup("CanvasGroup", [](FieldVisitor& v, CanvasGroup& g) {
  // Alpha is not bound directly like the fields below: a new value goes through SetAlpha, just as
  // when code sets it. Both lambdas refer to the visited group, so they must not be used after it
  // is gone.
  v.Property<float>(
      "alpha", [&] { return g.alpha(); }, [&](float a) { g.SetAlpha(a); });
  v.Field("interactable", g.interactable);
  v.Field("blocksRaycasts", g.blocksRaycasts);
  v.Field("ignoreParentGroups", g.ignoreParentGroups);
});

const ComponentRegistration<RectTransform> kRegisterRectTransform("RectTransform", [](FieldVisitor& v,
                                                                                      RectTransform& r) {
  v.Field("anchorMin", r.anchorMin);
  v.Field("anchorMax", r.anchorMax);
  v.Field("pivot", r.pivot);
  v.Field("sizeDelta", r.sizeDelta);
  // Visited after the anchors, pivot and size, and written through its setter instead of straight
  // into a member.
  v.Property<Vector2>(
      "anchoredPosition", [&] { return r.anchoredPosition(); }, [&](const Vector2& p) { r.SetAnchoredPosition(p); });
});

// The fields shared by the drawn widgets. Image, Text and RawImage call this first and then add
// their own, so a field added here reaches all of them and the plain Graphic below, which
// registers this function as its whole visitor.
void VisitGraphic(FieldVisitor& v, Graphic& g) {
  v.Property<Color>(
      "color", [&] { return g.color(); }, [&](const Color& c) { g.SetColor(c); });
  v.Field("raycastTarget", g.raycastTarget);
}

const ComponentRegistration<Graphic> kRegisterGraphic("Graphic", VisitGraphic);

const EnumRegistration<Image::Type> kRegisterImageType("Image.Type",
                                                       {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}});
const ComponentRegistration<Image> kRegisterImage("Image", [](FieldVisitor& v, Image& i) {
  VisitGraphic(v, i);
  v.Field("sprite", i.sprite);
  v.Field("type", i.type);
  v.Field("preserveAspect", i.preserveAspect);
  v.Property<float>(
      "fillAmount", [&] { return i.fillAmount(); }, [&](float f) { i.SetFillAmount(f); });
});

const EnumRegistration<Text::Alignment> kRegisterAlignment("Text.Alignment",
                                                           {{"Left", 0}, {"Center", 1}, {"Right", 2}});
const ComponentRegistration<Text> kRegisterText("Text", [](FieldVisitor& v, Text& t) {
  // The base class fields do not come along by themselves: without this call a text's color and
  // raycastTarget would not be visited.
  VisitGraphic(v, t);
  // The getter lambda returns by value, so the visitor works on a copy and a change reaches the
  // component only through SetText.
  v.Property<std::string>(
      "text", [&] { return t.text(); }, [&](const std::string& s) { t.SetText(s); });
  v.Field("fontSize", t.fontSize, Range{0, kMaxFontSize});
  v.Field("alignment", t.alignment);
  v.Field("fontSharedMaterial", t.fontSharedMaterial);
});

const ComponentRegistration<RawImage> kRegisterRawImage("RawImage", [](FieldVisitor& v, RawImage& r) {
  VisitGraphic(v, r);
  v.Field("texture", r.texture);
  v.Field("uvRect", r.uvRect);
});

const ComponentRegistration<Button> kRegisterButton("Button", [](FieldVisitor& v, Button& b) {
  v.Field("interactable", b.interactable);
  // Only the list of bindings inside onClick is visited, not the event object itself; the members
  // of EventTrigger below are passed whole.
  v.Field("onClick", b.onClick.bindings);
});

const ComponentRegistration<EventTrigger> kRegisterEventTrigger("EventTrigger", [](FieldVisitor& v, EventTrigger& t) {
  v.Field("onPointerDown", t.onPointerDown);
  v.Field("onPointerUp", t.onPointerUp);
  v.Field("onPointerClick", t.onPointerClick);
});

}  // namespace
}  // namespace engine
