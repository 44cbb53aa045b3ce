#pragma once
// Configs: the config hub on the root object.
//
// At start-up (BeginPlay) it deletes the config folders of other versions,
// waits for the loader's server sync, then loads the configs one per frame
// in the order of the config table (ConfigTable.h), reads the text resources "Task" and
// "Hats", builds the derived tables and the match set-up generator, and
// raises OnConfigsLoaded. Afterwards it is the one place the configs are
// read through.
//
// Rules:
// - OnConfigsLoaded is raised exactly once per BeginPlay: true when every
//   step loaded, false (after "Unable to load all configs! Something went
//   wrong! Fix it!") when one did not, so start-up never waits for nothing.
// - No config is read while the sync may still replace it.
// - A config member is absent until its file has loaded.
// - The match set-up generator belongs to the battle code; the hub only
//   makes it, through the factory the battle code installs.
// - Main thread only; the loading routine is a task owned by this component.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/events/Event.h"
#include "engine/loop/Task.h"
#include "game/core/Constants.h"
#include "game/data/AIConfig.h"
#include "game/data/AdsConfig.h"
#include "game/data/BoostConfig.h"
#include "game/data/BrawlConfig.h"
#include "game/data/BulletConfig.h"
#include "game/data/CampaignConfig.h"
#include "game/data/ConfigLoader.h"
#include "game/data/GeneralConfig.h"
#include "game/data/GunConfig.h"
#include "game/data/HatPlacement.h"
#include "game/data/HatsConfig.h"
#include "game/data/HeroConfig.h"
#include "game/data/OnboardingConfig.h"
#include "game/data/ServerRecords.h"
#include "game/data/ShopConfig.h"
#include "game/data/TaskConfig.h"
#include "game/data/UpgradeConfig.h"
#include "game/framework/BinarySerializer.h"

namespace game {

class BrawlDataGenerator;
class User;
class UserInventory;

// What the match set-up generator is made from, once every config is loaded.
struct FBrawlDataGeneratorDef {
  const HeroConfig* Heroes = nullptr;
  const GunConfig* Guns = nullptr;
  const BulletConfig* Bullets = nullptr;
  const HatsConfig* Hats = nullptr;
  int MinPlayers = 3;
  int MaxPlayers = 100;
  std::vector<std::string> BotNames;
};

// An editor-set asset table that the hub initialises before loading.
class IEditorTable {
 public:
  virtual ~IEditorTable() = default;
  virtual void Init() = 0;
};

class Configs : public engine::Component {
 public:
  enum class EState { Idle, Syncing, Loading, Loaded, Failed };

  static constexpr std::string_view kNoWeaponAnimTable =
      "Unassigned refrence to WeaponToAnimCTRTAble! Please assign asset!";
  static constexpr std::string_view kNoHatsCharTable = "Unassigned refrence to HatsCharTable! Please assign asset!";
  static constexpr std::string_view kUnableToLoadConfig = "Unable to load CONFIG! ";
  static constexpr std::string_view kUnableToLoadAll = "Unable to load all configs! Something went wrong! Fix it!";
  static constexpr std::string_view kNoBoost = "Unable to find Boost Info with UID: ";
  static constexpr std::string_view kNoBullet = "BulletInfo for BulletUID = ";
  static constexpr std::string_view kNoBulletTail = " is null";

  using GeneratorFactory = std::function<std::shared_ptr<BrawlDataGenerator>(const FBrawlDataGeneratorDef&)>;

  engine::Event<Constants::Delegates::OnSomethingHappens> OnConfigsLoaded;
  engine::Random RND;

  std::optional<GeneralConfig> General;
  std::optional<game::AdsConfig> AdsConfig;
  std::optional<OnboardingConfig> Onboarding;
  std::optional<HeroConfig> AllHeroes;
  std::optional<GunConfig> AllGuns;
  std::optional<HatsConfig> AllHats;
  std::optional<BulletConfig> AllBullets;
  std::optional<BrawlConfig> Brawl;
  std::optional<BoostConfig> Boosts;
  std::optional<ShopConfig> Shop;
  std::optional<UpgradeConfig> Upgrade;
  std::optional<AIConfig> AI;
  std::optional<CampaignConfig> Campaign;
  std::optional<TaskConfig> Task;

  // Set in the editor (start-up wires them).
  engine::Handle<game::ConfigLoader> ConfigLoader;
  std::shared_ptr<IEditorTable> WTACTable;
  std::shared_ptr<IEditorTable> MVFXTable;
  std::shared_ptr<HatToCharacterTable> HTCTable;

  IEditorTable* WeaponAnimTable() const { return WTACTable.get(); }
  IEditorTable* MuzzleVFXTable() const { return MVFXTable.get(); }
  HatToCharacterTable* HatsCharTable() const { return HTCTable.get(); }

  // Made when all configs are loaded, by the installed factory (none
  // without one).
  const std::shared_ptr<BrawlDataGenerator>& BDGenerator() const { return BDGenerator_; }
  void SetGeneratorFactory(GeneratorFactory factory) { GeneratorFactory_ = std::move(factory); }
  // What the generator was (or would have been) made from.
  const FBrawlDataGeneratorDef& GeneratorDef() const { return GeneratorDef_; }

  // The stored "VIBRATION" setting (0 never set, 1 off, 2 on); start-up
  // points it at the key-value store. Unset: 0.
  void SetVibrationSetting(std::function<int()> setting) { VibrationSetting_ = std::move(setting); }
  // The haptics on-switch, set when all configs are loaded.
  bool HapticsOn() const { return bHapticsOn_; }

  // The player's display name, for the leaderboard rule; start-up points
  // it at the user. Unset or empty: "SomeUserName".
  void SetPlayerName(std::function<std::string()> name) { PlayerName_ = std::move(name); }

  EState State() const { return State_; }

  // Starts the loading routine; subscribe OnConfigsLoaded first.
  void BeginPlay();
  // Loads one config from the loader's bytes: Ref becomes the record when
  // the bytes hold a T, absent when they hold anything else; without bytes
  // Ref keeps what it held. False (with the error) when Ref is absent after.
  template <class T>
  bool InitConfig(std::optional<T>& Ref, std::string_view Name) {
    game::ConfigLoader* loader = ConfigLoader.Get();
    std::optional<ConfigLoader::Bytes> bytes = loader ? loader->GetLoadedConfigBytes(Name) : std::nullopt;
    if (bytes) Ref = BinarySerializer::FromByteArray<T>(*bytes);  // another root, or unreadable: absent
    if (!Ref) {
      engine::Log::Error(std::string(kUnableToLoadConfig) + std::string(Name), this);
      return false;
    }
    return true;
  }
  // Runs the loader's locale sync for that language and waits for it.
  engine::Task SyncLocaleWithServer(std::string Lang);
  // The generator, the haptics switch, OnConfigsLoaded(true).
  void OnAllConfigLoaded();
  // Deletes every folder "v" + number (number other than 21) directly in
  // CONFIG_PATH_WO_VERSION, with its contents; nothing else.
  void DeleteOldVersionConfigDirs();

  // --- queries over the loaded configs (none / defaults when not loaded) ---
  HeroConfig::EntryPtr GetHeroByUID(std::string_view UID) const;
  GunConfig::EntryPtr GetGunByUID(std::string_view UID) const;
  BulletConfig::EntryPtr GetBulletInfo(std::string_view UID) const;
  HatsConfig::HatPtr GetHatByUID(std::string_view UID) const;
  BoostConfig::EntryPtr GetBoostByUID(std::string_view UID) const;
  // Three skills drawn by weight with the hub's own generator; none without
  // the boost config.
  std::optional<std::vector<BoostConfig::EntryPtr>> GetBoostsForLevel(int Lvl, int ActiveSkillsCount, GunType GType,
                                                                     const OwnedSkills* BoostsTable);
  float GetDamageCoefForGun(std::string_view GunUID) const;
  int GetBulletAmount(const GunInfo* GInfo) const;
  // The damage label ("12.5", "8 x3"): the gun's damage plus the upgrade
  // bonus of the owned gun's level (1 when Inventory lacks the gun or is
  // null); none, with the error, for an unknown bullet.
  std::optional<std::string> GetDamageStrForGun(const GunInfo* GInfo, const UserInventory* Inventory) const;
  // The stand-by cost (HARD 6174) without the upgrade config.
  Resource GetUpgradeCost(HGH HeroGunHatIdx, Rarity R, int NewLevel) const;
  Resource GetLockedCost(const Resource* OriginalCost, int LevelDelta) const;
  std::optional<ResourceList> GetRewardForBrawl(int WinTeamID, int PlayerHeroLevel) const;
  std::optional<std::array<float, 3>> StepAmountTimeForExpPickups() const;
  // Adds bot names from a leaderboard answer to the generator's list of
  // players' names (see game::UpdatePlayersNamesForBrawl: more than 10
  // entries, while 4 names or fewer are held, each made plain text first).
  // An answer before the generator exists is kept and handed to it when it
  // is made. Positions are drawn from a stream of the hub's own, so an
  // answer arriving mid-match never shifts the match's draws.
  void UpdatePlayersNamesForBrawl(const std::vector<LeaderboardEntry>* Entries);
  bool GetBoolFromGeneralConfig(int Index) const;
  void SetupTapticValues();
  float GetLoadAdsWaitTime() const;
  ShopConfig::EntryPtr GetShopEntry(std::string_view SKU) const;
  // The new-user rules over the onboarding, hero and gun configs.
  std::shared_ptr<UserInventory> GetOnboardingInventory() const;
  std::shared_ptr<User> GenerateNewUser() const;

 protected:
  void OnCreate() override;

 private:
  engine::Task LoadRoutine();
  void Fail();

  EState State_ = EState::Idle;
  std::shared_ptr<BrawlDataGenerator> BDGenerator_;
  GeneratorFactory GeneratorFactory_;
  FBrawlDataGeneratorDef GeneratorDef_;
  std::function<int()> VibrationSetting_;
  std::function<std::string()> PlayerName_;
  std::vector<std::string> PendingUserNames_;  // until the generator exists
  engine::Random NamesRND_;
  bool bHapticsOn_ = true;
};

}  // namespace game
