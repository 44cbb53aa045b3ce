#pragma once
// Config set-ups shared by the tests that play a whole match through the
// root: one hero, gun, bullet and hat, and boosts that exist by any name.
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "game/data/Configs.h"
#include "game/framework/ExtensionMethods.h"

namespace game::test {

template <class T>
std::shared_ptr<T> Record(const std::string& uid) {
  auto r = std::make_shared<T>();
  r->UID = uid;
  return r;
}

// "Rookie" (100 HP, speed 4) with "Carbine" (a rifle, 0.5 s between shots,
// "Bullet_Rifle" of 10 damage) and "RookieHat01"; bots of every difficulty
// keep their collider size.
inline void SetOneLoadoutConfigs(Configs& hub) {
  HeroConfig heroes;
  heroes.Data = {Record<HeroInfo>("Rookie")};
  heroes.Data[0]->Health = 100.0f;
  heroes.Data[0]->Speed = 4.0f;
  heroes.GetHeroTable(true);
  hub.AllHeroes = heroes;
  GunConfig guns;
  guns.Data = {Record<GunInfo>("Carbine")};
  guns.Data[0]->BulletUID = "Bullet_Rifle";
  guns.Data[0]->FireRate = 0.5f;
  guns.Data[0]->Type = GunType::RIFFLE;
  guns.GetGunsTable(true);
  hub.AllGuns = guns;
  BulletConfig bullets;
  bullets.Data = {Record<BulletInfo>("Bullet_Rifle")};
  bullets.Data[0]->Damage = 10.0f;
  hub.AllBullets = bullets;
  HatsConfig hats;
  hats.Data = {Record<HatInfo>("RookieHat01")};
  hats.Data[0]->Rar = Rarity::COMMON;
  hats.InitLookupTables(true);
  hub.AllHats = hats;
  AIConfig ai;
  ai.AIDifficulties.resize(3);
  for (AIInfo& d : ai.AIDifficulties) d.ColliderSizeDelta = {1.0f, 1.0f};
  hub.AI = ai;
}

// Any boost asked for by name exists (an experience boost of 0), on a
// 1280x720 screen.
inline void InstallAnyBoostByName() {
  ExtensionServices services;
  services.ScreenSize = [] { return std::pair<int, int>{1280, 720}; };
  services.BoostByUID = [](std::string_view uid) {
    auto info = std::make_shared<BoostInfo>();
    info->UID = std::string(uid);
    info->ImplUID = "HXP";
    info->FVals = {0, 0};
    return info;
  };
  ExtensionMethods::SetServices(services);
}

}  // namespace game::test
