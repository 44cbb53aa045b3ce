#include "engine/render/PostEffects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// Steps around the screen of an edge shade; a multiple of 8 puts a step on
// each corner's diagonal, so the outer ring reaches the corners exactly.
constexpr int kRingSteps = 32;
constexpr float TwoPi = 6.28318530717959f;

PixelColor WithAlpha(const Color& c, float alpha) { return ToPixelColor(c.r, c.g, c.b, Clamp(alpha, 0.0f, 1.0f)); }

// A shade from the screen's border (colour `edge` at alpha `edgeAlpha`)
// inwards to an ellipse of `inner` times the half screen, where it is clear.
// One mesh: a ring of quads, the outer vertices on the screen's rectangle
// along the same directions as the inner ones.
DrawCommand EdgeShade(float width, float height, const Color& edge, float edgeAlpha, float inner) {
  DrawCommand c;
  c.Kind = DrawKind::Polygon;
  c.bScreenSpace = true;
  c.Layer = PostEffectLayer;
  c.X = width * 0.5f;
  c.Y = height * 0.5f;
  const float hw = width * 0.5f, hh = height * 0.5f;
  const PixelColor outer = WithAlpha(edge, edgeAlpha);
  const PixelColor clear = WithAlpha(edge, 0.0f);
  c.Vertices.reserve(2 * kRingSteps);
  c.Indices.reserve(6 * kRingSteps);
  for (int i = 0; i < kRingSteps; ++i) {
    const float a = TwoPi * static_cast<float>(i) / static_cast<float>(kRingSteps);
    const float cs = std::cos(a), sn = std::sin(a);
    // Out to the rectangle: the larger of |cos|, |sin| touches its side.
    const float toBorder = 1.0f / std::max(std::fabs(cs), std::fabs(sn));
    c.Vertices.push_back(DrawVertex{hw * cs * toBorder, hh * sn * toBorder, outer, 0.0f, 0.0f});
    c.Vertices.push_back(DrawVertex{hw * cs * inner, hh * sn * inner, clear, 0.0f, 0.0f});
  }
  for (int i = 0; i < kRingSteps; ++i) {
    const int o0 = 2 * i, i0 = o0 + 1, o1 = 2 * ((i + 1) % kRingSteps), i1 = o1 + 1;
    c.Indices.insert(c.Indices.end(), {o0, i0, o1, o1, i0, i1});
  }
  return c;
}

}  // namespace

PostEffectOverride* PostProfile::Find(std::string_view name) const {
  for (const auto& o : Overrides_)
    if (o->Name() == name) return o.get();
  return nullptr;
}

PostEffectOverride* PostProfile::AddByName(std::string_view name) {
  if (name == VignetteOverride::kName) return Add<VignetteOverride>();
  if (name == LensDistortionOverride::kName) return Add<LensDistortionOverride>();
  if (name == ColorTintOverride::kName) return Add<ColorTintOverride>();
  return nullptr;
}

PostProfile& PostEffectVolume::Profile() {
  if (!Profile_) {
    Profile_ = std::make_unique<PostProfile>();
    for (const std::string& name : Effects) Profile_->AddByName(name);
  }
  return *Profile_;
}

void PostEffectVolume::Flash(Color tint, float seconds) {
  auto* t = dynamic_cast<ColorTintOverride*>(Profile().Find(ColorTintOverride::kName));
  if (!t || !(seconds > 0.0f)) return;
  t->bActive = true;
  t->Tint = {tint.r, tint.g, tint.b, 1.0f};
  t->SetIntensity(tint.a);
  FlashAlpha_ = t->Intensity();
  FlashTime_ = seconds;
  FlashLeft_ = seconds;
}

void PostEffectVolume::Update() {
  if (FlashLeft_ <= 0.0f) return;
  auto* t = dynamic_cast<ColorTintOverride*>(Profile().Find(ColorTintOverride::kName));
  FlashLeft_ = std::max(0.0f, FlashLeft_ - Time::DeltaTime());
  if (!t) return;
  t->SetIntensity(FlashAlpha_ * FlashLeft_ / FlashTime_);
  if (FlashLeft_ == 0.0f) t->bActive = false;
}

void PostEffectVolume::BuildOverlay(const PostProfile& profile, float width, float height,
                                    std::vector<DrawCommand>& out) {
  if (!(width > 0.0f) || !(height > 0.0f)) return;
  for (const auto& o : profile.Overrides()) {
    if (!o->bActive) continue;
    if (const auto* v = dynamic_cast<const VignetteOverride*>(o.get())) {
      if (v->Intensity() <= 0.0f) continue;
      // Stronger: darker edges reaching further in; smoother: a longer fade.
      const float inner = std::max(0.0f, 1.05f - v->Intensity() * (0.4f + 0.6f * v->Smoothness()));
      out.push_back(EdgeShade(width, height, v->Tint, v->Tint.a * std::min(1.0f, 0.2f + 1.2f * v->Intensity()), inner));
    } else if (const auto* l = dynamic_cast<const LensDistortionOverride*>(o.get())) {
      const float k = std::fabs(l->Intensity());
      if (k <= 0.0f) continue;
      out.push_back(EdgeShade(width, height, Color::Black(), 0.45f * k, 1.0f - 0.25f * k));
    } else if (const auto* t = dynamic_cast<const ColorTintOverride*>(o.get())) {
      if (t->Intensity() <= 0.0f) continue;
      DrawCommand c = Draw::Rect(width * 0.5f, height * 0.5f, width, height, WithAlpha(t->Tint, t->Intensity()),
                                 PostEffectLayer, 1);
      c.bScreenSpace = true;
      out.push_back(std::move(c));
    }
  }
}

void PostEffectVolume::Submit(Renderer& renderer) const {
  if (!Profile_ || dynamic_cast<NullRenderer*>(&renderer)) return;
  int w = 0, h = 0;
  renderer.OutputSize(w, h);
  Scratch_.clear();
  BuildOverlay(*Profile_, static_cast<float>(w), static_cast<float>(h), Scratch_);
  for (DrawCommand& c : Scratch_) {
    c.Order += Order;
    renderer.Submit(std::move(c));
  }
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::PostEffectVolume)
