#pragma once
// UIBrawlController: the match HUD as the battle sees it - the operations
// the match controller, the rules and the spawner call.
//
// This class is the stand-in the match plays with until the drawn HUD
// exists (headless and windowed alike; it draws nothing): it keeps the
// kill feed and the counters, answers a revive offer by its ReviveChoice
// setting, and its game-over step books the result through
// BrawlMode::GameOver. The drawn HUD derives from it and overrides what it
// shows.
//
// Rules:
// - OnGameOver books through the match controller, which books a match
//   once; AttemptNumber goes back to 1 afterwards.
// - A revive offer keeps its result and level; declining (by the setting,
//   by DeclineRevive, or when a paid revive fails) goes to OnGameOver with
//   them, so an offer always ends.
// - The give-up question only exists while no result screen is shown and
//   the settings button is (not in an onboarding match); it is the UI
//   manager's yes/no popup, or an immediate give-up where none can open.
// - A safe-island offer is answered by SafeIslandChoice: declined unless
//   told otherwise (an ad is never watched for the player by default); a
//   taken offer runs its action first, then the close callback with true;
//   a price the user cannot pay closes it unused.
// - The loader between locations is shown when bHasLoader: the map's
//   loader overlay (Loader) with the tip, its finish once it covers the
//   screen; without an overlay the stand-in finishes it in the next
//   delayed-call phase.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/battle/Emoji.h"
#include "game/data/BoostConfig.h"
#include "game/data/Resource.h"
#include "game/framework/GeneralTypes.h"
#include "game/ui/UILoaderBetween.h"

namespace engine {
class Transform;
}

namespace game {

struct FBrawlData;
class BrawlMode;
class BrawlState;
class Hero;

class UIBrawlController : public engine::Component {
 public:
  // Result identifier of a give-up.
  static constexpr int kGiveUp = 6174;
  static constexpr std::string_view kBadLuck = "BAD LUCK";
  static constexpr std::string_view kNoEmojiHero = "Player's Hero is null!";
  // The player's emoji buttons, in panel order.
  static const std::vector<EEmojiType> kEmojiButtons;

  // How the stand-in answers a revive offer.
  enum class EReviveChoice : int { DECLINE = 0, PAY = 1, FREE_VIP = 2, ADS = 3 };
  // How the stand-in answers a safe-island offer.
  enum class ESafeIslandChoice : int { DECLINE = 0, ADS = 1, PAY = 2 };

  struct FKillFeedLine {
    std::string Killer;  // "BAD LUCK" when no hero made the kill
    std::string Victim;
    int KillerID = -1;
    int VictimID = -1;
  };
  struct FReviveOffer {
    int WinTeamID = 0;
    int PlayerHeroLevel = 0;
    bool bHasTimeForAd = false;
    int Attempt = 1;
  };
  struct FSafeIslandOffer {
    bool IsHeal = false;
    Resource NoAdsCost;
    bool bReminder = false;
    bool bTaken = false;
  };

  // ---- editor-set
  EReviveChoice ReviveChoice = EReviveChoice::DECLINE;
  // The first paid revive's price in HARD when the general config has none.
  int DefaultReviveCost = 10;
  bool bAutofire = false;
  ESafeIslandChoice SafeIslandChoice = ESafeIslandChoice::DECLINE;
  // The loader overlay between two locations.
  bool bHasLoader = true;

  template <class A>
  void Reflect(A& a) {
    a.Field("ReviveChoice", ReviveChoice);
    a.Field("DefaultReviveCost", DefaultReviveCost);
    a.Field("bAutofire", bAutofire);
    a.Field("SafeIslandChoice", SafeIslandChoice);
    a.Field("bHasLoader", bHasLoader);
    a.Field("Loader", Loader);
  }

  // ---- read by the match
  engine::Handle<BrawlMode> Brawl;
  // The map's loader overlay; set in the scene editor.
  engine::Handle<UILoaderBetween> Loader;
  int AttemptNumber = 1;

  // ---- what the stand-in shows (read by tests and the windowed run's log)
  std::vector<FKillFeedLine> KillFeed;
  std::pair<int, int> AliveKills{0, 0};
  std::vector<FReviveOffer> Offers;
  bool bReviveOpen = false;
  bool bResultShown = false;
  int ResultWinTeamID = 0;
  int ResultsShown = 0;
  bool bDamageZoneAlert = false;
  bool bTimerShown = false;
  // The settings button (and with it the give-up); hidden in an onboarding match.
  bool bSettingsVisible = true;
  float TimerDuration = 0.0f;
  int Restarts = 0;
  // Price of the last paid revive this match (0: none yet).
  int LastRevivePrice = 0;
  // Which card the stand-in panel picks, and every offer it was shown.
  int BoostPick = 0;
  bool bBoostSelectOpen = false;
  std::vector<std::vector<BoostConfig::EntryPtr>> BoostOffers;
  // Every safe-island offer shown, and the loader's last tip.
  std::vector<FSafeIslandOffer> SafeIslandOffers;
  int LoaderShown = 0;
  std::string LoaderHelpText;
  // The hero the emoji panel shows its emoji above.
  engine::Handle<Hero> EmojiHero;

  // ---- the operations the battle calls
  virtual void Init(const FBrawlData& BData);
  virtual void Restart(const BrawlState& BState);
  virtual void InitUILevel(Hero*) {}
  virtual void InitFireButton(Hero*) {}
  // The emoji panel follows the player's hero ("Player's Hero is null!"
  // without one); a tap on one of its buttons shows that emoji above it. The
  // stand-in's buttons are the keys 1 to 8, in kEmojiButtons order.
  virtual void InitEmojiPanel(Hero* HComp);
  virtual void OnEmojiClick(EEmojiType Type);
  virtual void ToggleHeroPointers() {}
  virtual void TrackEnemy(engine::Transform*, engine::Transform*, bool) {}
  virtual void OnHeroDead(Hero* HComp, int InstigatorID);
  virtual void UpdateAliveKills();
  virtual void ShowRevive(int WinTeamID, int PlayerHeroLevel, bool bHasTimeForAd);
  virtual void OnRevive(const Resource* Cost, bool IsFreeVip, bool IsForAds);
  // The offer's close path: the result screen with the offer's result.
  virtual void DeclineRevive();
  virtual void OnGameOver(int WinTeamID, int PlayerHeroLevel);
  // The give-up question, through the root's UI manager: yes gives up (once,
  // and only while no result is shown), no plays on. Where the question
  // cannot open (no UI manager, canvas or template) it gives up at once.
  virtual void TryOpenGiveUpYesNoPanel();
  virtual bool GetAutofireCondition() const { return bAutofire; }
  virtual void DamageZoneAlert(bool bOn) { bDamageZoneAlert = bOn; }
  // The card panel. The stand-in picks card BoostPick (the last one when
  // there are fewer; none for an empty offer), calls OnClick with its UID,
  // then OnCheck as a closing panel would.
  virtual void ShowBoostSelect(const std::vector<BoostConfig::EntryPtr>& Cards,
                               std::function<void(const std::string&)> OnClick, std::function<void()> OnCheck);
  virtual bool BoostSelectHasClosed() const { return !bBoostSelectOpen; }
  virtual void NewActiveSkill(const StrInt&) {}
  // The safe island's offer of one more heal (IsHeal) or boost choice, for a
  // rewarded ad or NoAdsCost. OnAdWatched runs when it is taken;
  // OnPanelClosed always runs last, told whether it was.
  virtual void ShowSafeIslandAds(std::function<void()> OnAdWatched, bool IsHeal, const Resource& NoAdsCost,
                                 std::function<void(bool)> OnPanelClosed, bool bReminder);
  // The loader overlay with a tip; OnFinish runs once it has covered the
  // screen. False (nothing run) without a loader.
  virtual bool ShowLoader(int HelpIndex, const std::string& HelpText, std::function<void()> OnFinish);

  // The price of the next paid revive: the config's ReviveCost (or
  // DefaultReviveCost) first, then the previous price times ReviveCostCoeff.
  Resource NextRevivePrice() const;

 protected:
  BrawlMode* Match() const { return Brawl.Get(); }
  void Update() override;
};

}  // namespace game
