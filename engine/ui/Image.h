#pragma once
// Image: a sprite (or a plain colour when it has none) in its rectangle.
//
// Rules:
// - Sprites are named by (Bundle, Sprite). The sprite resolver turns that
//   into a sprite the renderer knows; the default one answers the name as
//   it is (the renderer's sprite library finds it), and the game installs
//   its own (its asset storage, which can hand the renderer bytes from a
//   pack) with SetSpriteResolver.
// - Simple stretches the sprite over the rectangle. Sliced keeps the
//   sprite's borders (Border: fractions of the sprite per side) at a fixed
//   size (BorderSize: canvas units per side, shrunk together when the
//   rectangle is smaller than the two borders) and stretches the middle.
//   Filled shows FillAmount (0..1) of the image: from the FillOrigin edge
//   for Horizontal (0 left, 1 right) and Vertical (0 bottom, 1 top), or as a
//   pie from the centre for Radial360 (origin 0 bottom, 1 right, 2 top,
//   3 left; clockwise unless bFillClockwise is off).
// - FillAmount and Color are read when drawn: a tween can set them every
//   frame at no layout cost.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"

namespace engine {

struct SliceBorder {
  float Left = 0.0f, Right = 0.0f, Top = 0.0f, Bottom = 0.0f;
  template <class A>
  void Reflect(A& a) {
    a.Field("Left", Left);
    a.Field("Right", Right);
    a.Field("Top", Top);
    a.Field("Bottom", Bottom);
  }
};

// (bundle, name) to the renderer's sprite name; empty for none.
using SpriteResolver = std::function<std::string(const std::string& bundle, const std::string& name)>;
// Installs `resolver` (an empty one restores the default).
void SetSpriteResolver(SpriteResolver resolver);
std::string ResolveSprite(const std::string& bundle, const std::string& name);

class Image : public Graphic {
 public:
  enum class EType { Simple, Sliced, Filled };
  enum class EFillMethod { Horizontal, Vertical, Radial360 };

  std::string Sprite;
  std::string Bundle;
  EType Type = EType::Simple;
  SliceBorder Border;
  SliceBorder BorderSize;
  EFillMethod FillMethod = EFillMethod::Horizontal;
  float FillAmount = 1.0f;
  int FillOrigin = 0;
  bool bFillClockwise = true;

  template <class A>
  void Reflect(A& a) {
    Graphic::Reflect(a);
    a.Field("Sprite", Sprite);
    a.Field("Bundle", Bundle);
    a.Field("Type", Type);
    a.Field("Border", Border);
    a.Field("BorderSize", BorderSize);
    a.Field("FillMethod", FillMethod);
    a.Field("FillAmount", FillAmount);
    a.Field("FillOrigin", FillOrigin);
    a.Field("FillClockwise", bFillClockwise);
  }

  // The renderer's name of this image's sprite (cached until the names or
  // the resolver change).
  const std::string& ResolvedSprite() const;
  void Draw(const UiDrawContext& ctx, const RectTransform& rt) const override;

 private:
  void DrawSimple(const UiDrawContext& ctx, const RectTransform& rt, const std::string& sprite) const;
  void DrawSliced(const UiDrawContext& ctx, const RectTransform& rt, const std::string& sprite) const;
  void DrawFilled(const UiDrawContext& ctx, const RectTransform& rt, const std::string& sprite) const;
  mutable std::string CachedSprite_, CachedBundle_, Resolved_;
  mutable unsigned long ResolverGeneration_ = 0;
};

template <class E>
struct EnumFieldNames;
template <>
struct EnumFieldNames<Image::EType> {
  static std::optional<Image::EType> Parse(std::string_view name);
  static std::string_view Name(Image::EType value);
};
template <>
struct EnumFieldNames<Image::EFillMethod> {
  static std::optional<Image::EFillMethod> Parse(std::string_view name);
  static std::string_view Name(Image::EFillMethod value);
};

}  // namespace engine
