#pragma once
// BrawlPPController: the match's screen effects on the camera's post-effect
// volume - the hurt vignette when the player is hit, and timed effects of
// any kind.
//
// Rules:
// - At its first frame it finds the profile's overrides by name:
//   "Vignette" and "LensDistortion" (none when that name holds another
//   kind of override, or without a volume).
// - One running effect per kind; a request for a kind that runs is dropped,
//   not queued. An effect rises linearly to MaxIntensity over its appear
//   time, falls by the same rate law over its disappear time, then its
//   intensity is 0, the override is switched off and its task handle
//   cleared. Intensities are clamped by the override (vignette [0, 1], lens
//   [-1, 1]). A missing override makes every step do nothing.
// - The hurt effect is a vignette of PPVignetteColor, half of the duration
//   in and half out, peaking at 0.5.
// - Current() is the match's controller (the last one enabled and alive),
//   which the heroes' feedback reaches.
//
// MatchFeedback is what a match hero's health makes the player feel: the
// hurt effect through Current(), the damage sound through the root's sound
// manager, haptics as the base does.
#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/loop/Task.h"
#include "engine/render/PostEffects.h"
#include "game/battle/HeroFeedback.h"

namespace game {

class BrawlPPController : public engine::Component {
 public:
  enum class PPEffectEnum : int { VIGNETTE = 0, LENS_DIST = 1 };
  struct PPEffectSettings {
    PPEffectEnum EType = PPEffectEnum::VIGNETTE;
    float AppearDuration = 0.0f;
    float DisappearDuration = 0.0f;
    float MaxIntensity = 0.0f;
  };
  static constexpr float kHurtMaxIntensity = 0.5f;

  // ---- editor-set
  engine::Handle<engine::PostEffectVolume> VProfile;
  engine::Color PPVignetteColor{0.7f, 0.05f, 0.05f, 1.0f};

  template <class A>
  void Reflect(A& a) {
    a.Field("VProfile", VProfile);
    a.Field("PPVignetteColor", PPVignetteColor);
  }

  // The running task of each kind, by PPEffectEnum value.
  std::array<engine::TaskHandle, 2> EffectHandles;

  // The overrides found in the profile; null while missing (or once the
  // volume is gone).
  engine::VignetteOverride* PPVignette() const;
  engine::LensDistortionOverride* PPLensDist() const;

  void PlayHurtEffect(float Duration);
  void EnableEffect(const PPEffectSettings& Settings);
  bool IsRunning(PPEffectEnum Kind) const { return EffectHandles[static_cast<size_t>(Kind)].IsRunning(); }

  static BrawlPPController* Current() { return Current_.Get(); }

 protected:
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  void FindOverrides();
  // The intensity of a kind's override; no-ops without it.
  float Intensity(PPEffectEnum Kind) const;
  void SetIntensity(PPEffectEnum Kind, float Value);
  void SetActive(PPEffectEnum Kind, bool bActive);
  engine::Task EffectRoutine(PPEffectSettings Settings);

  engine::VignetteOverride* Vignette_ = nullptr;
  engine::LensDistortionOverride* LensDist_ = nullptr;
  engine::Handle<engine::PostEffectVolume> Found_;  // the volume the two pointers belong to
  bool bFound_ = false;
  static engine::Handle<BrawlPPController> Current_;
};

class MatchFeedback : public IHeroFeedback {
 public:
  void PlayHurtEffect(float Duration) override;
  void PlayDamageSound(engine::Vec3 Position) override;
  // One instance serves every hero of every match.
  static std::shared_ptr<MatchFeedback> Shared();
};

}  // namespace game
