// Reading a stored save must never crash, whatever the key-value store holds.
// Each input is tried twice: as the stored string itself (Base64, cipher), and
// encrypted under the key text, so that its bytes reach the XML reader as the
// text inside a save. Whatever reads must also come back unchanged through one
// more write and read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "persistence/helper.h"
#include "persistence/save_manager.h"
#include "persistence/save_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  for (const std::string& stored : {input, game::Helper::Encrypt(input)}) {
    const std::optional<game::SaveState> state = game::SaveManager::ReadStored(stored);
    if (!state) continue;
    const std::string xml = game::Helper::Serialize(*state);
    const std::optional<game::SaveState> again = game::SaveManager::ReadStored(game::Helper::Encrypt(xml));
    if (!again || game::Helper::Serialize(*again) != xml) __builtin_trap();
  }
  return 0;
}
