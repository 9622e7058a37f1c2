/*
 * Checks that an agent's destination survives being asked for before there is any area under the
 * agent. Scenes are loaded from JSON text, a small component asks for the destination as it is
 * enabled, and stepping frames then shows whether the agent sets off. One test swaps the order of
 * agent and region in the scene; the other adds the region long after the request.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine_fixture.h"
#include "platform/game_object.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/serialization/registry.h"
#include "platform/serialization/scene_file.h"

using namespace engine;

namespace {

// What game components do: ask for a destination the moment they are enabled.
class DestinationOnEnable : public Behaviour {
 public:
  Vector3 destination{0.0f};
  const char* TypeName() const override { return "DestinationOnEnable"; }
  // The result of SetDestination is ignored and nothing asks again later, so a request made too
  // early has to be kept by the agent itself.
  void OnEnable() override {
    if (auto* agent = GetComponent<NavMeshAgent>()) agent->SetDestination(destination);
  }
};
// Built during static initialization, before the tests run, so the loader can find the type by the
// name used in the scene text.
const ComponentRegistration<DestinationOnEnable> kRegisterDestinationOnEnable(
    "DestinationOnEnable", [](FieldVisitor& v, DestinationOnEnable& c) { v.Field("destination", c.destination); });

constexpr const char* kShark = R"({ "name": "Shark", "transform": { "position": [0, 0, 0] }, "components": [
    { "type": "NavMeshAgent", "fields": { "speed": 5, "acceleration": 100 } },
    { "type": "DestinationOnEnable", "fields": { "destination": [0, 0, 15] } } ] })";
// A 40 by 40 region around the origin reaches 20 units each way, enough for both the start at z =
// 0 and the destination at z = 15.
constexpr const char* kSea = R"({ "name": "Sea", "components": [
    { "type": "NavMeshRegion", "fields": { "size": [40, 40] } } ] })";

class SceneOrderTest : public testing_support::EngineTest {};

TEST_F(SceneOrderTest, AnAgentMovesFromTheFirstFrameWhereverItsRegionsAreListed) {
  struct Case {
    const char* name;
    std::string objects;
  };
  const Case cases[] = {
      {"agent before its region", std::string(kShark) + "," + kSea},
      {"region before its agent", std::string(kSea) + "," + kShark},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    const auto result = LoadSceneText("{ \"objects\": [" + c.objects + "] }", "bay.json");
    ASSERT_TRUE(result.ok) << result.error;
    GameObject* shark = GameObject::Find("Shark");
    ASSERT_NE(shark, nullptr);
    Step();
    auto* agent = shark->GetComponent<NavMeshAgent>();
    EXPECT_GT(shark->transform().position().z, 0.0f) << "moving in the first frame";
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    // 15 units at speed 5 take about 3 s, so 4 s leave room for speeding up and braking.
    Step(60 * 4);
    EXPECT_NEAR(shark->transform().position().z, 15.0f, 1e-3f);
    // Not even a warning about waiting is accepted here. The message after << is evaluated only on
    // failure, when the log has a first entry to read.
    EXPECT_TRUE(log.entries().empty()) << log.messages().front();
    // Clears the scene so that Find in the next case cannot return this shark.
    for (GameObject* root : result.roots) Object::Destroy(root);
    Step();
  }
}

TEST_F(SceneOrderTest, AnAgentOffTheAreaIsReportedOnceAndSetOffWhenAreaComesUnderIt) {
  const auto result = LoadSceneText(std::string("{ \"objects\": [") + kShark + "] }", "bay.json");
  ASSERT_TRUE(result.ok) << result.error;
  GameObject* shark = GameObject::Find("Shark");
  auto* agent = shark->GetComponent<NavMeshAgent>();
  Step(60);
  agent->SetDestination({0, 0, 20});  // asked again while it waits
  // The later request replaces the earlier one: the region added below reaches z = 30, so stopping
  // at 15 rather than 20 shows which one was kept.
  agent->SetDestination({0, 0, 15});
  Step(60);
  EXPECT_EQ(log.Count("Shark at (0.00, 0.00, 0.00) is not on the NavMesh; its destination waits until it is"), 1);
  EXPECT_EQ(shark->transform().position(), Vector3(0.0f));
  EXPECT_TRUE(agent->waitingForNavMesh());
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathInvalid);

  NavMesh::AddRegion({{-5, 0, -5}, {5, 0, -5}, {5, 0, 30}, {-5, 0, 30}});
  Step(60 * 4);
  EXPECT_FALSE(agent->waitingForNavMesh());
  EXPECT_NEAR(shark->transform().position().z, 15.0f, 1e-3f);

  // Disabling drops what it waited for.
  NavMesh::Clear();
  agent->SetDestination({0, 0, 0});
  agent->SetEnabled(false);
  agent->SetEnabled(true);
  NavMesh::AddRegion({{-5, 0, -5}, {5, 0, -5}, {5, 0, 30}, {-5, 0, 30}});
  // Had the request for the origin survived, a second at speed 5 would have carried the agent well
  // away from z = 15.
  Step(60);
  EXPECT_NEAR(shark->transform().position().z, 15.0f, 1e-3f);
}

}  // namespace
