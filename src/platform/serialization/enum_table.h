#pragma once
// The names of an enumeration's members, written once next to the enum:
//
//   inline constexpr engine::EnumMember<GameState> kGameStateMembers[] = {
//       {GameState::Play, "Play"}, {GameState::Pause, "Pause"}};
//
// The enum's to-string reads the table (EnumName), and so does its
// registration for scene files (EnumRegistration), which reads member names
// back into values; a member is named in one place only.

#include <cstddef>
#include <span>

namespace engine {

template <class E>
struct EnumMember {
  E value;
  const char* name;
};

// The name of `value` in `members`, or null for a value that is no member.
template <class E>
constexpr const char* EnumName(std::span<const EnumMember<E>> members, E value) {
  for (const EnumMember<E>& member : members)
    if (member.value == value) return member.name;
  return nullptr;
}
template <class E, std::size_t N>
constexpr const char* EnumName(const EnumMember<E> (&members)[N], E value) {
  return EnumName(std::span<const EnumMember<E>>(members), value);
}

}  // namespace engine
