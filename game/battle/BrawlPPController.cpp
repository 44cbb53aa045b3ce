/*
 * Drives timed screen effects by writing intensity and on/off state into two post-effect
 * overrides. A request passes through EnableEffect, which refuses a kind already running and
 * otherwise starts EffectRoutine as a task that ramps the override up, then down, and puts it to
 * rest. The override pointers come from FindOverrides and are read through PPVignette and
 * PPLensDist, which return null once the volume is gone. MatchFeedback reaches the enabled
 * controller through Current_, so a hero needs no reference to it.
 */
#include "game/battle/BrawlPPController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "game/core/Game.h"
#include "game/services/SoundManager.h"

namespace game {

engine::Handle<BrawlPPController> BrawlPPController::Current_;

void BrawlPPController::OnEnable() { Current_ = this; }

void BrawlPPController::OnDisable() {
  // Stopped tasks leave their override half shown: put them back to rest.
  for (size_t i = 0; i < EffectHandles.size(); ++i) {
    EffectHandles[i] = {};
    SetIntensity(static_cast<PPEffectEnum>(i), 0.0f);
    SetActive(static_cast<PPEffectEnum>(i), false);
  }
  // A newer controller may have enabled itself before this one is disabled; clearing without the
  // test would drop the newer one.
  if (Current_.Get() == this) Current_ = nullptr;
}

void BrawlPPController::Start() { FindOverrides(); }

void BrawlPPController::FindOverrides() {
  // Set even when no volume is there, so EnableEffect does not repeat the search on each request.
  // Start still searches again.
  bFound_ = true;
  Found_ = VProfile;
  Vignette_ = nullptr;
  LensDist_ = nullptr;
  engine::PostEffectVolume* volume = VProfile.Get();
  if (!volume) return;
  engine::PostProfile& profile = volume->Profile();
  Vignette_ = dynamic_cast<engine::VignetteOverride*>(profile.Find(engine::VignetteOverride::kName));
  LensDist_ = dynamic_cast<engine::LensDistortionOverride*>(profile.Find(engine::LensDistortionOverride::kName));
}

// The raw pointer belongs to the volume's profile, so the handle is tested first; a destroyed
// volume would leave the pointer dangling.
engine::VignetteOverride* BrawlPPController::PPVignette() const { return Found_ ? Vignette_ : nullptr; }
engine::LensDistortionOverride* BrawlPPController::PPLensDist() const { return Found_ ? LensDist_ : nullptr; }

float BrawlPPController::Intensity(PPEffectEnum Kind) const {
  if (Kind == PPEffectEnum::VIGNETTE) return PPVignette() ? PPVignette()->Intensity() : 0.0f;
  return PPLensDist() ? PPLensDist()->Intensity() : 0.0f;
}

void BrawlPPController::SetIntensity(PPEffectEnum Kind, float Value) {
  if (Kind == PPEffectEnum::VIGNETTE) {
    if (engine::VignetteOverride* v = PPVignette()) v->SetIntensity(Value);
  } else if (engine::LensDistortionOverride* l = PPLensDist()) {
    l->SetIntensity(Value);
  }
}

void BrawlPPController::SetActive(PPEffectEnum Kind, bool bActive) {
  if (Kind == PPEffectEnum::VIGNETTE) {
    if (engine::VignetteOverride* v = PPVignette()) v->bActive = bActive;
  } else if (engine::LensDistortionOverride* l = PPLensDist()) {
    l->bActive = bActive;
  }
}

void BrawlPPController::PlayHurtEffect(float Duration) {
  if (IsRunning(PPEffectEnum::VIGNETTE)) return;
  EnableEffect({PPEffectEnum::VIGNETTE, Duration * 0.5f, Duration * 0.5f, kHurtMaxIntensity});
}

void BrawlPPController::EnableEffect(const PPEffectSettings& Settings) {
  const size_t kind = static_cast<size_t>(Settings.EType);
  // The range test comes first because kind indexes the array right after it.
  if (kind >= EffectHandles.size() || EffectHandles[kind].IsRunning()) return;
  if (!bFound_) FindOverrides();  // asked before the first frame
  EffectHandles[kind] = StartTask(EffectRoutine(Settings));
}

// The settings are taken by value: the routine outlives the call that started it, and
// PlayHurtEffect passes a temporary.
engine::Task BrawlPPController::EffectRoutine(PPEffectSettings S) {
  const PPEffectEnum kind = S.EType;
  if (kind == PPEffectEnum::VIGNETTE) {
    if (engine::VignetteOverride* v = PPVignette()) {
      v->bActive = true;
      v->Tint = PPVignetteColor;
    }
  } else if (engine::LensDistortionOverride* l = PPLensDist()) {
    l->bActive = true;
    l->SetIntensity(0.0f);
  }

  // A phase of no length jumps to its end rather than dividing by zero.
  if (S.AppearDuration > 0.0f) {
    const float rate = S.MaxIntensity / S.AppearDuration;
    // The step is added before the time is tested again, so the last one can pass the end: 0.25 s
    // at 0.1 s a frame takes three steps and adds 1.2 times MaxIntensity before clamping.
    for (float elapsed = 0.0f; elapsed <= S.AppearDuration;) {
      const float dt = engine::Time::DeltaTime();
      elapsed += dt;
      SetIntensity(kind, Intensity(kind) + dt * rate);
      co_await engine::NextFrame();
    }
  } else {
    SetIntensity(kind, Intensity(kind) + S.MaxIntensity);
  }
  if (S.DisappearDuration > 0.0f) {
    const float rate = S.MaxIntensity / S.DisappearDuration;
    for (float elapsed = 0.0f; elapsed <= S.DisappearDuration;) {
      const float dt = engine::Time::DeltaTime();
      elapsed += dt;
      SetIntensity(kind, Intensity(kind) - dt * rate);
      co_await engine::NextFrame();
    }
  }

  // Frame steps seldom sum to exactly the rise, so the rest value is written outright.
  SetIntensity(kind, 0.0f);
  SetActive(kind, false);
  EffectHandles[static_cast<size_t>(kind)] = {};
}

void MatchFeedback::PlayHurtEffect(float Duration) {
  if (BrawlPPController* pp = BrawlPPController::Current()) pp->PlayHurtEffect(Duration);
}

void MatchFeedback::PlayDamageSound(engine::Vec3 Position) {
  if (SoundManager* sound = Game::Exist() ? Game::I()->SoundManager() : nullptr)
    sound->PlayBrawlSFXSound(BrawlSound::DMG, Position);
}

std::shared_ptr<MatchFeedback> MatchFeedback::Shared() {
  static const std::shared_ptr<MatchFeedback> kOne = std::make_shared<MatchFeedback>();
  return kOne;
}

}  // namespace game

ENGINE_REGISTER_COMPONENT(game::BrawlPPController)
