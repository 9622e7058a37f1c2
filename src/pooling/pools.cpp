/*
 * Turns pool types into text through the same member table that is registered for serialization.
 */
#include "pooling/pools.h"

#include "platform/serialization/registry.h"

namespace game {

const char* Pools::GetTypeStr(Types poolType) { return engine::EnumName(kTypesMembers, poolType); }

std::string Pools::NameOrNumber(Types poolType) {
  // 204 lies in a gap between members, so it comes out as "204".
  if (const char* name = GetTypeStr(poolType)) return name;
  return std::to_string(static_cast<int32_t>(poolType));
}

namespace {
const engine::EnumRegistration<Pools::Types> kRegisterPoolTypes("Pools.Types", Pools::kTypesMembers);
const engine::ComponentRegistration<Pools> kRegisterPools("Pools");
}  // namespace

}  // namespace game
