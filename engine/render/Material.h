#pragma once
// Materials: named colour properties ("_CenterColor", "_BorderColor") that
// a renderer reads when it draws, shared by every renderer that names the
// same material, with a private copy per renderer on request.
//
// Rules:
// - A renderer's shared material is the one of its MaterialName, made on
//   first use from that renderer's Colors; renderers without a name share
//   with nobody. Changing a shared material changes every renderer that
//   still uses it.
// - GetMaterial() replaces the renderer's material by a private copy the
//   first time it is called (later calls return the same copy), so colours
//   set through it change this renderer alone.
// - A property the material lacks reads as the caller's fallback.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderComponent.h"

namespace engine {

class Material {
 public:
  explicit Material(std::string name = {}) : Name(std::move(name)) {}
  std::string Name;

  void SetColor(std::string_view property, Color value);
  bool HasColor(std::string_view property) const;
  Color GetColor(std::string_view property, Color fallback = Color::White()) const;

 private:
  struct Property {
    int Hash = 0;
    std::string Name;
    Color Value;
  };
  const Property* Find(std::string_view property) const;
  std::vector<Property> Colors_;
};

// One colour property as scene files give it.
struct MaterialColor {
  std::string Name;
  engine::Color Value = engine::Color::White();
  template <class A>
  void Reflect(A& a) {
    a.Field("Name", Name);
    a.Field("Value", Value);
  }
};

class MaterialRenderer : public RenderComponent {
 public:
  std::string MaterialName;
  std::vector<MaterialColor> Colors;

  template <class A>
  void Reflect(A& a) {
    RenderComponent::Reflect(a);
    a.Field("MaterialName", MaterialName);
    a.Field("Colors", Colors);
  }

  // The material this renderer shares (made on first use).
  const std::shared_ptr<Material>& SharedMaterial();
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own copy, made from the shared one on the first call.
  Material& GetMaterial();
  bool HasPrivateMaterial() const { return bPrivate_; }

 protected:
  // What draws: the private copy, else the shared material; none before
  // either exists (then the renderer's Colors are read).
  Color ColorOf(std::string_view property, Color fallback) const;

 private:
  std::shared_ptr<Material> Material_;
  bool bPrivate_ = false;
};

// A disc under something (a shadow, a team ring): the material's
// "_CenterColor" inside and a rim band, the outer BorderWidth share of the
// radius, in "_BorderColor".
class DiscRenderer : public MaterialRenderer {
 public:
  static constexpr std::string_view kCenterColor = "_CenterColor";
  static constexpr std::string_view kBorderColor = "_BorderColor";

  float Diameter = 1.0f;
  float BorderWidth = 0.2f;
  int Segments = 32;

  template <class A>
  void Reflect(A& a) {
    MaterialRenderer::Reflect(a);
    a.Field("Diameter", Diameter);
    a.Field("BorderWidth", BorderWidth);
    a.Field("Segments", Segments);
  }

  void Submit(Renderer& renderer) const override;
};

}  // namespace engine
