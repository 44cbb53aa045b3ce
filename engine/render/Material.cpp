/*
 * Keeps named colours in materials, shares those materials between renderers by name, and draws a
 * two-coloured disc from them. A renderer gets its material on first request, from the name table
 * or from its own colour list, and may later swap it for a private copy. The table holds weak
 * references, so the renderers' own pointers keep a material alive. Drawing only reads: it takes
 * colours from the material if there is one, else from the list.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
int PropertyHash(std::string_view name) {
  uint32_t h = 2166136261u;
  // FNV-1a, in unsigned arithmetic so that overflow wraps. Equal hashes are not proof of equal
  // names, so lookups compare the text as well.
  for (const char ch : name) h = (h ^ static_cast<uint8_t>(ch)) * 16777619u;
  return static_cast<int>(h);
}

// Shared materials by name; an entry lives as long as a renderer uses it.
std::map<std::string, std::weak_ptr<Material>, std::less<>>& SharedMaterials() {
  static std::map<std::string, std::weak_ptr<Material>, std::less<>> materials;
  return materials;
}
}  // namespace

// The pointer refers into `Colors_`, so a SetColor that appends a property can invalidate it.
const Material::Property* Material::Find(std::string_view property) const {
  const int hash = PropertyHash(property);
  for (const Property& p : Colors_)
    if (p.Hash == hash && p.Name == property) return &p;
  return nullptr;
}

void Material::SetColor(std::string_view property, Color value) {
  const int hash = PropertyHash(property);
  for (Property& p : Colors_)
    if (p.Hash == hash && p.Name == property) {
      p.Value = value;
      return;
    }
  Colors_.push_back(Property{hash, std::string(property), value});
}

bool Material::HasColor(std::string_view property) const { return Find(property) != nullptr; }

Color Material::GetColor(std::string_view property, Color fallback) const {
  const Property* p = Find(property);
  return p ? p->Value : fallback;
}

const std::shared_ptr<Material>& MaterialRenderer::SharedMaterial() {
  if (Material_) return Material_;
  auto make = [this] {
    auto m = std::make_shared<Material>(MaterialName);
    for (const MaterialColor& c : Colors) m->SetColor(c.Name, c.Value);
    return m;
  };
  if (MaterialName.empty()) {
    Material_ = make();
    return Material_;
  }
  auto& shared = SharedMaterials();
  auto it = shared.find(MaterialName);
  // An entry may outlive its material; lock() then gives null and the material is built anew from
  // this renderer's Colors. While it is alive, this renderer's Colors are not consulted.
  if (it != shared.end()) Material_ = it->second.lock();
  if (!Material_) {
    Material_ = make();
    shared[MaterialName] = Material_;
  }
  return Material_;
}

// Passing null makes the next SharedMaterial call look up or build the material again. Clearing
// the flag lets GetMaterial copy the new one.
void MaterialRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  Material_ = std::move(material);
  bPrivate_ = false;
}

Material& MaterialRenderer::GetMaterial() {
  if (!bPrivate_) {
    const std::shared_ptr<Material>& shared = SharedMaterial();
    // `shared` refers to `Material_` itself; the copy is complete before the assignment replaces
    // it.
    Material_ = std::make_shared<Material>(*shared);
    bPrivate_ = true;
  }
  return *Material_;
}

Color MaterialRenderer::ColorOf(std::string_view property, Color fallback) const {
  if (Material_) return Material_->GetColor(property, fallback);
  for (const MaterialColor& c : Colors)
    if (c.Name == property) return c.Value;
  return fallback;
}

void DiscRenderer::Submit(Renderer& renderer) const {
  const Vec2 scale = GetTransform().LossyScale();
  const float radius = 0.5f * Diameter * std::fabs(scale.x);
  // Written this way round so that a NaN radius is rejected along with zero and negative ones.
  if (!(radius > 0.0f)) return;
  const int n = std::clamp(Segments, 8, 128);
  // BorderWidth is a share of the radius: radius 1 with 0.2 puts the inner circle at 0.8.
  const float inner = radius * (1.0f - std::clamp(BorderWidth, 0.0f, 1.0f));
  const PixelColor centre = ToPixelColor(ColorOf(kCenterColor, Color::White()));
  const PixelColor border = ToPixelColor(ColorOf(kBorderColor, Color::Black()));
  DrawCommand c = Placed(DrawKind::Polygon);
  c.Rotation = 0.0f;
  // Vertex 0 the middle, then n on the inner circle in each colour, then n
  // on the rim.
  c.Vertices.reserve(static_cast<size_t>(1 + 3 * n));
  c.Vertices.push_back(DrawVertex{0.0f, 0.0f, centre});
  // The inside in the centre colour, the rim band in the border colour.
  for (int ring = 0; ring < 3; ++ring) {
    // The first two rings lie on the same circle but differ in colour, which keeps the edge
    // between centre and rim sharp instead of a gradient.
    const float r = ring == 0 ? inner : ring == 1 ? inner : radius;
    const PixelColor tint = ring == 0 ? centre : border;
    for (int i = 0; i < n; ++i) {
      const float a = 2.0f * Pi * static_cast<float>(i) / static_cast<float>(n);
      c.Vertices.push_back(DrawVertex{r * std::cos(a), r * std::sin(a), tint});
    }
  }
  c.Indices.reserve(static_cast<size_t>(9 * n));
  const int band = 1 + n;  // the rim band runs from the second ring to the third
  for (int i = 0; i < n; ++i) {
    // The modulo closes the circle. With n = 8, band is 9, and at i = 7, j is 0: the triangles are
    // 0, 8, 1 for the centre and 16, 24, 17 and 16, 17, 9 for the rim.
    const int j = (i + 1) % n;
    c.Indices.insert(c.Indices.end(), {0, 1 + i, 1 + j});
    c.Indices.insert(c.Indices.end(), {band + i, band + n + i, band + n + j});
    c.Indices.insert(c.Indices.end(), {band + i, band + n + j, band + j});
  }
  renderer.Submit(std::move(c));
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::DiscRenderer)
