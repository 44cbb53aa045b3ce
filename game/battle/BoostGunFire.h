#pragma once
// Boost kinds that change how the gun fires: a fire mode of its own
// (Hero::BGunFire), a turned copy of the first fire mode (BGunFireMF) and
// the seconds between shots (BGunFireRate).
//
// Rules:
// - A fire mode's values after the duration come in triples (bullets,
//   spread in degrees, delay in seconds); any other count leaves it without
//   entries (FireData none), and the gun ignores it.
// - The turned copy is taken once, when it is added; it plays side by side
//   with the first mode and leaves with the boost.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "game/battle/Gun.h"
#include "game/battle/HeroBoosts.h"

namespace game {

class Hero::BGunFire : public Hero::ABoostImplementation {
 public:
  static constexpr std::string_view kBadData = "Something wrong with GunFire Data! ";

  // One entry of a fire mode: the gun's own entry type.
  using FireStruct = Gun::FireStruct;

  std::optional<Gun::FireMode> FireData;

  BGunFire(BoostInfo BData, int InstigatorIDToSet);

  // Bullets of one volley of a "GFire" record; 0 for a malformed one.
  static int GetBulletAmount(const BoostInfo* BInfo);
};

class BGunFireMF : public Hero::ABoostImplementation {
 public:
  static constexpr std::string_view kBadData = Hero::BGunFire::kBadData;

  float AngleMF = 1.0f;
  float TimeMF = 1.0f;
  std::shared_ptr<Hero::BGunFire> AddedFireMOde;

  BGunFireMF(BoostInfo BData, int InstigatorIDToSet);
  void OnAdd(Hero* Aim) override;
  void OnRemove() override;
};

class BGunFireRate : public Hero::ABoostImplementation {
 public:
  float FireRateMF = 1.0f;

  BGunFireRate(BoostInfo BData, int InstigatorIDToSet);
  void OnAdd(Hero* Aim) override;
  void OnRemove() override;

 private:
  void Scale(bool bUp);
};

}  // namespace game
