/*
 * Holds the one installed haptics service and the table that turns a pattern into two motor
 * strengths and a length. A play that passes the on-flag reaches DoPlay, where the desktop service
 * finds a controller, looks up the rumble and hands it to SDL. The controller is opened at the
 * first play that needs it and kept until it detaches or the service is destroyed.
 */
#include "engine/platform/Haptics.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {
class NoHaptics final : public HapticsService {
 protected:
  void DoPlay(EHapticPattern) override {}
};

// The static is built at the first call, so the service can be used even while other files'
// globals are still being initialised.
std::shared_ptr<HapticsService>& Installed() {
  static std::shared_ptr<HapticsService> service = std::make_shared<NoHaptics>();
  return service;
}

struct FPatternRow {
  EHapticPattern Pattern;
  std::string_view Name;
  FRumble Rumble;
};
// Light taps are short and high; warnings and failures long and low.
constexpr std::array<FPatternRow, kHapticPatternCount> kPatterns{{
    {EHapticPattern::Vibrate, "Vibrate", {0.6f, 0.6f, 400}},
    {EHapticPattern::Warning, "Warning", {0.5f, 0.3f, 250}},
    {EHapticPattern::Failure, "Failure", {0.8f, 0.4f, 350}},
    {EHapticPattern::Success, "Success", {0.3f, 0.7f, 200}},
    {EHapticPattern::Light, "Light", {0.0f, 0.3f, 40}},
    {EHapticPattern::Medium, "Medium", {0.2f, 0.5f, 60}},
    {EHapticPattern::Heavy, "Heavy", {0.7f, 0.8f, 90}},
    {EHapticPattern::Default, "Default", {0.4f, 0.4f, 120}},
    {EHapticPattern::Selection, "Selection", {0.0f, 0.2f, 20}},
}};

// The enum value is the index, so the table rows must stay in enum order. A value outside the enum
// gets row 0, Vibrate.
const FPatternRow& Row(EHapticPattern pattern) {
  const auto i = static_cast<size_t>(pattern);
  return kPatterns[i < kPatterns.size() ? i : 0];
}

// Clamping comes first because converting a float beyond the Uint16 range is undefined. 0.5 gives
// 32767.5, cut to 32767.
Uint16 Motor(float strength) { return static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF); }
}  // namespace

std::string_view ToString(EHapticPattern pattern) { return Row(pattern).Name; }
FRumble RumbleOf(EHapticPattern pattern) { return Row(pattern).Rumble; }

HapticsService& Haptics() { return *Installed(); }

void SetHaptics(std::shared_ptr<HapticsService> service) {
  // This drops the old service's reference, so a reference from Haptics() must not be kept across
  // the call. The on-flag belongs to the service and does not carry over.
  Installed() = service ? std::move(service) : std::make_shared<NoHaptics>();
}

DesktopHaptics::DesktopHaptics() { bSubsystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

DesktopHaptics::~DesktopHaptics() {
  // The controller must be closed while its subsystem is still running.
  if (Controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(Controller_));
  if (bSubsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void* DesktopHaptics::Controller() {
  if (!bSubsystem_) return nullptr;
  auto* current = static_cast<SDL_GameController*>(Controller_);
  if (current && SDL_GameControllerGetAttached(current)) return current;
  // A detached controller's handle is still open and would leak if the search below just overwrote
  // it.
  if (current) SDL_GameControllerClose(current);
  Controller_ = nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_IsGameController(i))
      if (SDL_GameController* opened = SDL_GameControllerOpen(i)) {
        Controller_ = opened;
        break;
      }
  return Controller_;
}

void DesktopHaptics::DoPlay(EHapticPattern pattern) {
  auto* controller = static_cast<SDL_GameController*>(Controller());
  if (!controller) return;
  const FRumble r = RumbleOf(pattern);
  SDL_GameControllerRumble(controller, Motor(r.Low), Motor(r.High), r.Milliseconds);
}

}  // namespace engine
