#pragma once
// Draws one sprite (an SVG or PNG under content/sprites, by name) centred on
// its object, `Size` world units large at scale 1, tinted by `Color`.
#include <string>

#include "engine/render/RenderComponent.h"

namespace engine {

class SpriteRenderer : public RenderComponent {
 public:
  std::string Sprite;
  engine::Color Color = engine::Color::White();
  Vec2 Size{1.0f, 1.0f};
  bool FlipX = false;
  bool FlipY = false;

  template <class A>
  void Reflect(A& a) {
    RenderComponent::Reflect(a);
    a.Field("Sprite", Sprite);
    a.Field("Color", Color);
    a.Field("Size", Size);
    a.Field("FlipX", FlipX);
    a.Field("FlipY", FlipY);
  }

  void Submit(Renderer& renderer) const override;
};

}  // namespace engine
