/*
 * Exercises haptics, an on-screen joystick and a fluid emitter, each through its public state.
 * Haptics are read back from the list of played effects in the headless backend, the joystick is
 * fed touches that take effect on the next step, and the emitter is judged by its splat count
 * after a number of frames. The joystick steps build on each other, so their order matters.
 */
#include <gtest/gtest.h>

#include <limits>

#include "../ui/ui_helpers.h"
#include "engine_fixture.h"
#include "platform/packages/fluid_emitter.h"
#include "platform/packages/haptics.h"
#include "platform/packages/joystick.h"
#include "platform/ui/image.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class PackagesTest : public EngineTest {};

TEST_F(PackagesTest, HapticsPlayOnlyWhileSwitchedOn) {
  // The cast to a reference throws if another backend is installed, so the test cannot go on
  // without the list it reads.
  auto& haptics = dynamic_cast<HeadlessHaptics&>(Haptics::backend());
  Haptics::PlayPreset(HapticTypes::Success);
  EXPECT_TRUE(haptics.played().empty()) << "haptics start off";
  Haptics::SetHapticsActive(true);
  Haptics::PlayPreset(HapticTypes::HeavyImpact);
  Haptics::PlayPreset(HapticTypes::None);
  Haptics::PlayTransient(2.0f, 0.5f);
  // Only the heavy impact and the transient are listed: None adds nothing, and the preset asked
  // for while haptics were off is not played late.
  ASSERT_EQ(2u, haptics.played().size());
  EXPECT_EQ(HapticTypes::HeavyImpact, haptics.played()[0].type);
  EXPECT_TRUE(haptics.played()[1].transient);
  EXPECT_EQ(1.0f, haptics.played()[1].intensity) << "intensity is clamped to 0..1";
  Haptics::SetHapticsActive(false);
  Haptics::PlayTransient(0.5f, 0.5f);
  EXPECT_EQ(2u, haptics.played().size());
}

TEST_F(PackagesTest, JoystickFollowsTheFingerThatPressedIt) {
  engine().screen().SetSize(1000, 2000);
  GameObject* canvas = testing_support::MakeCanvas();
  // A 200-pixel stick centred at (200, 300).
  Image* base = testing_support::MakeImage("stick", canvas, {{0, 0}, {0, 0}, {.5f, .5f}, {200, 200}, {200, 300}});
  auto* stick = base->gameObject().AddComponent<Joystick>();
  RectTransform* knob = testing_support::MakeWidget("knob", &base->gameObject(), {});
  stick->handle = knob;

  // The finger is (60, 80) from the centre; divided by the half size of 100 that is (0.6, 0.8),
  // exactly on the rim.
  engine().input().SetTouches({Touch{0, {260, 380}, Vector2(0.0f), TouchPhase::Began}});
  Step();
  EXPECT_NEAR(0.6f, stick->Horizontal(), 1e-5f);
  EXPECT_NEAR(0.8f, stick->Vertical(), 1e-5f);
  EXPECT_NEAR(60.0f, knob->anchoredPosition().x, 1e-3f);

  // The same finger, now 300 pixels to the right and outside the stick's rectangle, still steers
  // it; 3.0 is cut to 1.
  engine().input().SetTouches({Touch{0, {500, 300}, {240, -80}, TouchPhase::Moved}});
  Step();
  EXPECT_NEAR(1.0f, glm::length(stick->Direction()), 1e-5f) << "a finger past the rim reads as full tilt";
  EXPECT_NEAR(1.0f, stick->Horizontal(), 1e-5f);

  engine().input().SetTouches({Touch{0, {500, 300}, Vector2(0.0f), TouchPhase::Ended}});
  Step();
  EXPECT_EQ(Vector2(0.0f), stick->Direction());

  engine().input().SetTouches({Touch{1, {900, 1900}, Vector2(0.0f), TouchPhase::Began}});
  Step();
  EXPECT_EQ(Vector2(0.0f), stick->Direction()) << "a finger elsewhere leaves the stick alone";

  // Pushes the knob off centre first, so that switching off has something to reset. The checks
  // after it run without a step, so the reset has to happen at once.
  engine().input().SetTouches({Touch{2, {260, 380}, Vector2(0.0f), TouchPhase::Began}});
  Step();
  ASSERT_NEAR(60.0f, knob->anchoredPosition().x, 1e-3f);
  stick->SetEnabled(false);
  EXPECT_EQ(Vector2(0.0f), stick->Direction());
  EXPECT_EQ(Vector2(0.0f), knob->anchoredPosition()) << "a switched-off stick draws its knob centred";
  engine().input().SetTouches({});
  Step();
  stick->SetEnabled(true);

  stick->deadZone = 0.2f;
  // The length is about 0.14, below the dead zone of 0.2, so the input reads as zero.
  stick->SetInput({0.1f, 0.1f});
  EXPECT_EQ(Vector2(0.0f), stick->Direction());
  stick->axisOptions = Joystick::AxisOptions::Horizontal;
  // The vertical part has to be dropped before the length is limited: limiting (-3, 4) first would
  // give -0.6 instead of -1.
  stick->SetInput({-3.0f, 4.0f});
  EXPECT_EQ(Vector2(-1.0f, 0.0f), stick->Direction());
}

TEST_F(PackagesTest, FluidEmitterPoursOnlyWhileItsObjectIsActive) {
  GameObject* go = GameObject::Create("Blood");
  auto* emitter = go->AddComponent<FluidEmitter>();
  emitter->emissionRate = 60.0f;
  Step(30);
  EXPECT_TRUE(emitter->isEmitting());
  const int poured = emitter->emittedSplats();
  // Half a second at 60 splats per second gives 30, with one splat allowed for rounding.
  EXPECT_NEAR(30, poured, 1);
  go->SetActive(false);
  Step(30);
  EXPECT_FALSE(emitter->isEmitting());
  EXPECT_EQ(poured, emitter->emittedSplats());
  emitter->splatScale += Vector2(0.25f * 0.001f);
  // The default scale is 0.01, and 0.25 * 0.001 adds 0.00025.
  EXPECT_FLOAT_EQ(0.01025f, emitter->splatScale.x);

  // A torrent set in the scene file outgrows the count; it stays at its largest.
  go->SetActive(true);
  // At 60 frames per second this is over 16 billion splats a frame, past the int maximum of
  // 2147483647 in the first one; the second frame shows that the count does not wrap.
  emitter->emissionRate = 1e12f;
  Step(2);
  EXPECT_EQ(std::numeric_limits<int>::max(), emitter->emittedSplats());
}

}  // namespace
