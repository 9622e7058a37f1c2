/*
 * Watches a running level timer and fires the bindings when the whole number of seconds left
 * changes inside the final stretch.
 */
#include "gameplay/countdown_ticks.h"

#include "gameplay/level_timer.h"
#include "platform/serialization/registry.h"

namespace game {

void CountdownTicks::LateUpdate() {
  const LevelTimer* t = timer.get();
  if (!t || !t->TimerStarted()) return;
  const float left = t->timeLeft;
  // NaN and the end are no tick: the level's end has a sound of its own.
  if (!(left > 0.0f) || !(left < lastSeconds)) return;
  // Truncation picks the second. With lastSeconds at 5, a reading of 4.98 ticks for 4 and 4.10
  // stays silent; 3.99 ticks for 3, and 0.9 ticks for 0. A long frame from 4.2 to 2.9 ticks once,
  // for 2.
  const auto whole = static_cast<int32_t>(left);
  if (whole == _shown) return;
  _shown = whole;
  engine::InvokeAll(onTick);
}

namespace {
const engine::ComponentRegistration<CountdownTicks> kRegisterCountdownTicks("CountdownTicks",
                                                                            [](engine::FieldVisitor& v,
                                                                               CountdownTicks& c) {
                                                                              v.Field("timer", c.timer);
                                                                              v.Field("lastSeconds", c.lastSeconds);
                                                                              v.Field("onTick", c.onTick);
                                                                            });
}  // namespace

}  // namespace game
