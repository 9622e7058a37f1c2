/*
 * Checks the tween shortcuts for colours, alpha, anchored positions and material values, using
 * small fakes that offer the members those shortcuts need. A tween reads its start through a
 * getter and writes its progress back through a setter, so the fakes just store values. Components
 * are passed by reference and end their tween when destroyed; materials are passed as shared
 * pointers, which the tween must not keep alive. The static_asserts tie the fakes to the real
 * types.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine_fixture.h"
#include "platform/game_object.h"
#include "platform/rendering/material.h"
#include "platform/rendering/sprite_renderer.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

using engine::Color;
using engine::Ease;
using engine::GameObject;
using engine::Tween;
using engine::Tweens;
using engine::Vector2;
using engine::Vector3;

// Stand-ins with the members of the UI and rendering types the shortcuts serve.
class FakeImage : public engine::Behaviour {
 public:
  Color color() const { return _color; }
  void SetColor(const Color& c) { _color = c; }

 private:
  // Opaque white is the start the colour test counts on: halfway to red leaves green and blue at
  // 0.5.
  Color _color{1, 1, 1, 1};
};
class FakeCanvasGroup : public engine::Behaviour {
 public:
  float alpha() const { return _alpha; }
  void SetAlpha(float a) { _alpha = a; }

 private:
  float _alpha = 1.0f;
};
class FakeRect : public engine::Component {
 public:
  Vector2 anchoredPosition() const { return _position; }
  void SetAnchoredPosition(const Vector2& p) { _position = p; }

 private:
  Vector2 _position{0, 0};
};
// Materials are shared assets, not engine objects.
class FakeMaterial {
 public:
  Color GetColor(const std::string& name) const {
    auto it = _colors.find(name);
    // A name that was not set reads as a default colour and adds no entry, as operator[] would.
    return it == _colors.end() ? Color{} : it->second;
  }
  void SetColor(const std::string& name, const Color& c) { _colors[name] = c; }
  // The unnamed pair works on the _Color entry, so a tween made without a name changes that one.
  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& c) { SetColor("_Color", c); }
  float GetFloat(const std::string& name) const {
    auto it = _floats.find(name);
    return it == _floats.end() ? 0.0f : it->second;
  }
  void SetFloat(const std::string& name, float f) { _floats[name] = f; }

 private:
  std::map<std::string, Color> _colors;
  std::map<std::string, float> _floats;
};

// The real widgets and materials fit the shortcuts.
static_assert(engine::HasColor<engine::Image> && engine::HasColor<engine::Text>);
// These hold at compile time: a real type that loses a needed member breaks the build, which the
// fakes alone would not show.
static_assert(engine::HasColor<engine::SpriteRenderer>);
static_assert(engine::HasAlpha<engine::CanvasGroup>);
static_assert(engine::HasAnchoredPosition<engine::RectTransform>);
static_assert(engine::HasNamedColors<engine::Material> && engine::HasNamedFloats<engine::Material>);
static_assert(engine::HasColor<engine::Material>);

void ExpectColor(const Color& actual, const Color& expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-4f);
  EXPECT_NEAR(actual.g, expected.g, 1e-4f);
  EXPECT_NEAR(actual.b, expected.b, 1e-4f);
  EXPECT_NEAR(actual.a, expected.a, 1e-4f);
}

class TweenPropertyTest : public testing_support::EngineTest {};

TEST_F(TweenPropertyTest, ColourAndAlphaOfImagesGroupsAndMaterials) {
  GameObject* go = GameObject::Create("Hud");
  auto* image = go->AddComponent<FakeImage>();
  auto* text = go->AddComponent<FakeImage>();
  auto* group = go->AddComponent<FakeCanvasGroup>();
  auto material = std::make_shared<FakeMaterial>();
  text->SetColor({0.2f, 0.4f, 0.6f, 1.0f});
  material->SetColor("_OutlineColor", {0, 0, 1, 1});
  material->SetColor("_Color", {0, 0, 0, 0});

  Tweens::ToColor(*image, Color{1, 0, 0, 1}, 1.0f).SetEase(Ease::Linear);
  Tweens::Fade(*text, 0.0f, 1.0f).SetEase(Ease::Linear);
  Tweens::Fade(*group, 0.0f, 1.0f).SetEase(Ease::Linear);
  material->SetFloat("_OutlineWidth", 0.75f);
  Tweens::ToColor(material, "_OutlineColor", Color{1, 0, 1, 1}, 1.0f).SetEase(Ease::Linear);
  Tweens::Fade(material, 1.0f, 1.0f).SetEase(Ease::Linear);
  Tweens::ToFloat(material, "_OutlineWidth", 0.0f, 1.0f).SetEase(Ease::Linear);
  Step(30);
  ExpectColor(image->color(), {1, 0.5f, 0.5f, 1});
  ExpectColor(text->color(), {0.2f, 0.4f, 0.6f, 0.5f});  // fading keeps the tint
  EXPECT_NEAR(group->alpha(), 0.5f, 1e-4f);
  ExpectColor(material->GetColor("_OutlineColor"), {0.5f, 0, 1, 1});
  ExpectColor(material->GetColor("_Color"), {0, 0, 0, 0.5f});
  EXPECT_NEAR(material->GetFloat("_OutlineWidth"), 0.375f, 1e-4f);
  Step(30);
  // At the end the target value itself must be written, so plain equality is asked for instead of
  // a tolerance.
  EXPECT_EQ(image->color(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(group->alpha(), 0.0f);
}

TEST_F(TweenPropertyTest, AnchoredPositionAndItsYAlone) {
  GameObject* go = GameObject::Create("Row");
  auto* row = go->AddComponent<FakeRect>();
  auto* other = go->AddComponent<FakeRect>();
  row->SetAnchoredPosition({10, 100});
  // The y goes from 100 to 200 in 30 frames. Both rects sit on one object, so a tween has to
  // follow the component it was given.
  Tweens::AnchorPosY(*row, 200.0f, 0.5f).SetEase(Ease::Linear);
  Tweens::AnchorPos(*other, {50, -50}, 0.5f).SetEase(Ease::Linear);
  Step(15);
  // y is passed back as the tween left it. For x to stay at 30, the tween has to take the current
  // x when it writes, rather than the 10 it began with.
  row->SetAnchoredPosition({30, row->anchoredPosition().y});  // x belongs to someone else
  Step(15);
  EXPECT_EQ(row->anchoredPosition(), Vector2(30, 200));
  EXPECT_EQ(other->anchoredPosition(), Vector2(50, -50));
}

TEST_F(TweenPropertyTest, VectorsThroughGettersAndSetters) {
  Vector3 followOffset{0, 8.5f, -10};
  Color tint{0, 0, 0, 1};
  Tweens::To([&] { return followOffset; }, [&](const Vector3& v) { followOffset = v; }, Vector3{0, 10.5f, -12}, 0.5f)
      .SetEase(Ease::Linear);
  Tweens::To([&] { return tint; }, [&](const Color& c) { tint = c; }, Color{1, 1, 1, 1}, 0.5f).SetEase(Ease::Linear);
  Step(15);
  // Halfway, 8.5 to 10.5 gives 9.5, and -10 to -12 gives -11.
  EXPECT_NEAR(followOffset.y, 9.5f, 1e-4f);
  EXPECT_NEAR(followOffset.z, -11.0f, 1e-4f);
  ExpectColor(tint, {0.5f, 0.5f, 0.5f, 1});
}

TEST_F(TweenPropertyTest, AMaterialLetGoOfEndsItsTweenSilently) {
  auto material = std::make_shared<FakeMaterial>();
  // A weak pointer watches the material without owning it, so expired() proves that the tween
  // holds no owning pointer either.
  std::weak_ptr<FakeMaterial> watch = material;
  Tween fade = Tweens::Fade(material, "_OutlineColor", 1.0f, 1.0f);
  Step(10);
  material.reset();  // the last owner goes; the tween must not keep it alive
  EXPECT_TRUE(watch.expired());
  Step(60);
  EXPECT_FALSE(fade.IsActive());
  // A null material gives an inactive tween and a log line.
  EXPECT_FALSE(Tweens::Fade(std::shared_ptr<FakeMaterial>(), 0.0f, 1.0f).IsActive());
  EXPECT_TRUE(log.Contains("no material to tween"));
}

TEST_F(TweenPropertyTest, ADestroyedComponentEndsItsTweenSilently) {
  GameObject* go = GameObject::Create("Popup");
  auto* group = go->AddComponent<FakeCanvasGroup>();
  int completions = 0;
  // 70 frames outlast the 1 s fade, so being inactive proves little by itself; the count tells an
  // early silent end from a normal finish.
  Tween fade = Tweens::Fade(*group, 0.0f, 1.0f).OnComplete([&] { ++completions; });
  Step(10);
  engine::Object::Destroy(group);
  Step(60);
  EXPECT_FALSE(fade.IsActive());
  EXPECT_EQ(completions, 0);
}

}  // namespace
