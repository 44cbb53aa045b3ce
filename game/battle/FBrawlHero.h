#pragma once
// FBrawlHero: one player of a match as its set-up fixes it - name, ids,
// the hero, gun, bullet and hat records with their upgrade levels and, for
// a bot, its difficulty.
//
// Rules:
// - PlayerID 0 is the player; bots are 1, 2, ... in the order they were
//   made. TeamID equals PlayerID (everyone fights everyone).
// - Records made by the set-up point at the config tables' own entries, and
//   so does a plain C++ copy. CopyOf is the deep copy: a hero pawn keeps one
//   so that boosts may change its records without touching the configs.
// - Hat may be absent; HatLevel is 0 then.
#include <memory>
#include <string>

#include "game/data/AIConfig.h"
#include "game/data/BulletConfig.h"
#include "game/data/GunConfig.h"
#include "game/data/HatsConfig.h"
#include "game/data/HeroConfig.h"

namespace game {

struct FBrawlHero {
  std::string Name;  // shown in the kill feed and over the hero
  int PlayerID = 0;
  int TeamID = 0;
  std::shared_ptr<HeroInfo> Hero;
  int HeroLevel = 0;
  std::shared_ptr<GunInfo> Gun;
  int GunLevel = 0;
  std::shared_ptr<BulletInfo> Bullet;  // the record of Gun->BulletUID
  std::shared_ptr<HatInfo> Hat;
  int HatLevel = 0;
  AIInfo::EDifficulty AIDiff = AIInfo::EDifficulty::EASY;

  // Every record copied into one of its own (the records' CopyOf); a record
  // that is absent stays absent, so a copy never claims a hat the original
  // did not have. An absent Other gives an empty entry.
  static FBrawlHero CopyOf(const FBrawlHero* Other);

  // "{hero} {gun} {bullet}": the three records' texts, empty for an absent one.
  std::string ToString() const;
};

}  // namespace game
