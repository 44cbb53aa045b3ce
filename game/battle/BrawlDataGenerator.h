#pragma once
// BrawlDataGenerator: makes the set-up record of every match.
//
// The config hub makes one when all configs are loaded (through the factory
// Make, installed at start-up) and replaces it when the configs load again.
// The campaign controller asks it for the set-up of the user's current
// location; without a location it makes a free deathmatch instead.
//
// Rules:
// - Every draw comes from the Random the caller hands in (the match's own,
//   seeded from the run's seed), in a fixed order, so one seed gives one
//   set-up.
// - The player is entry 0 with ids 0; bots get ids 1, 2, ... in the order
//   they were made, starting again at 1 for every set-up.
// - A set-up is refused (none, with kNoPlayer) when the user's active hero,
//   gun or hat is not owned, or the hero, the gun or its bullet is not in
//   the tables: a match must never start with a bot in the player's place.
// - Anything else that is missing is logged as an error and the set-up goes
//   on with what it has: a bot that cannot be made is left out, and the ids
//   of the bots that were made stay consecutive.
// - Between set-ups it keeps the two name lists (a name is removed when a
//   bot takes it; the hub refills the leaderboard names, and the bot names
//   come back whole once all are used), the bots' hero and gun lists of the
//   last set-up, and the user level those lists were last built for. A free
//   match builds its lists by level every time.
// - Main thread only.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Random.h"
#include "game/battle/FBrawlData.h"
#include "game/data/AIConfig.h"
#include "game/data/BulletConfig.h"
#include "game/data/CampaignConfig.h"
#include "game/data/Configs.h"
#include "game/data/GunConfig.h"
#include "game/data/HatsConfig.h"
#include "game/data/HeroConfig.h"
#include "game/framework/GeneralTypes.h"

namespace game {

class User;

// What one set-up reads besides the generator's tables.
struct FBrawlSetupInput {
  const User* Player = nullptr;   // active items, owned levels, Name, user Level
  const AIConfig* AI = nullptr;   // bot difficulties and the free match's split
  float DeathmatchTimer = 0.0f;   // the free match's duration (brawl config)
  int Players = 0;                // a free match's players, the player included; 0: drawn
};

class BrawlDataGenerator {
 public:
  static constexpr std::string_view kNoPlayer =
      "Unable to set up the match: the active hero, gun or hat is not owned or not in the configs!";
  static constexpr std::string_view kNoLocationLists = "Unable to generate lists for Campaign Location! ";
  static constexpr std::string_view kNoLevelLists = "Unable to generate lists for user level! ";
  static constexpr std::string_view kNoHatRarity = "Something went wrong here! Please fix it!";
  static constexpr std::string_view kTooManyBots =
      "Something wrong with AI Settigns! AIAmount and AI settings by Difficulty is not matched!";
  static constexpr std::string_view kSomethingWrong = "Something wrong here!";
  static constexpr std::string_view kNoBotAtAll = "Something is TOTALLY wrong here! LOL:)";
  static constexpr std::string_view kNoBotRecords = "Something went wrong here!";
  static constexpr std::string_view kNoBrawlHero = "Unable to create FBrawlHero: HeroUID ";
  static constexpr std::string_view kNoBrawlHeroGun = " GunUID: ";
  static constexpr std::string_view kNoHat = "Something went wrong! Please fix it!";
  static constexpr std::string_view kNoNames = "No names for bots and users are available! It's unbeliavable!:)";

  // The hat every bot falls back to when no hat of the asked rarities exists.
  static constexpr std::string_view kFallbackHatUID = "OtherHat01";
  static constexpr int kFallbackHatLevel = 99;
  // At most this many bots of one difficulty come from a split.
  static constexpr int kMaxBotsPerDifficulty = 30;

  // The tables are copied: the copies share the hub's entries, so the
  // set-up still points at the config tables' own records, and a table the
  // hub replaces cannot leave the generator dangling. An absent table is
  // empty. Player-count bounds are made usable (at least 3 players).
  explicit BrawlDataGenerator(const FBrawlDataGeneratorDef& Def);
  // The hub's factory.
  static std::shared_ptr<BrawlDataGenerator> Make(const FBrawlDataGeneratorDef& Def);

  // The set-up of a campaign location, or of a free deathmatch when
  // CurrentLocation is absent; none when the player cannot be set up.
  std::shared_ptr<FBrawlData> GetBrawlDataForCampaignLocation(const CampaignLocation* CurrentLocation,
                                                              const FBrawlSetupInput& In, engine::Random& Rnd);

  // Names of real players for bots, taken before the bot names. The hub
  // fills it from leaderboard answers by passing it to
  // UpdatePlayersNamesForBrawl; a name is removed when a bot takes it.
  std::vector<std::string>& AvailableUserNames() { return AvailableUserNames_; }
  const std::vector<std::string>& AvailableBotNames() const { return AvailableBotNames_; }

  int MinPlayers() const { return MinPlayers_; }  // free match, inclusive
  int MaxPlayers() const { return MaxPlayers_; }  // free match, exclusive
  int CurrentUserLevel() const { return CurrentUserLevel_; }
  const std::vector<HeroConfig::HeroPtr>& AvailableHeroesForBrawl() const { return AvailableHeroesForBrawl_; }
  const std::vector<GunConfig::GunPtr>& AvailableGunsForBrawl() const { return AvailableGunsForBrawl_; }

  // Bots per difficulty [easy, normal, hard] of a campaign location from
  // its percentages of easy and normal bots; the rest are hard.
  static std::array<int, 3> GetEasyMediumHardAIAmountForCampaign(const std::vector<std::int32_t>& AIPercents,
                                                                 int AIAmount);

 private:
  struct FPass;  // one set-up's inputs and random source
  // The player's owned levels and hat rarity that the bots are drawn around.
  struct FUserItems {
    int HeroLevel = 0;
    int GunLevel = 0;
    int HatLevel = 0;
    Rarity HatRarity = Rarity::LEGENDARY;
  };

  std::shared_ptr<FBrawlData> GetBrawlData(FPass& P);
  bool UpdateAvaialbleContentForCampaignLocation(const CampaignLocation& Location, int UserLevel);
  bool UpdateAvailableContentForuserLevel(int UserLevel);
  bool InitAvailableHeroes(int Level);
  bool InitAvailableGuns(int Level);
  bool InitAvailableHeroesFoCampaignLocation(const CampaignLocation& Loca);
  bool InitAvailableGunsFoCampaignLocation(const CampaignLocation& Loca);
  // The player's entry from the user's owned active items (Items gets
  // their levels); none when any of them is missing.
  std::optional<FBrawlHero> AddPlayerBrawlHero(const User* Player, FUserItems& Items) const;
  Rarity PlayerHatRarity(const User& Player) const;
  void AddAIBrawlHeroes(FPass& P, const FUserItems& Items, std::vector<FBrawlHero>& Heroes, int AIAmount,
                        const std::array<int, 3>* EasyMediumHardAI);
  std::optional<FBrawlHero> GetAIHeroByDifficulty(FPass& P, const FUserItems& Items, AIInfo::EDifficulty Diff);
  std::optional<FBrawlHero> GetRandomAIHero(FPass& P, const FUserItems& Items);
  std::optional<FBrawlHero> GetAIBrawlHero(FPass& P, int HLevel, int GLevel, AIInfo::EDifficulty AIDiff,
                                           const HeroConfig::HeroPtr& HInfo, const GunConfig::GunPtr& GInfo,
                                           const StrInt& HatLevel);
  // Logs and gives none when an identifier is empty or the hero, gun or
  // the gun's bullet is not in the tables; the hat only when it is.
  std::optional<FBrawlHero> CreateBrawlHero(const StrInt& HeroLevel, const StrInt& GunLevel,
                                            const StrInt& HatLevel) const;
  StrInt GetRandomHat(FPass& P, Rarity UserRarityHat, int UserHatLevel) const;
  std::string GetRandomNameForBrawlHero(FPass& P);

  HeroConfig AllHeroes_;
  GunConfig AllGuns_;
  HatsConfig AllHats_;
  BulletConfig AllBullets_;
  std::vector<std::string> BotNames_;  // the configured names, to refill from
  std::vector<std::string> AvailableBotNames_;
  std::vector<std::string> AvailableUserNames_;
  std::vector<HeroConfig::HeroPtr> AvailableHeroesForBrawl_;
  std::vector<GunConfig::GunPtr> AvailableGunsForBrawl_;
  int GeneratedPlayersCount_ = 1;
  int CurrentUserLevel_ = -1;
  int MinPlayers_ = 3;
  int MaxPlayers_ = 100;
};

}  // namespace game
