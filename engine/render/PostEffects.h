#pragma once
// Post-effects: full-screen layers drawn over the world and under the UI.
//
// A PostEffectVolume holds a profile: a list of named overrides, each off
// until activated. Game code finds an override by name and drives its
// parameters; the volume draws whatever is active every frame.
//
// Rules:
// - Overrides: "Vignette" (a colour that darkens the screen's edges towards
//   its centre as Intensity grows), "LensDistortion" (the SDL renderer
//   cannot bend the picture, so it is shown as a soft edge shade whose
//   strength follows |Intensity|) and "ColorTint" (the whole screen washed
//   with a colour; a flash is a tint that fades out).
// - Parameters are clamped where they are set: Vignette and ColorTint
//   Intensity to [0, 1], LensDistortion Intensity to [-1, 1], Smoothness to
//   [0.01, 1].
// - A volume's `Effects` field names the overrides its profile holds
//   (default: all three), in that order; the profile is built at the first
//   call of Profile(), after the scene has set the field.
// - Drawing happens only on a renderer with pixels: on the null renderer
//   (headless runs, tests) Submit queues nothing, so a headless match pays
//   nothing for the effects. The overlay's geometry is BuildOverlay, the
//   same function whatever the renderer.
// - Draws sit in screen space at PostEffectLayer, above every world layer
//   and below the UI's draw bands.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderComponent.h"

namespace engine {

// Below the UI's camera band (1 << 20), above anything a scene sorts into.
inline constexpr int PostEffectLayer = (1 << 20) - 64;

class PostEffectOverride {
 public:
  virtual ~PostEffectOverride() = default;
  virtual std::string_view Name() const = 0;
  bool bActive = false;
};

class VignetteOverride final : public PostEffectOverride {
 public:
  static constexpr std::string_view kName = "Vignette";
  std::string_view Name() const override { return kName; }
  Color Tint = Color::Black();
  float Intensity() const { return Intensity_; }
  void SetIntensity(float v) { Intensity_ = Clamp(v, 0.0f, 1.0f); }
  float Smoothness() const { return Smoothness_; }
  void SetSmoothness(float v) { Smoothness_ = Clamp(v, 0.01f, 1.0f); }

 private:
  float Intensity_ = 0.0f;
  float Smoothness_ = 0.4f;
};

class LensDistortionOverride final : public PostEffectOverride {
 public:
  static constexpr std::string_view kName = "LensDistortion";
  std::string_view Name() const override { return kName; }
  float Intensity() const { return Intensity_; }
  void SetIntensity(float v) { Intensity_ = Clamp(v, -1.0f, 1.0f); }

 private:
  float Intensity_ = 0.0f;
};

class ColorTintOverride final : public PostEffectOverride {
 public:
  static constexpr std::string_view kName = "ColorTint";
  std::string_view Name() const override { return kName; }
  Color Tint = Color::White();
  float Intensity() const { return Intensity_; }
  void SetIntensity(float v) { Intensity_ = Clamp(v, 0.0f, 1.0f); }

 private:
  float Intensity_ = 0.0f;
};

class PostProfile {
 public:
  // The first override of that name, or null.
  PostEffectOverride* Find(std::string_view name) const;
  template <class T>
  T* Add() {
    Overrides_.push_back(std::make_unique<T>());
    return static_cast<T*>(Overrides_.back().get());
  }
  // An override of a known name ("Vignette", "LensDistortion", "ColorTint");
  // null for any other.
  PostEffectOverride* AddByName(std::string_view name);
  const std::vector<std::unique_ptr<PostEffectOverride>>& Overrides() const { return Overrides_; }

 private:
  std::vector<std::unique_ptr<PostEffectOverride>> Overrides_;
};

class PostEffectVolume : public RenderComponent {
 public:
  std::vector<std::string> Effects{std::string(VignetteOverride::kName), std::string(LensDistortionOverride::kName),
                                   std::string(ColorTintOverride::kName)};

  template <class A>
  void Reflect(A& a) {
    a.Field("Effects", Effects);
  }

  PostProfile& Profile();

  // Washes the screen with `tint` at its alpha, fading to nothing over
  // `seconds` (scaled time). Needs a "ColorTint" override; a later flash
  // replaces a running one.
  void Flash(Color tint, float seconds);
  bool Flashing() const { return FlashLeft_ > 0.0f; }

  void Submit(Renderer& renderer) const override;

  // The draws of the active overrides for a screen of width x height
  // pixels, appended to `out` (nothing for inactive or zero-strength ones).
  static void BuildOverlay(const PostProfile& profile, float width, float height, std::vector<DrawCommand>& out);

 protected:
  void Update() override;

 private:
  std::unique_ptr<PostProfile> Profile_;
  float FlashLeft_ = 0.0f;
  float FlashTime_ = 0.0f;
  float FlashAlpha_ = 0.0f;
  mutable std::vector<DrawCommand> Scratch_;
};

}  // namespace engine
