#pragma once
// WeaponToACTable: which animator controller a hero model plays for each
// gun model (by the gun's UID, which names its model). The config hub
// holds it and calls Init at start-up.
//
// Rules:
// - Init builds the map from Data; no data is an error. Entries without
//   guns and empty names are skipped; a gun listed twice keeps its first
//   controller and logs "trying to add the same weapon twice!".
// - An entry's Controller names one of Controllers (an unknown name maps to
//   none); the built-in table comes from the text resource
//   "WeaponToACTable", controllers included.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "game/data/Configs.h"

namespace game {

class WeaponToACTable final : public IEditorTable {
 public:
  static constexpr std::string_view kNoData = "There is no Animation Controllers Data! Please fix it!";
  static constexpr std::string_view kTwice = "trying to add the same weapon twice!";
  static constexpr std::string_view kResource = "WeaponToACTable";

  struct WeaponToAC {
    std::string Controller;
    std::vector<std::string> Weapons;
    template <class A>
    void Reflect(A& a) {
      a.Field("Controller", Controller);
      a.Field("Weapons", Weapons);
    }
  };

  std::vector<engine::AnimatorController> Controllers;
  std::vector<WeaponToAC> Data;

  template <class A>
  void Reflect(A& a) {
    a.Field("Controllers", Controllers);
    a.Field("Data", Data);
  }

  // Gun UID -> controller; built by Init.
  std::map<std::string, engine::AnimatorControllerRef, std::less<>> Table;

  void Init() override;
  engine::AnimatorControllerRef GetAnimator(std::string_view WeaponUID) const;
  // A controller by its name (none when unknown), after Init.
  engine::AnimatorControllerRef GetController(std::string_view Name) const;

  // The table of the built-in resource, initialised (an empty one without it).
  static std::shared_ptr<WeaponToACTable> LoadBuiltIn();

 private:
  std::vector<engine::AnimatorControllerRef> Baked_;
};

}  // namespace game
