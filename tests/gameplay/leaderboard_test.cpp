/*
 * Checks the in-game leaderboard, which binds rows to sharks and ranks them by points, and the end
 * standings, which turn a final rank into a position. The leaderboard tests create sharks, then a
 * board, send the StartGame event and step frames; the ranking stays empty until that event and is
 * then rebuilt once per interval, with rows sliding to their new places. Sharks may appear late or
 * leave while the board runs, and several tests follow a row through that. The last parts load
 * both components from scene text and check the names and colours of the rows.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/event_manager.h"
#include "core/game_events.h"
#include "engine_fixture.h"
#include "gameplay/end_standings.h"
#include "gameplay/evolution_controller.h"
#include "gameplay/get_eaten_controller.h"
#include "gameplay/leaderboard.h"
#include "platform/game_object.h"
#include "platform/rendering/material.h"
#include "platform/rendering/mesh_renderer.h"
#include "platform/rendering/shader.h"
#include "platform/serialization/scene_file.h"
#include "platform/time.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

using namespace game;
using engine::GameObject;

namespace {

class LeaderboardTest : public testing_support::EngineTest {
 protected:
  // A shark with `points`; the first one made without isAI is the player.
  EvolutionController* Shark(const std::string& name, float points, bool ai = true) {
    auto* shark = GameObject::Create(name)->AddComponent<EvolutionController>();
    shark->isAI = ai;
    // Written straight to the field, so the score changes without the growth and form changes that
    // IncreaseEatPoints brings.
    shark->_eatPointsGathered = points;
    return shark;
  }
  // A leaderboard of `rows` rows, made once the sharks are in the level.
  Leaderboard* Board(size_t rows, std::vector<float> ys = {300, 200, 100, 0}) {
    GameObject* hud = GameObject::Create("Hud");
    // The board binds its rows to sharks when it is activated, so the object stays inactive until
    // the rows and their y places are filled in.
    hud->SetActive(false);
    board = hud->AddComponent<Leaderboard>();
    board->textYPositions = std::move(ys);
    board->tweenEase = engine::Ease::Linear;
    for (size_t i = 0; i < rows; ++i) {
      GameObject* row = GameObject::Create("Row" + std::to_string(i), &hud->transform());
      row->AddComponent<engine::RectTransform>();
      LeaderboardTextInfo info;
      info.isPlayer = i == 0;
      info.text = row->AddComponent<engine::Text>();
      board->leaderboardTextInfos.push_back(info);
    }
    hud->SetActive(true);
    return board;
  }
  // Text and Y take a row index, which is fixed at creation, and not a rank; SortedRows translates
  // from rank to row.
  engine::Text& Text(size_t row) { return *board->leaderboardTextInfos[row].text.get(); }
  float Y(size_t row) { return Text(row).gameObject().GetComponent<engine::RectTransform>()->anchoredPosition().y; }
  void StartGame() { EventManager::Get<game::StartGame>().Execute(); }

  Leaderboard* board = nullptr;
};

// Each rank's row slides to that rank's y; equal points put the later row first.
TEST_F(LeaderboardTest, RanksTheRowsByPointsAndSlidesThemToTheirPlaces) {
  struct Case {
    const char* name;
    std::vector<float> points;  // row 0 the player's
    std::vector<int32_t> order;
    std::vector<std::string> texts;
  };
  // The order lists row numbers from first rank to last: with 30, 45 and 10 points, row 1 leads,
  // then row 0, then row 2. The last case checks that a fraction keeps its decimals and that a
  // seven-digit score is written out in full and not with an exponent.
  const Case cases[] = {
      {"PlayerSecond", {30, 45, 10}, {1, 0, 2}, {"30 Points", "45 Points", "10 Points"}},
      {"AllAtZero", {0, 0, 0, 0}, {3, 2, 1, 0}, {"0 Points", "0 Points", "0 Points", "0 Points"}},
      {"Fractions", {7.5f, 1234567.0f}, {1, 0}, {"7.5 Points", "1234567 Points"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts the engine afresh for each case; sharks left from the case before would otherwise be
    // bound to the new board's rows.
    engine::Engine::Shutdown();
    SetUp();
    Shark("Player", c.points[0], false);
    for (size_t i = 1; i < c.points.size(); ++i) Shark("AI" + std::to_string(i), c.points[i]);
    Board(c.points.size());
    StartGame();
    Step();
    EXPECT_EQ(board->SortedRows(), c.order);
    ASSERT_EQ(board->SortedTextInfo().size(), c.points.size());
    EXPECT_EQ(board->SortedTextInfo()[0].pointAmount, c.points[static_cast<size_t>(c.order[0])]);
    for (size_t row = 0; row < c.points.size(); ++row) EXPECT_EQ(Text(row).text(), c.texts[row]) << row;
    // 31 frames of 1/60 s are about 0.52 s, just over the slide and still short of the next
    // refresh.
    Step(31);  // past the half-second slide
    for (size_t rank = 0; rank < c.order.size(); ++rank)
      EXPECT_FLOAT_EQ(Y(static_cast<size_t>(c.order[rank])), board->textYPositions[rank]) << rank;
  }
}

TEST_F(LeaderboardTest, HiddenUntilTheGameStartsThenRefreshedOncePerInterval) {
  EvolutionController* player = Shark("Player", 3, false);
  Shark("Rival", 5);
  Board(2);
  // Two seconds, twice the refresh interval, so a board that ran before the start event would have
  // written its texts by now.
  Step(120);
  EXPECT_FALSE(Text(0).gameObject().activeSelf());
  EXPECT_FALSE(Text(1).gameObject().activeSelf());
  EXPECT_EQ(Text(0).text(), "");
  EXPECT_TRUE(board->SortedRows().empty());

  StartGame();
  EXPECT_TRUE(Text(0).gameObject().activeSelf());
  EXPECT_TRUE(Text(1).gameObject().activeSelf());
  Step();
  EXPECT_EQ(Text(0).text(), "3 Points");
  const float first = board->LastTextUpdateTime();
  // Lifts the player from 3 to 8, past the rival's 5, so the next refresh must change the order as
  // well as the text.
  player->_eatPointsGathered = 8;
  Step(59);  // 59/60 s later: not yet a full interval
  EXPECT_EQ(Text(0).text(), "3 Points");
  EXPECT_EQ(board->LastTextUpdateTime(), first);
  // 59 + 2 = 61 frames, one more than the full second, which leaves room for rounding in the
  // summed frame times.
  Step(2);
  EXPECT_EQ(Text(0).text(), "8 Points");
  EXPECT_EQ(board->SortedRows(), (std::vector<int32_t>{0, 1}));
}

TEST_F(LeaderboardTest, ARowWithoutASharkStaysHiddenAndOutOfTheRanking) {
  Shark("Player", 4, false);
  Shark("Rival", 9);
  Board(4, {300, 200});  // two AI rows without a shark, and y places for two ranks only
  StartGame();
  Step(3);
  EXPECT_EQ(log.Count("Leaderboard: no AI shark for row 2"), 1);
  EXPECT_EQ(log.Count("Leaderboard: no AI shark for row 3"), 1);
  EXPECT_FALSE(Text(2).gameObject().activeSelf());
  EXPECT_EQ(board->SortedRows(), (std::vector<int32_t>{1, 0}));
  Step(31);
  // The rival's 9 points take the first place at 300 and the player's 4 the second at 200; the two
  // rows without a shark use up no place.
  EXPECT_FLOAT_EQ(Y(1), 300.0f);
  EXPECT_FLOAT_EQ(Y(0), 200.0f);
}

TEST_F(LeaderboardTest, ARankWithoutAPlaceLeavesItsRowWhereItIs) {
  Shark("Player", 1, false);
  Shark("A", 2);
  Shark("B", 3);
  Board(3, {300, 200});
  // -50 is not among the board's places, so any slide of this row would show.
  Text(0).gameObject().GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, -50});
  StartGame();
  // Two intervals of 60 frames give three refreshes counting the first, and 31 more frames let the
  // last slide finish. The player, with the fewest points, has rank 2, for which the two-entry
  // list holds no y.
  Step(2 * 60 + 31);
  EXPECT_EQ(board->SortedRows(), (std::vector<int32_t>{2, 1, 0}));
  EXPECT_FLOAT_EQ(Y(0), -50.0f);
  EXPECT_FLOAT_EQ(Y(2), 300.0f);
  EXPECT_EQ(log.Count("has no entry for rank 2; row 0 stays where it is"), 1) << "once over three refreshes";
}

// A shark that is eaten goes back to its pool (or is destroyed with its
// scene); its row keeps the last points, even once the pool hands the same
// shark out again with other points.
TEST_F(LeaderboardTest, ARowWhoseSharkHasGoneKeepsItsLastPoints) {
  Shark("Player", 10, false);
  EvolutionController* pooled = Shark("Pooled", 20);
  EvolutionController* doomed = Shark("Doomed", 30);
  Board(3);
  StartGame();
  Step();
  // The two ways of leaving: deactivated, as a pool does it, and destroyed. The row has to hold
  // its own copy of the points, since a destroyed shark can no longer be asked.
  pooled->gameObject().SetActive(false);
  engine::Object::Destroy(&doomed->gameObject());
  Step(60);
  // The same object returns with 1 point. Had the row kept its link, it would show 1 and drop
  // below the player's 10.
  pooled->_eatPointsGathered = 1;
  pooled->gameObject().SetActive(true);
  Step(61);
  EXPECT_EQ(Text(1).text(), "20 Points");
  EXPECT_EQ(Text(2).text(), "30 Points");
  EXPECT_EQ(board->SortedRows(), (std::vector<int32_t>{2, 1, 0}));
  EXPECT_EQ(log.Count("Leaderboard: the shark of row 1 has left the level; the row keeps 20 Points"), 1);
  EXPECT_EQ(log.Count("Leaderboard: the shark of row 2 has left the level; the row keeps 30 Points"), 1);
}

// Pooled rivals come out after the level has loaded: a free row takes one at the first tap.
TEST_F(LeaderboardTest, AFreeRowTakesASharkSpawnedBeforeTheFirstTap) {
  Shark("Player", 2, false);
  Board(2);
  // Lets the board run a frame with its second row still free, so the shark made next cannot have
  // been bound on activation.
  Step();
  Shark("Spawned", 6);
  StartGame();
  Step();
  EXPECT_EQ(Text(1).text(), "6 Points");
  EXPECT_TRUE(Text(1).gameObject().activeSelf());
  EXPECT_FALSE(log.Contains("no AI shark for row 1"));
}

// A school's fish grow by eat points too, but they are prey: no row of theirs,
// at the load or at the first tap.
TEST_F(LeaderboardTest, FishOfASchoolGetNoRow) {
  Shark("Player", 2, false);
  EvolutionController* fish = Shark("Fish", 1);
  // The kind is what sets the fish apart: both it and the rival are AI-driven and have an
  // EvolutionController. Sharks in the other tests carry no GetEatenController and still get rows,
  // so a missing one does not bar a shark.
  fish->gameObject().AddComponent<GetEatenController>()->eatableType = GetEatenController::EatableType::Fish;
  EvolutionController* rival = Shark("Rival", 4);
  rival->gameObject().AddComponent<GetEatenController>()->eatableType = GetEatenController::EatableType::Shark;
  Board(3);
  StartGame();
  Step();
  // The fish was created before the rival, so taking candidates in order without looking at their
  // kind would have put it in row 1.
  EXPECT_EQ(board->leaderboardTextInfos[1].evolutionController.get(), rival);
  EXPECT_FALSE(board->leaderboardTextInfos[2].evolutionController);
  EXPECT_FALSE(Text(2).gameObject().activeSelf());
}

TEST_F(LeaderboardTest, TheLastLeaderboardMadeIsTheInstance) {
  Shark("Player", 0, false);
  // Board overwrites the fixture's board pointer, so the first one is kept in a local variable for
  // the comparison below.
  Leaderboard* first = Board(1);
  EXPECT_EQ(Leaderboard::Instance.get(), first);
  Leaderboard* second = Board(1);
  EXPECT_EQ(Leaderboard::Instance.get(), second);
  EXPECT_EQ(first->leaderboardTextInfos[0].evolutionController.get(),
            second->leaderboardTextInfos[0].evolutionController.get());
}

class EndStandingsTest : public testing_support::EngineTest {
 protected:
  // Builds a small tree with a nested marker and an inactive one. Second is a child of First, so
  // its world position is (1, 0, 0) + (0, 0, 2) = (1, 0, 2), and it comes before Third in
  // hierarchy order. Off must not take a place, which leaves three. The root is activated last
  // because the places are collected at that point.
  EndStandings* Standings(const std::string& name) {
    GameObject* root = GameObject::Create(name);
    root->SetActive(false);
    GameObject* first = GameObject::Create("First", &root->transform());
    first->transform().SetLocalPosition({1, 0, 0});
    GameObject* second = GameObject::Create("Second", &first->transform());
    second->transform().SetLocalPosition({0, 0, 2});
    GameObject* off = GameObject::Create("Off", &root->transform());
    off->SetActive(false);
    GameObject* third = GameObject::Create("Third", &root->transform());
    third->transform().SetLocalPosition({3, 0, 0});
    auto* standings = root->AddComponent<EndStandings>();
    root->SetActive(true);
    return standings;
  }
};

// Places are the active descendants in hierarchy order; a rank outside them takes the nearest.
TEST_F(EndStandingsTest, PlacesByRankWithRanksOutsideTakingTheNearestPlace) {
  EndStandings* standings = Standings("Podium");
  ASSERT_EQ(standings->standingPositions.size(), 3u);
  struct Case {
    int32_t ranking;
    engine::Vector3 at;
  };
  // Rankings count from 1. 0 and the smallest int take the first place, 4 takes the last. The
  // smallest int is there because subtracting 1 from it to get an index would overflow; it is
  // written as a difference because 2147483648 does not fit an int literal.
  const Case cases[] = {{1, {1, 0, 0}}, {2, {1, 0, 2}}, {3, {3, 0, 0}},
                        {0, {1, 0, 0}}, {4, {3, 0, 0}}, {-2147483647 - 1, {1, 0, 0}}};
  for (const Case& c : cases) EXPECT_EQ(standings->GetEndPos(c.ranking), c.at) << c.ranking;
  // Three of the rankings lie outside the places, yet one report is expected.
  EXPECT_EQ(log.Count("EndStandings: Podium has no place for ranking"), 1);
}

TEST_F(EndStandingsTest, TheFirstStandingsStayTheInstanceAndMarkersThatGoAreReplacedByItsPosition) {
  EndStandings* first = Standings("Podium");
  // Unlike the leaderboard, where the newest becomes the instance, a second EndStandings leaves
  // the first in charge.
  Standings("Other");
  EXPECT_EQ(EndStandings::Instance.get(), first);
  // Moved off the origin, so that falling back to its own position can be told from a zero
  // default.
  first->gameObject().transform().SetPosition({0, 5, 0});
  // Destroying First takes its child Second along. Third still exists, but rank 1 gives the
  // position of the standings object and does not move on to another marker.
  engine::Object::Destroy(&first->gameObject().transform().Find("First")->gameObject());
  Step();
  EXPECT_EQ(first->GetEndPos(1), (engine::Vector3{0, 5, 0}));
  EXPECT_EQ(log.Count("EndStandings: no place marker left under Podium"), 1);
}

}  // namespace

namespace {

class LeaderboardSceneTest : public testing_support::EngineTest {};

TEST_F(LeaderboardSceneTest, RowsAndPlacesComeFromAFileWithTheirDefaults) {
  // The text leaves out the interval, the slide time and the second row's isPlayer, so the checks
  // below see their defaults. The Hud's fields refer to rows listed after them, so references have
  // to be resolved once the objects exist.
  const auto result = engine::LoadSceneText(R"({ "objects": [
      { "name": "Shark", "components": [ { "type": "EvolutionController", "fields": { "_eatPointsGathered": 4 } } ] },
      { "name": "Rival", "components": [ { "type": "EvolutionController", "fields": { "isAI": true } } ] },
      { "name": "Hud", "components": [ { "type": "Leaderboard", "fields": {
          "leaderboardTextInfos": [ { "isPlayer": true, "text": { "ref": "Hud/Row0", "component": "Text" } },
                                    { "text": { "ref": "Hud/Row1", "component": "Text" } } ],
          "textYPositions": [ 100, 50 ], "tweenEase": "OutQuad" } } ],
        "children": [ { "name": "Row0", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] },
                      { "name": "Row1", "components": [ { "type": "RectTransform" }, { "type": "Text" } ] } ] },
      { "name": "Standings", "components": [ { "type": "EndStandings" } ],
        "children": [ { "name": "First" }, { "name": "Second" } ] } ] })",
                                            "hud.json");
  ASSERT_TRUE(result.ok) << result.error;
  auto* board = result.roots[2]->GetComponent<Leaderboard>();
  const auto fields = engine::DumpFields(*board);
  EXPECT_EQ(fields["textUpdateInterval"], 1.0);
  EXPECT_EQ(fields["tweenDuration"], 0.5);
  // The file names no shark for this row; the reference to Rival comes from the board's own
  // binding.
  EXPECT_EQ(fields["leaderboardTextInfos"][1],
            nlohmann::ordered_json::parse(R"({"isPlayer":false,"text":{"ref":"Hud/Row1","component":"Text"},)"
                                          R"("evolutionController":{"ref":"Rival","component":"EvolutionController"},)"
                                          R"("pointAmount":0.0})"))
      << "bound on creation";
  EXPECT_EQ(result.roots[3]->GetComponent<EndStandings>()->standingPositions.size(), 2u);
  EventManager::Get<StartGame>().Execute();
  Step();
  // The player's 4 points matter here: had both sharks stood at 0, the tie rule would put row 1
  // first.
  EXPECT_EQ(board->SortedRows(), (std::vector<int32_t>{0, 1}));
}

}  // namespace

namespace {

// Each row says whose it is: the player's name and colour on row 0, a rival's
// name and colour on the others, the rival's body tinted to match. Without
// names or colours a rival goes by its own name and body colour.
TEST_F(LeaderboardTest, RowsAreNamedAndColouredLikeTheirSharks) {
  struct Case {
    const char* name;
    std::vector<std::string> names;
    std::vector<engine::Color> colors;
    std::string rivalName;
    engine::Color rivalColor;
  };
  const engine::Color grey{0.4f, 0.5f, 0.6f, 1.0f}, red{0.9f, 0.3f, 0.3f, 1.0f};
  const Case cases[] = {{"named and coloured", {"MAKO"}, {red}, "MAKO", red},
                        {"left to the shark", {}, {}, "Hunter", grey}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine::Shutdown();
    SetUp();
    Shark("Player", 5, false);
    // The suffix that marks an instantiated copy must not reach the player: the row is expected to
    // show Hunter.
    EvolutionController* rival = Shark("Hunter(Clone)", 9);
    auto* body = GameObject::Create("Body", &rival->transform())->AddComponent<engine::MeshRenderer>();
    auto material = std::make_shared<engine::Material>(engine::Shader::Find("Standard"), "Rival");
    material->SetColor(grey);
    body->SetSharedMaterial(material);
    // Built by hand instead of through Board, because the names and colours must be set before
    // activation and the rows need the extra Name and Swatch children.
    GameObject* hud = GameObject::Create("Hud");
    hud->SetActive(false);
    board = hud->AddComponent<Leaderboard>();
    board->rivalNames = c.names;
    board->rivalColors = c.colors;
    std::vector<engine::Text*> names;
    for (int i = 0; i < 2; ++i) {
      GameObject* row = GameObject::Create("Row" + std::to_string(i), &hud->transform());
      row->AddComponent<engine::RectTransform>();
      LeaderboardTextInfo info;
      info.isPlayer = i == 0;
      info.text = row->AddComponent<engine::Text>();
      // The row info refers to the points text alone, so the board has to find the name and the
      // swatch among the row's children.
      names.push_back(GameObject::Create("Name", &row->transform())->AddComponent<engine::Text>());
      GameObject::Create("Swatch", &row->transform())->AddComponent<engine::Image>();
      board->leaderboardTextInfos.push_back(info);
    }
    hud->SetActive(true);
    StartGame();
    Step();
    EXPECT_EQ(names[0]->text(), "YOU");
    EXPECT_EQ(names[0]->color(), board->playerColor);
    EXPECT_EQ(names[1]->text(), c.rivalName);
    EXPECT_EQ(names[1]->color(), c.rivalColor);
    const auto* swatch = names[1]->transform().parent()->Find("Swatch")->gameObject().GetComponent<engine::Image>();
    EXPECT_EQ(swatch->color(), c.rivalColor);
    // The tint belongs on the body's own material instance. Colouring the shared material would
    // change every renderer that uses it, which the next check guards against.
    EXPECT_EQ(body->material()->color(), c.rivalColor);
    EXPECT_EQ(material->color(), grey) << "the shared material stays as it was";
    EXPECT_EQ(Text(1).text(), "9 Points");
  }
}

}  // namespace
