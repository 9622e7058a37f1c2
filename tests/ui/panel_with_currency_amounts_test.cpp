/*
 * Tests how a panel animates a currency amount, either in place or with icons that fly to the
 * holder first. The fixture wires one Money holder to a panel with default settings; a test sets
 * the shown text, makes a request and runs time on, while a recording callback notes each
 * completion. The holder's animating flag ties the requests together: it is set when one is
 * accepted, makes further ones be dropped and is cleared at the end. The last test leaves the
 * panel aside and checks the settings asset on disk.
 */
#include "ui/panel_with_currency_amounts.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/game_object.h"
#include "platform/serialization/asset_cache.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

using game::CurrencyAmountHolder;
using game::CurrencyAmountHolderID;
using game::CurrencyAnimationType;
using game::PanelWithCurrencyAmounts;

// One completion as the callback reported it, with the test's own clock at that moment.
struct Done {
  CurrencyAmountHolderID id = CurrencyAmountHolderID::Coin;
  bool flying = false;
  float at = 0.0f;
};

class CurrencyPanelTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::GameObject* panelObject = engine::GameObject::Create("Hud");
    // Inactive until the holder, its text, image and icon template are all connected, so that the
    // panel does not wake up half wired.
    panelObject->SetActive(false);
    panel = panelObject->AddComponent<PanelWithCurrencyAmounts>();
    panel->panelSettings = std::make_shared<game::PanelWithCurrencyAmountsSettings>();
    engine::GameObject* holderObject = engine::GameObject::Create("MoneyHolder", &panelObject->transform());
    text = engine::GameObject::Create("Amount", &holderObject->transform())->AddComponent<engine::Text>();
    text->SetColor(engine::Color{1, 1, 1, 1});
    image = engine::GameObject::Create("Image", &holderObject->transform())->AddComponent<engine::Image>();
    image->transform().SetPosition(engine::Vector3(0.5f, 0.0f, 0.0f));
    holder = holderObject->AddComponent<CurrencyAmountHolder>();
    holder->holderID = CurrencyAmountHolderID::Money;
    holder->currencyAmountText = text;
    holder->currencyImage = image;
    engine::GameObject* iconTemplate = engine::GameObject::Create("Icon");
    iconTemplate->SetActive(false);
    holder->currencyIconTemplate = engine::Prefab::FromObject(*iconTemplate);
    panel->currencyAmountHolders = {holder};
    start = engine::GameObject::Create("Start", &panelObject->transform())->AddComponent<engine::RectTransform>();
    panelObject->SetActive(true);
    // Short hops, so that a speed-based flight lands within a few seconds.
    panel->panelSettings->randomPositionRadius = 0.5f;
  }
  // The callback holds a pointer to the fixture, so it is valid only while the test lives. It runs
  // inside Step, before elapsed is advanced, so a recorded time can be one step early.
  game::CurrencyAnimationCompleted Record() {
    return [this](CurrencyAmountHolderID id, bool flying) { done.push_back({id, flying, elapsed}); };
  }
  // Runs at least the given time, rounded up to whole steps. The clock in elapsed goes on across
  // calls, so recorded times count from the start of the test.
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kStep) {
      Step();
      elapsed += kStep;
    }
  }

  PanelWithCurrencyAmounts* panel = nullptr;
  CurrencyAmountHolder* holder = nullptr;
  engine::Text* text = nullptr;
  engine::Image* image = nullptr;
  engine::RectTransform* start = nullptr;
  std::vector<Done> done;
  float elapsed = 0.0f;
};

TEST_F(CurrencyPanelTest, NormalDropTintsRedShowsNewAmountThenSettles) {
  text->SetText("100");
  panel->AnimateCurrencyAmountText(CurrencyAmountHolderID::Money, CurrencyAnimationType::Normal, 80, Record());
  EXPECT_TRUE(holder->IsAnimating());
  // Looks at the middle of the 0.7 s animation, where the text is largest and already shows the
  // new amount. Red marks a decrease, here from 100 to 80; scale and colour must both be back to
  // normal at the end.
  Run(0.35f);
  EXPECT_EQ(text->text(), "80");
  EXPECT_NEAR(text->transform().localScale().x, 1.1f, 1e-3f);
  EXPECT_EQ(text->color(), (engine::Color{1, 0, 0, 1}));
  Run(0.5f);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_FALSE(done[0].flying);
  EXPECT_NEAR(done[0].at, 0.7f, 0.05f);
  EXPECT_FALSE(holder->IsAnimating());
  EXPECT_NEAR(text->transform().localScale().x, 1.0f, 1e-3f);
  EXPECT_EQ(text->color(), (engine::Color{1, 1, 1, 1}));
}

TEST_F(CurrencyPanelTest, CounterCountsTruncatedValuesAndEndsExactly) {
  struct Case {
    const char* name;
    const char* shown;
    int32_t target;
  };
  // 2147483647 has no exact float and rounds up to 2147483648, which no longer fits 32 bits, so
  // the last value has to come from the integer target. From 5 down to the lowest value the
  // difference is -2147483653, too large for int32_t as well.
  const Case cases[] = {{"small", "0", 7},
                        {"too large for a float", "0", std::numeric_limits<int32_t>::max()},
                        {"down to the lowest", "5", std::numeric_limits<int32_t>::min()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    text->SetText(c.shown);
    done.clear();
    panel->AnimateCurrencyAmountText(CurrencyAmountHolderID::Money, CurrencyAnimationType::Counter, c.target, Record());
    // A count towards two billion would change the text at once, so the unchanged text shows that
    // counting has not begun after 0.25 s.
    Run(0.25f);
    EXPECT_EQ(text->text(), c.shown);
    Run(1.5f);
    EXPECT_EQ(text->text(), std::to_string(c.target));
    EXPECT_EQ(done.size(), 1u);
    EXPECT_FALSE(holder->IsAnimating());
  }
}

// Three requests are dropped for three reasons: 50 is already shown, the panel has no Coin holder,
// and the holder is still busy with 60 when 70 is asked for. Dropped requests do not call back
// either, so only one completion is recorded.
TEST_F(CurrencyPanelTest, RequestsThatChangeNothingAreDropped) {
  text->SetText("50");
  panel->AnimateCurrencyAmountText(CurrencyAmountHolderID::Money, CurrencyAnimationType::Normal, 50, Record());
  EXPECT_FALSE(holder->IsAnimating());
  panel->AnimateCurrencyAmountText(CurrencyAmountHolderID::Coin, CurrencyAnimationType::Normal, 10, Record());
  panel->AnimateCurrencyAmountText(CurrencyAmountHolderID::Money, CurrencyAnimationType::Normal, 60, Record());
  panel->AnimateCurrencyAmountText(CurrencyAmountHolderID::Money, CurrencyAnimationType::Normal, 70, Record());
  Run(1.0f);
  EXPECT_EQ(text->text(), "60");
  EXPECT_EQ(done.size(), 1u);
}

TEST_F(CurrencyPanelTest, TextThatIsNotANumberReadsAsZeroWithALogLine) {
  text->SetText("12abc");
  EXPECT_EQ(holder->ShownAmount(), 0);
  EXPECT_TRUE(log.Contains("\"12abc\""));
  // All digits, but above the 32-bit maximum of 2147483647, so it reads as 0 like the text with
  // letters.
  text->SetText("99999999999");
  EXPECT_EQ(holder->ShownAmount(), 0);
}

// Three icons must give one completion and one log line, not one per icon, and the callback is
// told that the amount came by flight.
TEST_F(CurrencyPanelTest, CounterFlightCountsOnFirstArrivalAndReportsOnLast) {
  text->SetText("300");
  panel->CreateFlyingCurrencies(CurrencyAmountHolderID::Money, CurrencyAnimationType::Counter, 3, 420, start, Record());
  EXPECT_TRUE(holder->IsAnimating());
  Run(8.0f);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_TRUE(done[0].flying);
  EXPECT_EQ(done[0].id, CurrencyAmountHolderID::Money);
  EXPECT_EQ(log.Count("Fly Completed!"), 1);
  EXPECT_EQ(text->text(), "420");
  EXPECT_FALSE(holder->IsAnimating());
}

TEST_F(CurrencyPanelTest, EmptyFlightClearsEarlierIconsAndLeavesHolderFree) {
  panel->CreateFlyingCurrencies(CurrencyAmountHolderID::Money, CurrencyAnimationType::Counter, 2, 20, start, Record());
  Step();
  // Frees the holder by hand, so that the next request is not dropped as busy and reaches the code
  // that handles zero icons.
  holder->SetIsAnimating(false);
  panel->CreateFlyingCurrencies(CurrencyAmountHolderID::Money, CurrencyAnimationType::Counter, 0, 20, start, Record());
  EXPECT_FALSE(holder->IsAnimating());
  Run(8.0f);
  // The first flight had two icons and a callback of its own; neither may finish once the empty
  // request has cleared them.
  EXPECT_TRUE(done.empty());
  EXPECT_EQ(log.Count("Fly Completed!"), 0);
}

TEST_F(CurrencyPanelTest, FlightWhoseHolderIsDestroyedEndsQuietly) {
  panel->CreateFlyingCurrencies(CurrencyAmountHolderID::Money, CurrencyAnimationType::Normal, 3, 20, start, Record());
  // Stops while the icons are still on their way, so they lose their goal in mid-flight.
  Run(0.3f);
  engine::Object::Destroy(&holder->gameObject());
  Run(8.0f);
  EXPECT_TRUE(done.empty());
}

TEST_F(CurrencyPanelTest, TestHookLogsTheHolderAndKind) {
  // The id's name and the flag are joined without a separator, hence "MoneyTrue".
  panel->AnimationCompleted_Test(CurrencyAmountHolderID::Money, true);
  EXPECT_TRUE(log.Contains("Currency Holder Animation Completed => MoneyTrue"));
}

}  // namespace

namespace {

// Pins the values stored in the asset, so a deliberate change to the file needs a change here. The
// other tests use default settings and would not notice one.
TEST_F(CurrencyPanelTest, SettingsAssetHoldsTheDesignersValues) {
  std::string error;
  // The cast does no check at run time; it is valid because the asset is requested with the typeid
  // of the same type. The two must be changed together.
  auto loaded =
      std::static_pointer_cast<game::PanelWithCurrencyAmountsSettings>(engine::scene_files::Assets().LoadAsset(
          "data/currency_animation_settings.json", typeid(game::PanelWithCurrencyAmountsSettings), error));
  ASSERT_TRUE(loaded) << error;
  EXPECT_FLOAT_EQ(loaded->countDuration, 1.0f);
  EXPECT_EQ(loaded->textDecreaseColor, (engine::Color{1, 0, 0, 1}));
  EXPECT_FLOAT_EQ(loaded->randomPositionMoveDelayRange.y, 0.15f);
  EXPECT_EQ(loaded->movingEase, engine::Ease::InOutSine);
  EXPECT_EQ(loaded->flyingCurrencyAmountToBeCreated, 15);
}

}  // namespace
