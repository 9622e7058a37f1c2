/*
 * Registers the jump settings as a plain record whose values are visited by field name, with no
 * logic beyond that list.
 */
#include "auxiliary/collectable_jump_settings.h"

#include "platform/serialization/registry.h"

namespace game {
namespace {
// A record is not a component: it has no owner object and no Start or Update. A member added to
// the struct also needs a line in this list, or the visitor never reaches it.
const engine::RecordRegistration<CollectableJumpSettings> kRegisterCollectableJumpSettings(
    "CollectableJumpSettings", [](engine::FieldVisitor& v, CollectableJumpSettings& s) {
      // Each of the five hops is described by a power, a duration and an ease curve. The struct
      // gives numbers to the first two, but sets no keys for the curves.
      v.Field("collectionJumpPower", s.collectionJumpPower);
      v.Field("collectionJumpDuration", s.collectionJumpDuration);
      v.Field("collectionJumpEase", s.collectionJumpEase);
      v.Field("toMachineJumpPower", s.toMachineJumpPower);
      v.Field("toMachineJumpDuration", s.toMachineJumpDuration);
      v.Field("toMachineJumpEase", s.toMachineJumpEase);
      v.Field("toMetalStackJumpPower", s.toMetalStackJumpPower);
      v.Field("toMetalStackJumpDuration", s.toMetalStackJumpDuration);
      v.Field("toMetalStackJumpEase", s.toMetalStackJumpEase);
      v.Field("toCablePieceJumpPower", s.toCablePieceJumpPower);
      v.Field("toCablePieceJumpDuration", s.toCablePieceJumpDuration);
      v.Field("toCablePieceJumpEase", s.toCablePieceJumpEase);
      v.Field("toMoneyPileJumpPower", s.toMoneyPileJumpPower);
      v.Field("toMoneyPileJumpDuration", s.toMoneyPileJumpDuration);
      v.Field("toMoneyPileJumpEase", s.toMoneyPileJumpEase);
      // This name lacks the "Pile" that the duration below has; data has to use exactly this
      // spelling.
      v.Field("toMoneyPunchScaleAmount", s.toMoneyPunchScaleAmount);
      v.Field("toMoneyPilePunchScaleDuration", s.toMoneyPilePunchScaleDuration);
      v.Field("toMoneyPileRotationAmount", s.toMoneyPileRotationAmount);
      v.Field("reOrderStackSpeed", s.reOrderStackSpeed);
    });
}  // namespace
}  // namespace game
