#pragma once
// MuzzleVFXByGunType: the muzzle-flash template of each gun type, by the
// type's value (NONE and MELEE have none). The config hub holds it; the
// entries name templates of the "vfx" bundle, found when first asked for.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/TemplateRef.h"
#include "game/data/Configs.h"
#include "game/data/Enums.h"

namespace game {

class MuzzleVFXByGunType final : public IEditorTable {
 public:
  static constexpr std::string_view kVfxBundle = "vfx";
  // The text resource with the built-in table.
  static constexpr std::string_view kResource = "MuzzleVFXByGunType";

  // Template names, indexed by the GunType value.
  std::vector<std::string> VFXByType;

  template <class A>
  void Reflect(A& a) {
    a.Field("VFXByType", VFXByType);
  }

  // Where templates come from: the root's asset storage by default.
  using TemplateSource = std::function<engine::TemplateRef(std::string_view Name, std::string_view Bundle)>;
  TemplateSource Templates;

  void Init() override {}
  // None for NONE and MELEE, for a value past the list, or a template that
  // cannot be found.
  engine::TemplateRef GetByGunType(GunType GType) const;

  // The table of the built-in resource (an empty one without it).
  static std::shared_ptr<MuzzleVFXByGunType> LoadBuiltIn();
};

}  // namespace game
