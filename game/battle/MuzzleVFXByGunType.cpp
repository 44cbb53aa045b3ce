#include "game/battle/MuzzleVFXByGunType.h"

#include "game/core/Game.h"
#include "engine/core/Fields.h"
#include "game/framework/SaveLoadData.h"
#include "game/services/AssetsStorage.h"

namespace game {

namespace {
// Built-in tables name no scene objects: nothing to resolve.
class NoRefs final : public engine::FieldContext {
 public:
  engine::Object* Resolve(const nlohmann::json&) override { return nullptr; }
  nlohmann::json Reference(const engine::Object*) override { return nullptr; }
};

bool ReadBuiltIn(std::string_view name, MuzzleVFXByGunType& out) {
  const auto text = SaveLoadData::LoadTextFileFromRes(name);
  if (!text || text->empty()) return false;
  const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  NoRefs refs;
  return !j.is_discarded() && engine::FieldCodec<MuzzleVFXByGunType>::Read(j, out, refs);
}
}  // namespace

engine::TemplateRef MuzzleVFXByGunType::GetByGunType(GunType GType) const {
  const int index = static_cast<int>(GType);
  if (index <= static_cast<int>(GunType::MELEE) || index >= static_cast<int>(VFXByType.size())) return {};
  const std::string& name = VFXByType[static_cast<size_t>(index)];
  if (name.empty()) return {};
  if (Templates) return Templates(name, kVfxBundle);
  AssetsStorage* assets = Game::Exist() ? Game::I()->GameAssets() : nullptr;
  return assets ? assets->GetTemplate(name, kVfxBundle) : engine::TemplateRef{};
}

std::shared_ptr<MuzzleVFXByGunType> MuzzleVFXByGunType::LoadBuiltIn() {
  auto table = std::make_shared<MuzzleVFXByGunType>();
  ReadBuiltIn(kResource, *table);
  return table;
}

}  // namespace game
