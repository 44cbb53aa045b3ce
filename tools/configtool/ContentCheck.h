#pragma once
// The whole content set, loaded as the game loads it, and the checks that
// keep it coherent: every identifier one config names in another resolves,
// every boost carries the values its behaviour reads, every hero has its
// default hat with a placement, every rarity in use has upgrade rows, the
// shop has the offers the code asks for by SKU, and so on.
//
// Configs load from CONFIG_DIR/NAME.bytes when that file exists (the built
// set), else from the source CONFIG_DIR/NAME.json; text resources from
// RESOURCE_DIR/NAME.json.
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "game/data/AIConfig.h"
#include "game/data/AdsConfig.h"
#include "game/data/BoostConfig.h"
#include "game/data/BrawlConfig.h"
#include "game/data/BulletConfig.h"
#include "game/data/CampaignConfig.h"
#include "game/data/GeneralConfig.h"
#include "game/data/GunConfig.h"
#include "game/data/HatPlacement.h"
#include "game/data/HatsConfig.h"
#include "game/data/HeroConfig.h"
#include "game/data/OnboardingConfig.h"
#include "game/data/PlayerConfig.h"
#include "game/data/ShopConfig.h"
#include "game/data/TaskConfig.h"
#include "game/data/UpgradeConfig.h"

namespace configtool {

struct ContentSet {
  game::GeneralConfig General;
  game::HeroConfig Hero;
  game::GunConfig Gun;
  game::BulletConfig Bullet;
  game::OnboardingConfig Onboarding;
  game::BrawlConfig Brawl;
  game::BoostConfig Boost;
  game::ShopConfig Shop;
  game::UpgradeConfig Upgrade;
  game::AdsConfig Ads;
  game::AIConfig AI;
  game::CampaignConfig Campaign;
  game::PlayerConfig Player;
  game::TempTaskConfig Task;
  game::HatsConfig Hats;
  game::HatsCharactersTable HatPlacements;
  game::HatToCharacterTable CharacterTypes;

  // The record of a config of the game's table, by its type (each type is
  // one member above), so loading can walk the table.
  template <class T>
  T& Config() {
    return std::get<T&>(std::tie(General, Hero, Gun, Bullet, Onboarding, Brawl, Boost, Shop, Upgrade, Ads, AI,
                                 Campaign, Player));
  }
};

// False when any file is missing or does not read; `errors` names each.
bool LoadContentSet(const std::filesystem::path& configDir, const std::filesystem::path& resourceDir, ContentSet& out,
                    std::vector<std::string>& errors);

// Every problem found, each a line naming the config, the record and the value.
std::vector<std::string> CheckContentSet(const ContentSet& set);

// The localisation keys the content makes the game look up (item names and
// descriptions, boost cards and info panels, shop offers, missions,
// chapters, gun types and rarities), sorted, each once.
std::vector<std::string> LocalisationKeys(const ContentSet& set);

// The daily-mission kinds the game has trackers for.
const std::vector<std::string>& KnownTaskKinds();

}  // namespace configtool
