#pragma once
// Draws one line of text at its object: `FontSize` is the line height in
// world units at scale 1; `Alignment` puts the object's position at the
// text's left edge, centre or right edge (always vertically centred).
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/RenderComponent.h"

namespace engine {

class TextRenderer : public RenderComponent {
 public:
  enum class EAlignment { Left, Center, Right };

  std::string Text;
  float FontSize = 0.5f;
  engine::Color Color = engine::Color::White();
  EAlignment Alignment = EAlignment::Center;

  template <class A>
  void Reflect(A& a) {
    RenderComponent::Reflect(a);
    a.Field("Text", Text);
    a.Field("FontSize", FontSize);
    a.Field("Color", Color);
    a.Field("Alignment", Alignment);
  }

  void Submit(Renderer& renderer) const override;
};

// Scene files name the EAlignment by its member name ("Left", "Center", "Right").
template <class E>
struct EnumFieldNames;
template <>
struct EnumFieldNames<TextRenderer::EAlignment> {
  static std::optional<TextRenderer::EAlignment> Parse(std::string_view name);
  static std::string_view Name(TextRenderer::EAlignment value);
};

}  // namespace engine
