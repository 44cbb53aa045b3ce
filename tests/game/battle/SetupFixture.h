/*
 * Builds the tables, user and settings for a match set-up entirely in memory. The Make functions
 * return single rows, SetUp puts them into the fixture's tables and prepares the hero, gun and hat
 * lookups once their rows are in, and Def is then pointed at those same tables. A test edits the
 * tables, Player or Def before generating, takes the per-match part from Input() or Location(),
 * and reads the result through Bots().
 */
#pragma once
// Small config tables and a user built in code for the match set-up tests:
// three heroes (one locked until level 5), two guns with bullets and one
// whose bullet is missing (never available by level), hats of most
// rarities, three bot difficulties.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/battle/BrawlDataGenerator.h"
#include "game/data/User.h"
#include "game/data/UserInventory.h"

namespace game::test {

// The passive boost is named after the hero, "Passive_Rookie" for "Rookie", so a boost found in a
// result can be traced back to its hero.
inline std::shared_ptr<HeroInfo> MakeHero(const std::string& uid, int unlock) {
  auto hero = std::make_shared<HeroInfo>();
  hero->UID = uid;
  hero->Health = 100.0f;
  hero->Boosts = {"Passive_" + uid};
  hero->Requirements = Requirements{std::nullopt, unlock, {}};
  return hero;
}

inline std::shared_ptr<GunInfo> MakeGun(const std::string& uid, const std::string& bullet, int unlock = 0) {
  auto gun = std::make_shared<GunInfo>();
  gun->UID = uid;
  gun->BulletUID = bullet;
  gun->FireRate = 0.5f;
  gun->Requirements = Requirements{std::nullopt, unlock, {}};
  return gun;
}

inline std::shared_ptr<HatInfo> MakeHat(const std::string& uid, Rarity rar) {
  auto hat = std::make_shared<HatInfo>();
  hat->UID = uid;
  hat->Rar = rar;
  hat->Armor = 1.0f;
  return hat;
}

inline AIInfo MakeDifficulty(IntInt heroDelta, IntInt gunDelta) {
  AIInfo info;
  info.HeroLevelDelta = heroDelta;
  info.GunLevelDelta = gunDelta;
  return info;
}

class SetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Heroes.Data = {MakeHero("Rookie", 0), MakeHero("Scout", 0), MakeHero("Brute", 5)};
    Heroes.GetHeroTable(true);
    Guns.Data = {MakeGun("Bat", "Swing"), MakeGun("Carbine", "Rifle"), MakeGun("Dud", "NoSuchBullet", -1)};
    Guns.GetGunsTable(true);
    // Bullets are matched to guns by exact UID: Bat uses Swing and Carbine uses Rifle. Adding a
    // row named NoSuchBullet here would give Dud a bullet and remove the missing-bullet case.
    for (const char* uid : {"Swing", "Rifle"}) {
      auto bullet = std::make_shared<BulletInfo>();
      bullet->UID = uid;
      bullet->Damage = 10.0f;
      Bullets.Data.push_back(bullet);
    }
    SetHats({{"Common1", Rarity::COMMON}, {"Common2", Rarity::COMMON}, {"Uncommon1", Rarity::UNCOMMON},
             {"Epic1", Rarity::EPIC}, {"Legend1", Rarity::LEGENDARY}, {"Unique1", Rarity::UNIQUE}});
    AI.AIDifficulties = {MakeDifficulty({-1, 0}, {-1, 0}), MakeDifficulty({0, 1}, {0, 1}), MakeDifficulty({1, 2}, {1, 2})};

    Player.Name = "Tester";
    Player.SetLevel(1);
    Player.Inventory = std::make_shared<UserInventory>();
    Player.Inventory->AddHero("Rookie", 3);
    Player.Inventory->AddGun("Carbine", 4);
    Player.Inventory->AddHat("Common1", 2);
    Player.Inventory->ActiveHatUID = "Common1";  // the hero brought its default hat first

    // Def keeps plain pointers to the fixture's members, so it is usable only while the fixture
    // lives, and later edits to the tables show through it.
    Def.Heroes = &Heroes;
    Def.Guns = &Guns;
    Def.Bullets = &Bullets;
    Def.Hats = &Hats;
    // Ten names for at most eight players: the seven bots of a full match can each have a
    // different one.
    Def.BotNames = {"Blaze", "Rusty", "Nova", "Grim", "Pixel", "Tango", "Jinx", "Mako", "Dusty", "Vega"};
    Def.MinPlayers = 4;
    Def.MaxPlayers = 8;
  }

  void SetHats(const std::vector<std::pair<std::string, Rarity>>& hats) {
    // Assigning into the member drops the old rows while Def.Hats stays valid, so a test may call
    // this again after SetUp.
    Hats = HatsConfig();
    for (const auto& [uid, rar] : hats) Hats.Data.push_back(MakeHat(uid, rar));
    Hats.InitLookupTables(true);
  }

  FBrawlSetupInput Input() {
    FBrawlSetupInput in;
    in.Player = &Player;
    in.AI = &AI;
    in.DeathmatchTimer = 90.0f;
    return in;
  }

  // A location of `onField` players (the player included) whose bots use
  // the given heroes and guns.
  static CampaignLocation Location(int onField, std::vector<std::int32_t> percents,
                                   std::vector<std::string> heroes = {"Rookie", "Scout"},
                                   std::vector<std::string> guns = {"Bat", "Carbine"}) {
    CampaignLocation loc;
    loc.Index = 2;
    loc.SceneName = "Map_Test";
    loc.AIAmount = std::move(percents);
    loc.AvailableHeroes = std::move(heroes);
    loc.AvailableGuns = std::move(guns);
    loc.BType = EBrawlType::DEATHMATCH;
    // Location(4, ...) gives the pair 4 and 8.
    loc.BrawlTypeSettings = IntInt(onField, onField + 4);
    loc.BrawlTime = 150.0f;
    loc.AILevelModifier = 0.75f;
    return loc;
  }

  // Skips the first entry, which is the player's; data must hold at least one entry.
  static std::vector<FBrawlHero> Bots(const FBrawlData& data) {
    return std::vector<FBrawlHero>(data.Players.begin() + 1, data.Players.end());
  }

  HeroConfig Heroes;
  GunConfig Guns;
  BulletConfig Bullets;
  HatsConfig Hats;
  AIConfig AI;
  User Player;
  FBrawlDataGeneratorDef Def;
  // The fixed seed makes each test draw the same sequence on every run.
  engine::Random Rnd{1234};
  engine::LogCapture Quiet;  // the set-up's expected errors; tests open their own to assert
};

}  // namespace game::test
