#pragma once
// The haptics service: short haptic patterns by name behind an on-flag.
//
// Rules:
// - `Play(pattern)` while the flag is on gives one short haptic of that
//   kind; while it is off, nothing. The flag starts on.
// - One service is installed at a time (`SetHaptics`); until one is, a
//   service that does nothing serves.
// - `DesktopHaptics` rumbles the first connected game controller (SDL game
//   controller rumble), with a strength and length per pattern; with no
//   controller it does nothing. `FakeHaptics` (engine/platform/HapticsFake.h)
//   records the patterns for tests.
// - Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace engine {

enum class EHapticPattern { Vibrate, Warning, Failure, Success, Light, Medium, Heavy, Default, Selection };
inline constexpr int kHapticPatternCount = 9;

std::string_view ToString(EHapticPattern pattern);

class HapticsService {
 public:
  virtual ~HapticsService() = default;
  bool IsOn() const { return bOn_; }
  void SetOn(bool bOn) { bOn_ = bOn; }
  void Play(EHapticPattern pattern) {
    if (bOn_) DoPlay(pattern);
  }

 protected:
  virtual void DoPlay(EHapticPattern pattern) = 0;

 private:
  bool bOn_ = true;
};

// The installed service (never null).
HapticsService& Haptics();
// nullptr puts back the service that does nothing.
void SetHaptics(std::shared_ptr<HapticsService> service);

// A controller rumble: motor strengths 0..1 and a length.
struct FRumble {
  float Low = 0.0f;
  float High = 0.0f;
  uint32_t Milliseconds = 0;
};
// The rumble of each pattern.
FRumble RumbleOf(EHapticPattern pattern);

class DesktopHaptics final : public HapticsService {
 public:
  DesktopHaptics();
  ~DesktopHaptics() override;
  DesktopHaptics(const DesktopHaptics&) = delete;
  DesktopHaptics& operator=(const DesktopHaptics&) = delete;

 protected:
  void DoPlay(EHapticPattern pattern) override;

 private:
  // The first attached game controller, opened on demand; nullptr for none.
  void* Controller();

  void* Controller_ = nullptr;  // SDL_GameController
  bool bSubsystem_ = false;
};

}  // namespace engine
