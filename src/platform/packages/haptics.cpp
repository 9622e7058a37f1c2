/*
 * Forwards the static calls to the one backend that the engine's system owns. The on/off state
 * lives in that backend, not in the facade, so a newly set backend brings its own. The headless
 * one drops requests while off and otherwise records them in call order.
 */
#include "platform/packages/haptics.h"

#include "platform/engine.h"
#include "platform/math.h"

namespace engine {

namespace {
// Holds the backend per engine, so that each test starts with haptics off.
class HapticsSystem final : public EngineSystem {
 public:
  std::unique_ptr<HapticsBackend> backend = std::make_unique<HeadlessHaptics>();
};
const SystemRegistration<HapticsSystem> kRegister(900);
}  // namespace

void HeadlessHaptics::PlayPreset(HapticTypes type, HapticFallbacks) {
  if (!_active || type == HapticTypes::None) return;
  _played.push_back({false, type, 0.0f, 0.0f});
}

void HeadlessHaptics::PlayTransient(float intensity, float sharpness, HapticFallbacks) {
  if (!_active) return;
  _played.push_back({true, HapticTypes::None, intensity, sharpness});
}

HapticsBackend& Haptics::backend() { return *Engine::Get().System<HapticsSystem>().backend; }

void Haptics::SetBackend(std::unique_ptr<HapticsBackend> backend) {
  // Null is ignored, so backend() can dereference without a check. The old backend is destroyed
  // here, and references to it end.
  if (backend) Engine::Get().System<HapticsSystem>().backend = std::move(backend);
}

void Haptics::PlayPreset(HapticTypes type, HapticFallbacks fallbacks) { backend().PlayPreset(type, fallbacks); }

void Haptics::PlayTransient(float intensity, float sharpness, HapticFallbacks fallbacks) {
  // Clamped before the backend sees them: 1.5 arrives as 1, -0.2 as 0.
  backend().PlayTransient(math::Clamp01(intensity), math::Clamp01(sharpness), fallbacks);
}

void Haptics::SetHapticsActive(bool active) { backend().SetHapticsActive(active); }

}  // namespace engine
