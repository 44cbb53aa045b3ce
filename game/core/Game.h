#pragma once
// Game: the root object of the running game.
//
// Rules:
// - A component on a scene object of the loading scene; single instance
//   (AManager<Game>) that survives every scene load. A second root in a
//   later scene destroys itself.
// - Every manager is a component on the root's object or beneath it. The
//   root finds them once (InitGameComponents), in a fixed order, and keeps
//   them as handles; it does not own their lifetimes. A missing manager
//   other than the ads and analytics managers logs "Game Components init
//   failed!!!" once and nothing more: each start-up step checks the
//   manager it needs.
// - Scene changes go through the root (LoadScene, LoadCampaignScene). On
//   every load the UI manager resets its panel stack; the lobby's
//   controller is initialised when "Lobby" loads; a map's match controller
//   registers itself (OnBrawlSceneLoaded).
// - A player's scene change goes behind the loader overlay: the leaving
//   scene takes the next tip of its direction (into a match 0, 1, 0, ...;
//   to the lobby 2, 3, 3, ...), shows it and fades the overlay in, then
//   loads (LoadSceneBehindLoader); every arriving scene fades its overlay
//   out with the same tip. The lobby repeats a tip only once a tip into a
//   match has been taken.
// - The sale popup that waits for the sale catalogue belongs to the lobby
//   entry that asked for it: leaving the lobby drops the wait, so it never
//   opens in a match.
// - The match reward: each start or restart of a match subscribes
//   OnBrawlOver to the match's over event exactly once (a restart without a
//   match-over never leaves a second subscription), and OnBrawlOver removes
//   it, so a match that ends pays once. The reward goes into the inventory
//   with saving asked for; the user is saved even before the user manager
//   has taken over the saving of transactions.
// - The root keeps the key-value store of the game when no store component
//   was given to it: a Persistence over the store in the data folder. A
//   store that cannot be opened there is logged once, by the store, and the
//   game runs on a store in memory.
// - At start-up (InitFirst) the root connects the extension methods to the
//   game: gun damage coefficients and boosts from its config hub, the
//   screen for the on-screen test, the chest-kind parser. Its destruction
//   disconnects them again.
// - Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/core/SceneManager.h"
#include "engine/events/Event.h"
#include "engine/formats/DateTime.h"
#include "engine/loop/Task.h"
#include "game/data/Resource.h"
#include "game/data/Reward.h"
#include "game/framework/AManager.h"

namespace engine {
class KeyValueStore;
}

namespace game {

class Configs;
class AdsManager;
class AnalyticsManager;
class Persistence;
class AssetsStorage;
class ServerManager;
class Locale;
class UserManager;
class UserLevelController;
class UIManager;
class SoundManager;
class TaskManager;
class GameNotificationsManager;
class CampaignController;
class NewEntriesController;
class Gacha;
class LobbyMode;
class BrawlMode;
class UILoaderBetween;
struct SaleData;
class User;
class UserInventory;
struct GunInfo;
struct FBrawlData;
struct HeroInfo;
struct HatInfo;

class Game : public AManager<Game> {
 public:
  enum class SceneTypes { LOBBY = 0, CAMPAIGN = 1 };

  static constexpr std::string_view kComponentsInitFailed = "Game Components init failed!!!";
  static constexpr std::string_view kSomethingWentWrong = "Something went wrong here!";
  static constexpr std::string_view kRateUs = "RATE US!";
  static constexpr std::string_view kSceneLoaded = "Scene loaded: ";
  // The screen of a run without one (headless, no renderer): the window's
  // default size.
  static constexpr int kVirtualScreenWidth = 1280;
  static constexpr int kVirtualScreenHeight = 720;

  bool DontDOnLoad() const override { return true; }

  // --- the managers (absent until InitGameComponents, or when missing)
  Configs* GameConfigs() const;
  AdsManager* Ads() const;
  AnalyticsManager* Analytics() const;
  Persistence* GamePersist() const;
  AssetsStorage* GameAssets() const;
  game::ServerManager* ServerManager() const;
  game::Locale* Locale() const;
  game::UserManager* UserManager() const;
  UserLevelController* UserLevelCTR() const;
  UIManager* UI() const;
  game::SoundManager* SoundManager() const;
  game::TaskManager* TaskManager() const;
  GameNotificationsManager* NotificationsManager() const;
  CampaignController* Campaign() const;
  NewEntriesController* NewEntries() const;
  Gacha* GachaController() const;

  // The user held by the user manager; none without one.
  game::User* User() const;

  // The game server, when this run plays online (a server was chosen for
  // it); none offline. Config sync and account requests go only here.
  game::ServerManager* OnlineServer() const;
  // Editor field: whether this run talks to the game server. The desktop
  // build plays offline unless a server is chosen on the command line.
  bool bUseServer = false;
  // Editor field: the game's page the desktop review flow opens (https only).
  std::string ReviewPageUrl = "https://tamrick.io/arena";

  // A run that plays its matches by itself (the headless autoplay) sets
  // these: the scene the start-up launches instead of its own choice (empty:
  // its choice), and a hook that sees every match controller before its
  // set-up and may give one of its own (none: the campaign's).
  std::string LaunchScene;
  std::function<std::shared_ptr<const FBrawlData>(BrawlMode&)> OnBrawlSetUp;

  // --- other state
  bool IsHasPremium = false;
  engine::DateTime VipEndDate;
  bool IsHasVip() const { return VipEndDate > engine::DateTime::Now(); }
  LobbyMode* Lobby() const;
  BrawlMode* Brawl() const;

  // --- events announcing upgrades, ratings, offers, ad-free and VIP
  engine::Event<void(const GunInfo*, const HeroInfo*, const HatInfo*)> OnUpgradeItemEvent;
  engine::Event<void()> OnRateGameEvent;
  engine::Event<void(const std::string& UID, const std::string& SKU, bool bSuccess)> OnProductBoughtEvent;
  engine::Event<void()> OnPremiumTakenEvent;
  engine::Event<void()> OnVipTakenEvent;

  template <class A>
  void Reflect(A& a) {
    a.Field("bUseServer", bUseServer);
    a.Field("ReviewPageUrl", ReviewPageUrl);
  }

  // --- start-up
  void InitFirst();
  void InitGameComponents();
  void InitSecond();

  // --- scenes
  void LoadScene(SceneTypes Type);
  void LoadScene(const std::string& SceneName);
  void LoadCampaignScene(int CampaignIndex, int ChapterIndex);
  void OnBrawlSceneLoaded(BrawlMode* BModeToSet);
  void OnSceneLoaded(const std::string& SceneName, engine::LoadSceneMode Mode);
  void OnLobbySceneLoaded();
  // Leaves the current scene behind its loader overlay with the next tip
  // of the direction (into a match for CAMPAIGN); without an overlay the
  // scene loads at once.
  void LoadSceneBehindLoader(SceneTypes Type);
  // The loader overlay of the loaded scenes, inactive ones included; none
  // when there is none.
  static UILoaderBetween* SceneLoader();

  // --- the match hook
  void OnBrawlRestart(BrawlMode& brawl);
  void OnBrawlOver(int WinTeamID, int PlayerLevel);

  // --- user
  void OnResChangeEvent(const Resource& Now, const Resource& Delta);
  static constexpr std::string_view kBadUserName =
      "Refused user name: a name is 3 to 15 characters without control characters";
  // Sets and saves the user's name when it follows the name rules
  // (game/data/UserName.h, trimmed); false, logged, old name kept otherwise.
  bool SetUserName(const std::string& NewName);
  void ShowDailyBonusIfNeed();

  // The ad-free state on; with `bRaiseEvent` OnPremiumTakenEvent too.
  // Nothing when it is on already, so the event is raised once.
  void SetHasPremium(bool bRaiseEvent);
  // VIP until EndDate, stored; with `bRaiseEvent` OnVipTakenEvent too.
  // Nothing while VIP lasts.
  void SetHasVip(bool bRaiseEvent, const engine::DateTime& EndDate);

  // --- upgrades: exactly one of gun, hero and hat is given (gun, else hero,
  // else hat is used when more are). NewLevel is the level after the upgrade.
  static constexpr std::string_view kNoUpgradeCost = "Upgrade cost for ";
  static constexpr std::string_view kNotEnoughRes = "Upgrade -> Not enought ress! ";

  // The upgrade config's cost for the item's rarity; none without an item
  // or a config hub (HARD 6174 when the hub has no upgrade config).
  std::optional<Resource> GetUpgradeCost(const GunInfo* Gun, const HeroInfo* Hero, const HatInfo* Hat,
                                         int NewLevel) const;
  // The user can pay the cost; true when there is no cost.
  bool IsCanUpgradeItem(const GunInfo* Gun, const HeroInfo* Hero, const HatInfo* Hat, int NewLevel) const;
  // The owned level; -1 when nothing is given or the item is not owned.
  int GetItemCurrentLevel(const GunInfo* Gun, const HeroInfo* Hero, const HatInfo* Hat) const;
  // A rewarded ad may pay: a HARD cost below 10 or a SOFT cost below 1000
  // that the user cannot pay, with a rewarded ad ready.
  bool IsCanUpgradeItemForAds(const GunInfo* Gun, const HeroInfo* Hero, const HatInfo* Hat, int NewLevel) const;
  // Pays the cost (nothing when free), raises the owned level by one,
  // reports it, saves the user locally and raises OnUpgradeItemEvent. False,
  // changing nothing, without a cost, a user or an owned item, or when the
  // user cannot pay (kNotEnoughRes with the cost).
  bool UpgradeItem(const GunInfo* Gun, const HeroInfo* Hero, const HatInfo* Hat, int NewLevel, bool IsForFree);

  // --- offers
  // The grant of every offer: ad-free from a shop pack, VIP from the weekly
  // offer, the reward into the inventory (saved, also to the server), then
  // OnProductBoughtEvent(UID, SKU, true). Rew may be none.
  void OnProductBought(const std::string& ProductUID, const std::string& ProductSKU, Reward* Rew);
  // The weekly VIP offer, granted at once; nothing while VIP lasts.
  void BuyVip();
  // Stores the campaign's best location when it is 0 (a new run) or beyond
  // the stored one.
  void SetLocationBestReached(int NewLocation);
  // The rate-us popup is due: this build is not rated yet, the user is at
  // least at the config's level, past the first campaign or at its chapter,
  // the hours since the last rate-us popup and the fights since the data
  // version changed have passed the config's counts (3, 1, 24 and 3 without
  // a general config).
  bool CheckRateUsPanelConditions() const;
  // The player chose to rate the game: OnRateGameEvent, this build marked
  // as rated, the review asked for (AskUserForReview) and reported.
  void RateGame();
  // The review flow of the review service: asked for, then launched; an
  // error code of either step is logged and ends it.
  engine::Task AskUserForReview();
  static constexpr std::string_view kReviewRequestFailed = "Review request failed, error code: ";
  static constexpr std::string_view kReviewLaunchFailed = "Review launch failed, error code: ";
  // The sale popup at lobby entry: when switched on and its cool-down has
  // passed, the sale of the highest priority opens (waiting for the sale
  // catalogue when it has not arrived; the wait ends with the lobby).
  void CheckShowSalePopup();

  // The lobby's sale catalogue, as the sale popup reads it. The shop sets
  // it; none: no catalogue, no popup.
  class ISaleCatalogue {
   public:
    virtual ~ISaleCatalogue() = default;
    // The catalogue of this lobby entry has arrived.
    virtual bool HasArrived() const = 0;
    // The sale of the highest priority; none when there is no sale.
    virtual const SaleData* GetSaleWithHighestPriority() const = 0;
    // Raised when the catalogue arrives.
    engine::Event<void()> OnSalesArrived;
  };
  std::shared_ptr<ISaleCatalogue> SaleCatalogue;

  Game();
  ~Game() override;

 protected:
  void OnDestroy() override;

 private:
  void EnsurePersistence();
  // Fades the arriving scene's loader overlay out (with its tip).
  void HideArrivalLoader(bool bLobby);
  void OnSalesArrived();
  void ShowSalePopupNow();
  void DropSaleWait();
  void ConnectExtensionServices();
  void DisconnectExtensionServices();

  engine::Handle<Configs> GameConfigs_;
  engine::Handle<AdsManager> Ads_;
  engine::Handle<AnalyticsManager> Analytics_;
  engine::Handle<Persistence> GamePersist_;
  engine::Handle<AssetsStorage> GameAssets_;
  engine::Handle<game::ServerManager> ServerManager_;
  engine::Handle<game::Locale> Locale_;
  engine::Handle<game::UserManager> UserManager_;
  engine::Handle<UserLevelController> UserLevelCTR_;
  engine::Handle<UIManager> UI_;
  engine::Handle<game::SoundManager> SoundManager_;
  engine::Handle<game::TaskManager> TaskManager_;
  engine::Handle<GameNotificationsManager> NotificationsManager_;
  engine::Handle<CampaignController> Campaign_;
  engine::Handle<NewEntriesController> NewEntries_;
  engine::Handle<Gacha> GachaController_;
  engine::Handle<LobbyMode> Lobby_;
  engine::Handle<BrawlMode> Brawl_;

  // The store under the Persistence this root made for itself.
  std::unique_ptr<engine::KeyValueStore> Store_;
  engine::Connection SceneLoadedHook_;
  engine::Connection ResChangeHook_;
  engine::Connection SaleWait_;
  // A scene change behind the overlay has started and not yet loaded.
  bool bLeavingScene_ = false;
  engine::Handle<LobbyMode> SaleWaitLobby_;
  bool bExtensionServicesConnected_ = false;
};

// Registers the component types of the root and its managers, so scene
// files can name them. Safe to call more than once.
void RegisterGameComponents();

}  // namespace game
