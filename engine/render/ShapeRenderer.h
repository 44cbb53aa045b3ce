#pragma once
// Draws a filled or outlined shape centred on its object: a rectangle of
// `Size`, a circle (ellipse for unequal sizes is not supported: the circle
// takes `Size.x` as its diameter) or a polygon (convex or not) through `Points`
// (object-local, scaled with the object) with an optional colour per point
// for gradients (`PointColors`; missing ones use `Color`).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/RenderComponent.h"

namespace engine {

class ShapeRenderer : public RenderComponent {
 public:
  enum class EKind { Rect, Circle, Polygon };

  EKind Kind = EKind::Rect;
  engine::Color Color = engine::Color::White();
  Vec2 Size{1.0f, 1.0f};
  float Outline = 0.0f;  // 0 fills; above 0 is the outline's thickness (world units)
  std::vector<Vec2> Points;
  std::vector<engine::Color> PointColors;

  template <class A>
  void Reflect(A& a) {
    RenderComponent::Reflect(a);
    a.Field("Kind", Kind);
    a.Field("Color", Color);
    a.Field("Size", Size);
    a.Field("Outline", Outline);
    a.Field("Points", Points);
    a.Field("PointColors", PointColors);
  }

  void Submit(Renderer& renderer) const override;
};

// Scene files name the EKind by its member name ("Rect", "Circle", "Polygon").
template <class E>
struct EnumFieldNames;
template <>
struct EnumFieldNames<ShapeRenderer::EKind> {
  static std::optional<ShapeRenderer::EKind> Parse(std::string_view name);
  static std::string_view Name(ShapeRenderer::EKind value);
};

}  // namespace engine
