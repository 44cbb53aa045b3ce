// Scene-file names of the drawing components and of their enumerations.
#include <array>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderHook.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"

namespace engine {

namespace {
constexpr std::array<std::string_view, 3> KindNames{"Rect", "Circle", "Polygon"};
constexpr std::array<std::string_view, 3> AlignmentNames{"Left", "Center", "Right"};
}  // namespace

std::optional<ShapeRenderer::EKind> EnumFieldNames<ShapeRenderer::EKind>::Parse(std::string_view name) {
  return ParseEnumName<ShapeRenderer::EKind>(KindNames, name);
}
std::string_view EnumFieldNames<ShapeRenderer::EKind>::Name(ShapeRenderer::EKind value) {
  return EnumNameOf(KindNames, value);
}
std::optional<TextRenderer::EAlignment> EnumFieldNames<TextRenderer::EAlignment>::Parse(std::string_view name) {
  return ParseEnumName<TextRenderer::EAlignment>(AlignmentNames, name);
}
std::string_view EnumFieldNames<TextRenderer::EAlignment>::Name(TextRenderer::EAlignment value) {
  return EnumNameOf(AlignmentNames, value);
}

void RegisterRenderComponents() {
  auto& registry = ComponentRegistry::Get();
  registry.Register<SpriteRenderer>();
  registry.Register<ShapeRenderer>();
  registry.Register<TextRenderer>();
  registry.Register<Camera>();
}

}  // namespace engine

// Also at static initialisation, for programs that never call the function
// (the linker keeps this file: RegisterRenderComponents lives here).
ENGINE_REGISTER_COMPONENT(engine::SpriteRenderer)
ENGINE_REGISTER_COMPONENT(engine::ShapeRenderer)
ENGINE_REGISTER_COMPONENT(engine::TextRenderer)
ENGINE_REGISTER_COMPONENT(engine::Camera)
