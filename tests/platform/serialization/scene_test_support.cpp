/*
 * Registers the scene tests' enum, records and components through namespace-scope objects whose
 * constructors do the work, so a test calls nothing here. A registration pairs a name with a type.
 * Types with data also pass a function that hands each field to a visitor under its key, while
 * components may list operations by name.
 */
#include "platform/serialization/scene_test_support.h"

namespace scene_test {

// One count for the whole process, so the fixture's Configure sets it back to 0; otherwise one
// test's wake-ups would show in the next.
int Target::awakened = 0;

namespace {
using engine::FieldVisitor;

// The numbers repeat the enumerators of Kind and have gaps: Boat is 315, not position 2.
const engine::EnumRegistration<Kind> kRegisterKind("TestKind", {{"None", 0}, {"Coin", 5}, {"Boat", 315}});

const engine::RecordRegistration<Row> kRegisterRow("TestRow", [](FieldVisitor& v, Row& r) {
  v.Field("kind", r.kind);
  v.Field("costs", r.costs);
  v.Field("values", r.values);
});

const engine::RecordRegistration<Table> kRegisterTable("TestTable", [](FieldVisitor& v, Table& t) {
  v.Field("rows", t.rows);
  v.Field("next", t.next);
  v.Field("icon", t.icon);
});

const engine::ComponentRegistration<Target> kRegisterTarget("TestTarget", nullptr,
                                                            {{"Click", &Target::Click}, {"Ping", &Target::Ping}});

const engine::ComponentRegistration<DerivedTarget> kRegisterDerivedTarget("TestDerivedTarget");

const engine::ComponentRegistration<Listener> kRegisterListener("TestListener", nullptr, {{"Ping", &Listener::Ping}});

const engine::ComponentRegistration<Everything> kRegisterEverything("TestEverything", [](FieldVisitor& v,
                                                                                         Everything& c) {
  v.Field("flag", c.flag);
  v.Field("count", c.count);
  v.Field("speed", c.speed);
  v.Field("label", c.label);
  v.Field("range", c.range);
  v.Field("offset", c.offset);
  v.Field("plane", c.plane);
  v.Field("turn", c.turn);
  v.Field("tint", c.tint);
  v.Field("kind", c.kind);
  // A mask is an int32_t just like count, so its type cannot tell the two apart and the kind is
  // passed by hand.
  v.Field("mask", c.mask, engine::FieldKind::LayerMask);
  v.Field("panel", c.panel);
  v.Field("bone", c.bone);
  v.Field("target", c.target);
  v.Field("any", c.any);
  v.Field("points", c.points);
  v.Field("rows", c.rows);
  v.Field("row", c.row);
  v.Field("icon", c.icon);
  v.Field("table", c.table);
  v.Field("onClick", c.onClick);
  v.Field("onPointerDown", c.onPointerDown);
});
}  // namespace

}  // namespace scene_test
