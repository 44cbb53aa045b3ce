/*
 * Builds the set-up record of a match: the player's hero first, then bots with random heroes,
 * guns, hats, levels and names. A campaign location supplies its own hero and gun lists and
 * difficulty split; without a location a free deathmatch is made from what the player's level
 * allows. Both paths validate the player, refresh the available lists, restart the ID counter and
 * only then add bots, because the bot methods draw from those lists and that counter. The lists
 * and the remaining names belong to the generator and carry over between calls, so one set-up
 * affects the next.
 */
#include "game/battle/BrawlDataGenerator.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/core/Log.h"
#include "game/data/User.h"
#include "game/data/UserInventory.h"

namespace game {
namespace {

constexpr int kFewestPlayers = 3;
constexpr int kLowestLevel = 1;
constexpr int kHighestLevel = 999;
constexpr int kNearLevelDelta = 10;
constexpr int kFallbackNameFirst = 10000;
constexpr int kFallbackNameEnd = 100000;  // exclusive: always five digits

// Brings 64-bit results back into int range by limiting them instead of wrapping.
int ClampToInt(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// A uniform integer in [Lo, Hi], both ends included (Lo when Hi < Lo).
int RangeInclusive(engine::Random& Rnd, int Lo, int Hi) {
  if (Hi <= Lo) return Lo;
  return Rnd.Range(Lo, Hi + 1);  // Hi <= 999 here, so Hi + 1 cannot overflow
}

// A level drawn around the player's: [clamp(Level + Delta.I1), clamp(Level + Delta.I2)].
int LevelAround(engine::Random& Rnd, int Level, const IntInt& Delta) {
  // The sum is made in 64 bits so that a large delta cannot overflow before the clamp. Level 5
  // with deltas -10 and 3 gives the range 1 to 8.
  const int lo = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{Level} + Delta.I1, kLowestLevel, kHighestLevel));
  const int hi = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{Level} + Delta.I2, kLowestLevel, kHighestLevel));
  return RangeInclusive(Rnd, lo, hi);
}

// Uniform in [max(1, Value - Delta), max(2, Value + Delta)).
int RandomNear(engine::Random& Rnd, int Value, int Delta) {
  // The upper end is exclusive: value 50 with delta 10 draws 40 to 59, and value 5 draws 1 to 14.
  // The floors 1 and 2 keep at least level 1 in the range when the value is low.
  const int lo = std::max(1, ClampToInt(std::int64_t{Value} - Delta));
  const int hi = std::max(2, ClampToInt(std::int64_t{Value} + Delta));
  return Rnd.Range(lo, hi);
}

// A uniformly drawn entry; none for an empty list.
template <class T>
T RandomOf(engine::Random& Rnd, const std::vector<T>& List) {
  // For the shared pointers drawn here the empty value is null, which GetAIBrawlHero turns into a
  // refused bot.
  if (List.empty()) return T{};
  return List[static_cast<std::size_t>(Rnd.Range(0, static_cast<int>(List.size())))];
}

// Takes a uniformly drawn name out of a non-empty list.
std::string TakeRandom(engine::Random& Rnd, std::vector<std::string>& Names) {
  const auto at = Names.begin() + Rnd.Range(0, static_cast<int>(Names.size()));
  // The name has to be moved out before erase destroys its element.
  std::string name = std::move(*at);
  Names.erase(at);
  return name;
}

// The smallest integer not below Percent / 100 x Amount, exactly.
int CeilPercentOf(std::int32_t Percent, int Amount) {
  // 30 percent of 9 is 270 / 100, so 2 with a remainder of 70, rounded up to 3. Whole-number
  // arithmetic avoids a float error pushing an exact result up by one.
  const std::int64_t n = std::int64_t{Percent} * Amount;
  std::int64_t q = n / 100;
  if (n % 100 > 0) ++q;  // division truncates towards zero: only positives round up
  return ClampToInt(q);
}

std::string PairText(const StrInt& Pair) { return "[" + Pair.S + ", " + std::to_string(Pair.I) + "]"; }

std::string LocationText(const CampaignLocation& Location) {
  return "CampaignLocation: Index: " + std::to_string(Location.Index) + ", SceneName: " + Location.SceneName;
}

}  // namespace

// Bundles the input and random source of one set-up call. It holds references, so it must not
// outlive that call.
struct BrawlDataGenerator::FPass {
  const FBrawlSetupInput& In;
  engine::Random& Rnd;
  int UserLevel() const { return In.Player ? In.Player->Level() : 0; }
};

BrawlDataGenerator::BrawlDataGenerator(const FBrawlDataGeneratorDef& Def) {
  // A config that is not given leaves the member as constructed; lookups made in it later decide
  // whether a match can be built.
  if (Def.Heroes) AllHeroes_ = *Def.Heroes;
  if (Def.Guns) AllGuns_ = *Def.Guns;
  if (Def.Bullets) AllBullets_ = *Def.Bullets;
  if (Def.Hats) AllHats_ = *Def.Hats;
  // Has to follow the assignment above, which would otherwise replace the prepared tables.
  AllHats_.InitLookupTables(false);
  BotNames_ = Def.BotNames;
  AvailableBotNames_ = BotNames_;

  // The upper bound is fixed first because the lower one is corrected against it. Bounds of (8, 6)
  // become (5, 6), and (4, 3) become (3, 3).
  MaxPlayers_ = std::max(Def.MaxPlayers, kFewestPlayers);
  MinPlayers_ = Def.MinPlayers;
  if (MinPlayers_ < kFewestPlayers) {
    MinPlayers_ = kFewestPlayers;
  } else if (MaxPlayers_ < MinPlayers_) {
    // Below the upper end, but never below the fewest players a match has
    // (bounds such as (4, 3) would otherwise allow two).
    MinPlayers_ = std::max(MaxPlayers_ - 1, kFewestPlayers);
  }
}

std::shared_ptr<BrawlDataGenerator> BrawlDataGenerator::Make(const FBrawlDataGeneratorDef& Def) {
  return std::make_shared<BrawlDataGenerator>(Def);
}

// Returns null only when the player's own hero cannot be built. Unusable location lists are logged
// and replaced, and the match still goes ahead.
std::shared_ptr<FBrawlData> BrawlDataGenerator::GetBrawlDataForCampaignLocation(
    const CampaignLocation* CurrentLocation, const FBrawlSetupInput& In, engine::Random& Rnd) {
  FPass pass{In, Rnd};
  if (!CurrentLocation) return GetBrawlData(pass);

  // The player first: a refused set-up changes none of the generator's lists.
  FUserItems items;
  std::optional<FBrawlHero> player = AddPlayerBrawlHero(In.Player, items);
  if (!player) return nullptr;

  if (!UpdateAvaialbleContentForCampaignLocation(*CurrentLocation, pass.UserLevel()))
    engine::Log::Error(std::string(kNoLocationLists) + LocationText(*CurrentLocation));

  // The player holds ID 0, so the bots are numbered from 1.
  GeneratedPlayersCount_ = 1;
  const CampaignLocation& loc = *CurrentLocation;
  auto data = std::make_shared<FBrawlData>(FBrawlData::EBrawlModeType::CAMPAIGN, loc.BType, loc.BrawlTypeSettings.I1,
                                           loc.BrawlTypeSettings.I2, loc.BrawlTime, loc.AILevelModifier);
  data->Players.push_back(std::move(*player));

  // The lower player limit sets the size of the match, and the player takes one of its places.
  const int bots = data->PlayersLimits.I1 - 1;
  const std::array<int, 3> split = GetEasyMediumHardAIAmountForCampaign(loc.AIAmount, bots);
  // Dereferencing the player is fine here because AddPlayerBrawlHero has already refused a null
  // one.
  items.HatRarity = PlayerHatRarity(*In.Player);
  AddAIBrawlHeroes(pass, items, data->Players, bots, &split);
  return data;
}

// The path without a location: a deathmatch whose lower and upper player limits are the same
// number.
std::shared_ptr<FBrawlData> BrawlDataGenerator::GetBrawlData(FPass& P) {
  FUserItems items;
  std::optional<FBrawlHero> player = AddPlayerBrawlHero(P.In.Player, items);
  if (!player) return nullptr;

  if (!UpdateAvailableContentForuserLevel(P.UserLevel()))
    engine::Log::Error(std::string(kNoLevelLists) + std::to_string(CurrentUserLevel_));

  GeneratedPlayersCount_ = 1;
  // MinPlayers_ when the range is empty; a count asked for is kept to 2..99.
  const int players =
      P.In.Players > 0 ? std::clamp(P.In.Players, 2, 99) : P.Rnd.Range(MinPlayers_, MaxPlayers_);
  auto data = std::make_shared<FBrawlData>(FBrawlData::EBrawlModeType::BRAWL, EBrawlType::DEATHMATCH, players, players,
                                           P.In.DeathmatchTimer, 1.0f);
  data->Players.push_back(std::move(*player));

  // With 6 players asked for there are 5 bots, split by the AI settings when these exist. Without
  // a split all of them come from GetRandomAIHero.
  const int bots = players - 1;
  std::optional<std::array<int, 3>> split;
  if (P.In.AI) split = P.In.AI->GetAIAmountByDifficulty(bots, P.UserLevel());
  items.HatRarity = PlayerHatRarity(*P.In.Player);
  AddAIBrawlHeroes(P, items, data->Players, bots, split ? &*split : nullptr);
  return data;
}

// ---- the bots' heroes and guns ------------------------------------------------

bool BrawlDataGenerator::UpdateAvaialbleContentForCampaignLocation(const CampaignLocation& Location, int UserLevel) {
  if (!InitAvailableHeroesFoCampaignLocation(Location)) {
    engine::Log::Error(kSomethingWrong);
    InitAvailableHeroes(UserLevel);
    engine::Log::Error(kSomethingWrong);
    InitAvailableGuns(UserLevel);
    return false;
  }
  if (!InitAvailableGunsFoCampaignLocation(Location)) {
    engine::Log::Error(kSomethingWrong);
    InitAvailableGuns(UserLevel);
    return false;
  }
  return true;
}

bool BrawlDataGenerator::UpdateAvailableContentForuserLevel(int UserLevel) {
  const bool bDone = InitAvailableHeroes(UserLevel) && InitAvailableGuns(UserLevel);
  // Stored on failure too, since the caller prints it in its error message.
  CurrentUserLevel_ = UserLevel;
  return bDone;
}

// Built again for every set-up by level, even at an unchanged level: a
// campaign location may have replaced the lists since, and a free match must
// not play with that location's heroes and guns.
bool BrawlDataGenerator::InitAvailableHeroes(int Level) {
  // Collected in a local list first, so an empty result leaves the previous list in place and
  // returns false.
  std::vector<HeroConfig::HeroPtr> heroes = AllHeroes_.GetAvailableForLevel(Level);
  if (heroes.empty()) return false;
  AvailableHeroesForBrawl_ = std::move(heroes);
  return true;
}

bool BrawlDataGenerator::InitAvailableGuns(int Level) {
  std::vector<GunConfig::GunPtr> guns = AllGuns_.GetAvailableForLevel(Level);
  if (guns.empty()) return false;
  AvailableGunsForBrawl_ = std::move(guns);
  return true;
}

// Names that the config does not know are skipped; one known hero is enough for success. A name
// listed twice is added twice and so is drawn twice as often.
bool BrawlDataGenerator::InitAvailableHeroesFoCampaignLocation(const CampaignLocation& Loca) {
  std::vector<HeroConfig::HeroPtr> heroes;
  for (const std::string& uid : Loca.AvailableHeroes)
    if (HeroConfig::HeroPtr hero = AllHeroes_.Get(uid)) heroes.push_back(std::move(hero));
  if (heroes.empty()) return false;
  AvailableHeroesForBrawl_ = std::move(heroes);
  return true;
}

bool BrawlDataGenerator::InitAvailableGunsFoCampaignLocation(const CampaignLocation& Loca) {
  std::vector<GunConfig::GunPtr> guns;
  for (const std::string& uid : Loca.AvailableGuns)
    if (GunConfig::GunPtr gun = AllGuns_.Get(uid)) guns.push_back(std::move(gun));
  if (guns.empty()) return false;
  AvailableGunsForBrawl_ = std::move(guns);
  return true;
}

// ---- the player -----------------------------------------------------------------

std::optional<FBrawlHero> BrawlDataGenerator::AddPlayerBrawlHero(const User* Player, FUserItems& Items) const {
  const UserInventory* inventory = Player ? Player->Inventory.get() : nullptr;
  const StrInt* hero = inventory ? inventory->GetHero(inventory->ActiveHeroUID) : nullptr;
  const StrInt* gun = inventory ? inventory->GetGun(inventory->ActiveGunUID) : nullptr;
  const StrInt* hat = inventory ? inventory->GetHat(inventory->ActiveHatUID) : nullptr;
  std::optional<FBrawlHero> entry;
  if (hero && gun && hat) entry = CreateBrawlHero(*hero, *gun, *hat);
  if (!entry) {
    const std::string active =
        inventory ? " Hero: " + inventory->ActiveHeroUID + ", Gun: " + inventory->ActiveGunUID +
                        ", Hat: " + inventory->ActiveHatUID
                  : std::string(" No inventory.");
    engine::Log::Error(std::string(kNoPlayer) + active);
    return std::nullopt;
  }
  Items.HeroLevel = hero->I;
  Items.GunLevel = gun->I;
  Items.HatLevel = hat->I;
  entry->Name = Player->Name;
  // The player always has ID and team 0, which the bots' counter starting at 1 never reuses.
  entry->PlayerID = 0;
  entry->TeamID = 0;
  return entry;
}

// Falls back to LEGENDARY, with an error logged, when the active hat is not in the hat config.
// GetRandomHat starts its choice from this rarity.
Rarity BrawlDataGenerator::PlayerHatRarity(const User& Player) const {
  const HatsConfig::HatPtr hat = Player.Inventory ? AllHats_.Get(Player.Inventory->ActiveHatUID) : nullptr;
  if (hat) return hat->Rar;
  engine::Log::Error(kNoHatRarity);
  return Rarity::LEGENDARY;
}

// ---- the bots --------------------------------------------------------------------

std::array<int, 3> BrawlDataGenerator::GetEasyMediumHardAIAmountForCampaign(const std::vector<std::int32_t>& AIPercents,
                                                                           int AIAmount) {
  if (AIPercents.empty()) return {AIAmount, 0, 0};
  std::array<int, 3> split = {0, 0, 0};
  if (AIPercents[0] > 0) split[0] = CeilPercentOf(AIPercents[0], AIAmount);
  int rest = AIAmount - split[0];
  if (rest <= 0) return split;
  // A single percent covers only easy, and all the others become medium.
  if (AIPercents.size() == 1) {
    split[1] = rest;
    return split;
  }
  // Rounding up twice could exceed the total, so medium is limited to what easy left over.
  split[1] = std::min(CeilPercentOf(AIPercents[1], AIAmount), rest);
  rest -= split[1];
  if (rest <= 0) return split;
  split[2] = rest;
  return split;
}

// Works in two passes: first the split, difficulty by difficulty, then random bots until AIAmount
// is reached. Without a split only the second pass runs. Bots that cannot be made are logged and
// leave the match smaller instead of failing it.
void BrawlDataGenerator::AddAIBrawlHeroes(FPass& P, const FUserItems& Items, std::vector<FBrawlHero>& Heroes,
                                          int AIAmount, const std::array<int, 3>* EasyMediumHardAI) {
  int made = 0;
  if (EasyMediumHardAI) {
    for (int diff = 0; diff < 3; ++diff) {
      // The index follows the order of the split: 0 easy, 1 medium, 2 hard; the same number is
      // cast to the difficulty below.
      const int count = std::min((*EasyMediumHardAI)[static_cast<std::size_t>(diff)], kMaxBotsPerDifficulty);
      for (int i = 0; i < count; ++i) {
        if (made >= AIAmount) {
          engine::Log::Error(kTooManyBots);
          // Leaves only the loop of this difficulty; a later one with a positive count stops at
          // the same test.
          break;
        }
        std::optional<FBrawlHero> bot = GetAIHeroByDifficulty(P, Items, static_cast<AIInfo::EDifficulty>(diff));
        // Fails when there are no AI settings for the difficulty or the drawn parts make no hero;
        // a random bot then takes the place and may have another difficulty.
        if (!bot) {
          engine::Log::Error(kSomethingWrong);
          bot = GetRandomAIHero(P, Items);
        }
        if (bot) {
          Heroes.push_back(std::move(*bot));
          // Counts only bots really added, so the fill loop below tries failed places again.
          ++made;
        } else {
          engine::Log::Error(kNoBotAtAll);
        }
      }
    }
  }
  // Whatever the split did not cover (or the 30-per-difficulty cap cut off)
  // is filled with bots of any difficulty.
  for (int i = made; i < AIAmount; ++i) {
    if (std::optional<FBrawlHero> bot = GetRandomAIHero(P, Items)) Heroes.push_back(std::move(*bot));
    else engine::Log::Error(kSomethingWrong);
  }
}

std::optional<FBrawlHero> BrawlDataGenerator::GetAIHeroByDifficulty(FPass& P, const FUserItems& Items,
                                                                    AIInfo::EDifficulty Diff) {
  const AIInfo* info = P.In.AI ? P.In.AI->Get(Diff) : nullptr;
  if (!info) return std::nullopt;
  // Hero and gun levels are drawn separately, each around the player's own level for that item.
  // The order of these draws decides what a given random sequence produces, so moving one changes
  // the following ones.
  const int heroLevel = LevelAround(P.Rnd, Items.HeroLevel, info->HeroLevelDelta);
  const int gunLevel = LevelAround(P.Rnd, Items.GunLevel, info->GunLevelDelta);
  HeroConfig::HeroPtr hero = RandomOf(P.Rnd, AvailableHeroesForBrawl_);
  GunConfig::GunPtr gun = RandomOf(P.Rnd, AvailableGunsForBrawl_);
  const StrInt hat = GetRandomHat(P, Items.HatRarity, Items.HatLevel);
  return GetAIBrawlHero(P, heroLevel, gunLevel, Diff, hero, gun, hat);
}

std::optional<FBrawlHero> BrawlDataGenerator::GetRandomAIHero(FPass& P, const FUserItems& Items) {
  // Uses a fixed spread of 10 levels instead of the AI settings, so it also works when there are
  // none.
  const int heroLevel = RandomNear(P.Rnd, Items.HeroLevel, kNearLevelDelta);
  const int gunLevel = RandomNear(P.Rnd, Items.GunLevel, kNearLevelDelta);
  const auto diff = static_cast<AIInfo::EDifficulty>(P.Rnd.Range(0, 3));
  HeroConfig::HeroPtr hero = RandomOf(P.Rnd, AvailableHeroesForBrawl_);
  GunConfig::GunPtr gun = RandomOf(P.Rnd, AvailableGunsForBrawl_);
  const StrInt hat = GetRandomHat(P, Items.HatRarity, Items.HatLevel);
  return GetAIBrawlHero(P, heroLevel, gunLevel, diff, hero, gun, hat);
}

std::optional<FBrawlHero> BrawlDataGenerator::GetAIBrawlHero(FPass& P, int HLevel, int GLevel,
                                                             AIInfo::EDifficulty AIDiff,
                                                             const HeroConfig::HeroPtr& HInfo,
                                                             const GunConfig::GunPtr& GInfo, const StrInt& HatLevel) {
  if (!HInfo || !GInfo) {
    engine::Log::Error(kNoBotRecords);
    return std::nullopt;
  }
  // The name and ID are assigned only after this succeeds, so a refused bot uses up neither.
  std::optional<FBrawlHero> bot = CreateBrawlHero(StrInt(HInfo->UID, HLevel), StrInt(GInfo->UID, GLevel), HatLevel);
  if (!bot) return std::nullopt;
  bot->Name = GetRandomNameForBrawlHero(P);
  bot->PlayerID = GeneratedPlayersCount_;
  // Each bot gets its own number as its team, so no two bots are team mates.
  bot->TeamID = GeneratedPlayersCount_;
  ++GeneratedPlayersCount_;
  bot->AIDiff = AIDiff;
  return bot;
}

// Shared by the player and the bots. The hero, the gun and the bullet the gun names must all be
// found, or the entry is refused. All three names must be non-empty, the hat's included.
std::optional<FBrawlHero> BrawlDataGenerator::CreateBrawlHero(const StrInt& HeroLevel, const StrInt& GunLevel,
                                                              const StrInt& HatLevel) const {
  HeroConfig::HeroPtr hero;
  GunConfig::GunPtr gun;
  std::shared_ptr<BulletInfo> bullet;
  if (!HeroLevel.S.empty() && !GunLevel.S.empty() && !HatLevel.S.empty()) {
    hero = AllHeroes_.Get(HeroLevel.S);
    gun = AllGuns_.Get(GunLevel.S);
    if (gun) bullet = AllBullets_.Get(gun->BulletUID);
  }
  if (!hero || !gun || !bullet) {
    engine::Log::Error(std::string(kNoBrawlHero) + PairText(HeroLevel) + std::string(kNoBrawlHeroGun) +
                       PairText(GunLevel));
    return std::nullopt;
  }
  FBrawlHero entry;
  entry.Hero = std::move(hero);
  entry.HeroLevel = HeroLevel.I;
  entry.Gun = std::move(gun);
  entry.GunLevel = GunLevel.I;
  entry.Bullet = std::move(bullet);
  // A hat name missing from the config is tolerated: the entry then simply has no hat.
  if (HatsConfig::HatPtr hat = AllHats_.Get(HatLevel.S)) {
    entry.Hat = std::move(hat);
    entry.HatLevel = HatLevel.I;
  }
  return entry;
}

// Draws among hats of the player's rarity and the next one up, each hat equally likely. The bot's
// hat takes the player's hat level, while the fallback hat comes with its own fixed level.
StrInt BrawlDataGenerator::GetRandomHat(FPass& P, Rarity UserRarityHat, int UserHatLevel) const {
  // Read from the rarity table directly: a rarity without hats is normal
  // here, not the table's "not initialised" fault.
  std::vector<HatsConfig::HatPtr> candidates;
  const auto* table = AllHats_.RarityTable ? &*AllHats_.RarityTable : nullptr;
  auto addRarity = [&](Rarity r) {
    if (!table) return;
    if (auto it = table->find(r); it != table->end()) candidates.insert(candidates.end(), it->second.begin(), it->second.end());
  };
  addRarity(UserRarityHat);
  // Rarities above EPIC get no next step, which would lead past the end of the enumeration.
  if (static_cast<int>(UserRarityHat) <= static_cast<int>(Rarity::EPIC))
    addRarity(static_cast<Rarity>(static_cast<int>(UserRarityHat) + 1));
  if (candidates.empty()) {
    engine::Log::Error(kNoHat);
    return StrInt(std::string(kFallbackHatUID), kFallbackHatLevel);
  }
  const HatsConfig::HatPtr& hat = candidates[static_cast<std::size_t>(P.Rnd.Range(0, static_cast<int>(candidates.size())))];
  // A null entry yields an empty name, which CreateBrawlHero refuses.
  return StrInt(hat ? hat->UID : std::string(), UserHatLevel);
}

std::string BrawlDataGenerator::GetRandomNameForBrawlHero(FPass& P) {
  // Drawn every time, so the draws that follow do not depend on which list
  // the name came from.
  std::string fallback = "Player#" + std::to_string(P.Rnd.Range(kFallbackNameFirst, kFallbackNameEnd));
  // User names go first and are not refilled here: each one drawn leaves the list for good.
  if (!AvailableUserNames_.empty()) return TakeRandom(P.Rnd, AvailableUserNames_);
  // Every bot name is used once before any is used again; then the whole
  // list comes back, so a long run or a crowded match never runs dry.
  if (AvailableBotNames_.empty()) AvailableBotNames_ = BotNames_;
  if (!AvailableBotNames_.empty()) return TakeRandom(P.Rnd, AvailableBotNames_);
  // Reached only when the generator was given no bot names at all, since the refill above would
  // otherwise have supplied one.
  engine::Log::Error(kNoNames);
  return fallback;
}

}  // namespace game
