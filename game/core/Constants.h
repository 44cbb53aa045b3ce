#pragma once
// The game's fixed names and numbers in one place: scenes, physics layers,
// folders, asset and bundle names, languages, effect names, store keys and a
// few single values. Everything is fixed at build time except the two config
// folders, which hang off the persistent data path that start-up hands in
// (DirectoryPath::SetPersistentDataPath) and are computed once from it.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/data/EnumText.h"
#include "game/data/Resource.h"

namespace engine {
class GameObject;
}

namespace game {

class BrawlMode;
class PickupItem;
struct Reward;

namespace Constants {

// The config and data version of this build: names the config folder and the
// config requests, and drives the store's version rules.
inline constexpr int CONFIG_VERSION = 21;

inline constexpr std::string_view LOCALE_FILE_PREFIX = "Locale_";
inline constexpr std::string_view ADS = "ads";
inline constexpr std::string_view REVIVE_SKU = "io.tamrick.revive";
inline constexpr std::string_view REVIVE_SKU_2 = "io.tamrick.revive2";
inline constexpr std::string_view REVIVE_SKU_3 = "io.tamrick.revive3";
inline constexpr std::string_view SUBWEEK = "io.tamrick.subweek";
inline constexpr std::string_view DEFAULT_USER_NAME = "Warrior";
inline constexpr std::string_view GACHA_REQ = "GACHA";
inline constexpr std::string_view VIP_REQ = "VIP";
// One-time gift for opening the social page from the shop: 25 HARD, maximum -1.
inline constexpr int NUM_RES_FOR_INST = 25;
inline constexpr ResType RES_TYPE_FOR_INST = ResType::HARD;
inline constexpr std::string_view HAT_DEFAULT_POSFIX = "Hat01";
inline constexpr int UPGRADE_ADS_MAX_COST_HARD = 10;
inline constexpr int UPGRADE_ADS_MAX_COST_SOFT = 1000;

namespace Scenes {
inline constexpr std::string_view Loading = "Loading";
inline constexpr std::string_view Lobby = "Lobby";
}  // namespace Scenes

namespace Layers {
inline constexpr int Obstacle = 8;
inline constexpr int Hero = 9;
inline constexpr int Damage = 10;
inline constexpr int Health = 11;
inline constexpr int Bullet = 12;
inline constexpr int Navigation = 13;
inline constexpr int PickupItem = 14;
inline constexpr int Perception = 15;
inline constexpr int TroopersCharacters = 16;
inline constexpr int GunRange = 17;
}  // namespace Layers

namespace DirectoryPath {
// Start-up sets the app's persistent data folder before the first use of the
// paths below; setting it again recomputes them. Until set it is ".".
void SetPersistentDataPath(std::string path);
const std::string& PersistentDataPath();
// PersistentDataPath + "/Config/"
const std::string& CONFIG_PATH_WO_VERSION();
// CONFIG_PATH_WO_VERSION + "v21/": the folder of the downloaded configs.
const std::string& CONFIG_PATH();
}  // namespace DirectoryPath

namespace AssetNames {
inline constexpr std::string_view PlayerController = "PlayerController";
inline constexpr std::string_view AIController = "AIController";
inline constexpr std::string_view BP_Hero = "BP_Hero";
inline constexpr std::string_view BP_AIAGENT = "AIAgent";
// The player (0) has the player controller, every other player a bot's.
inline std::string_view ControllerName(int PlayerID) { return PlayerID == 0 ? PlayerController : AIController; }
}  // namespace AssetNames

namespace AssetBundleNames {
inline constexpr std::string_view General = "general";
inline constexpr std::string_view Heroes = "heroes";
inline constexpr std::string_view Weapons = "weapons";
inline constexpr std::string_view Hats = "hats";
inline constexpr std::string_view Bullets = "bullets";
inline constexpr std::string_view Boosts = "boosts";
inline constexpr std::string_view Battlefields = "battlefields";
inline constexpr std::string_view VFX = "vfx";
}  // namespace AssetBundleNames

// Languages. The member name is the language code of the locale tables
// ("Locale_" + code); NUM is the count, not a language.
enum class Lang : std::int32_t {
  en = 0,
  ru = 1,
  ja = 2,
  de = 3,
  es_eu = 4,
  es_latam = 5,
  fr = 6,
  pt_eu = 7,
  pt_br = 8,
  zh_s = 9,
  zh_t = 10,
  ko = 11,
  NUM = 12,
};

// The language code ("pt_br"); the decimal value for a value with no name.
std::string LangCode(Lang lang);
// Exact member name to value; false for anything else.
bool LangFromCode(std::string_view code, Lang& out);

namespace Tags {
inline constexpr std::string_view MainCanvas = "MainCanvas";
}  // namespace Tags

namespace VFX {
// Pool tag of a bullet's impact effect: "VFX_" + BulletUID + "Impact".
inline std::string GetImpactName(std::string_view BulletUID) {
  std::string s = "VFX_";
  s += BulletUID;
  s += "Impact";
  return s;
}
}  // namespace VFX

// Names of the key-value store's keys.
namespace UserPrefKeys {
inline constexpr std::string_view User = "USER_PROFILE";
// An unreadable profile is copied here before a new user can be saved over it.
inline constexpr std::string_view UserUnreadable = "USER_PROFILE_UNREADABLE";
inline constexpr std::string_view UserEKey = "EP450XXIH";
inline constexpr std::string_view UnconsumedAchReward = "UNCONSUMED_ACH_REWARD";
inline constexpr std::string_view PrevConfigVersion = "PrevConfigVersion";
inline constexpr std::string_view NumFights = "NumFights";
inline constexpr std::string_view RatedConfigVersion = "RatedConfigVersion";
inline constexpr std::string_view RateGameTime = "RateGameTime";
inline constexpr std::string_view LastActiveTime = "LastActiveTime";
inline constexpr std::string_view VisitedTime = "VisitedTime";
inline constexpr std::string_view IsShowSalesPopup = "IsShowSalesPopup";
inline constexpr std::string_view SalePanelTimeShown = "SalePanelTimeShown";
inline constexpr std::string_view LastDailyBonusShowDate = "LastDailyBonusShowDate";
inline constexpr std::string_view LocationBestReached = "LocationBestReached";
inline constexpr std::string_view Lang = "Lang";
inline constexpr std::string_view AutoFireKey = "AutoFireFlag";
inline constexpr std::string_view NewGuns = "NewGuns";
inline constexpr std::string_view NewHeroes = "NewHeroes";
inline constexpr std::string_view NewHats = "NewHats";
inline constexpr std::string_view SuperboxProgress = "SuperboxProgress";
inline constexpr std::string_view SuperboxStartTime = "SuperboxStartTime";
inline constexpr std::string_view GachaHistory = "GachaHistory";
inline constexpr std::string_view Instagram = "Instagram";
inline constexpr std::string_view LastFreeDailySpin = "LastFreeDailySpin";
inline constexpr std::string_view MSeasonIndex = "MSeasonIndex";
inline constexpr std::string_view MSeasonStart = "MSeasonStart";
inline constexpr std::string_view SeasonNotClaimedLevelsFree = "MSeasonNotClaimedLevels";
inline constexpr std::string_view SeasonNotClaimedLevelsPremium = "SeasonNotClaimedLevelsPremium";
inline constexpr std::string_view SeasonClaimedLevelsFree = "MSeasonClaimedLevels";
inline constexpr std::string_view SeasonClaimedLevelsPremium = "SeasonClaimedLevelsPremium";
inline constexpr std::string_view SeasonLastCheckedRating = "SeasonLastCheckedRating";
inline constexpr std::string_view VipEndDate = "VipEndDate";
inline constexpr std::string_view VibrOnOff = "VIBRATION";
inline constexpr std::string_view IsTutorialFinished = "IsTutorialFinished";
inline constexpr std::string_view HIGHSCORE_PLACE = "HIGHSCORE_PLACE";
inline constexpr std::string_view LastAdFreeShowDate = "LastAdFreeShowDate";
}  // namespace UserPrefKeys

// Signatures of the multicast events that cross subsystems, as function
// types for the engine's event template (e.g. Event<Delegates::OnBrawlOver>).
namespace Delegates {
using OnSomethingHappens = void(bool bSuccess);
using OnBrawlOver = void(int WinTeamID, int UserLevel);
using OnBrawlRestart = void(BrawlMode& brawl);
using OnHealthChange = void(float Now, float Then, int InstigatorID);
using OnHeroDead = void(engine::GameObject* GO, int InstigatorID);
using OnHeroExperienceChange = void(const Resource& Res, int NewLevel, int DeltaLevel);
using OnItemPickup = void(PickupItem& Item);
using OnKillsCountIncrease = void(int delta);
using OnLevelUp = void(const Reward& Eeward);
using OnClick = void(const std::string& STRParam);
}  // namespace Delegates

}  // namespace Constants

template <>
struct EnumMembers<Constants::Lang> {
  static constexpr std::array<EnumMember<Constants::Lang>, 13> Items{{
      {"en", Constants::Lang::en},
      {"ru", Constants::Lang::ru},
      {"ja", Constants::Lang::ja},
      {"de", Constants::Lang::de},
      {"es_eu", Constants::Lang::es_eu},
      {"es_latam", Constants::Lang::es_latam},
      {"fr", Constants::Lang::fr},
      {"pt_eu", Constants::Lang::pt_eu},
      {"pt_br", Constants::Lang::pt_br},
      {"zh_s", Constants::Lang::zh_s},
      {"zh_t", Constants::Lang::zh_t},
      {"ko", Constants::Lang::ko},
      {"NUM", Constants::Lang::NUM},
  }};
};

inline std::string ToString(Constants::Lang v) { return EnumToString(v); }

}  // namespace game
