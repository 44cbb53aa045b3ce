/*
 * Holds the state of the match HUD and passes the player's answers on to the match. Revive, boost
 * and safe island offers are recorded in lists and can be answered at once from the preset fields
 * ReviveChoice, BoostPick and SafeIslandChoice, so a caller's callbacks may run before its call
 * returns. A revive goes from ShowRevive through OnRevive to BrawlMode; a refusal or a failed
 * payment goes through DeclineRevive to OnGameOver, which reports the result. AttemptNumber and
 * LastRevivePrice carry over from one revive to the next.
 */
#include "game/battle/UIBrawlController.h"

#include <algorithm>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "game/battle/BrawlMode.h"
#include "game/battle/BrawlState.h"
#include "game/battle/FBrawlData.h"
#include "game/battle/Hero.h"
#include "game/core/Game.h"
#include "game/data/Configs.h"
#include "game/data/User.h"
#include "game/data/UserInventory.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/UILoaderBetween.h"
#include "game/ui/UIManager.h"

namespace game {

// The order is the key layout: Update maps Num1 to EmojiAngry and so on up to Num8 for EmojiSilly,
// which needs the number keys to follow one another in engine::Key.
const std::vector<EEmojiType> UIBrawlController::kEmojiButtons{
    EEmojiType::EmojiAngry, EEmojiType::EmojiCool,      EEmojiType::EmojiCry,      EEmojiType::EmojiKiss,
    EEmojiType::EmojiLaughCry, EEmojiType::EmojiPoop, EEmojiType::EmojiShocked, EEmojiType::EmojiSilly};

// A null hero is logged but still stored, which turns the emoji keys off.
void UIBrawlController::InitEmojiPanel(Hero* HComp) {
  if (!HComp) engine::Log::Error(kNoEmojiHero, this);
  EmojiHero = HComp;
}

void UIBrawlController::OnEmojiClick(EEmojiType Type) {
  Hero* hero = EmojiHero.Get();
  if (BrawlMode* brawl = Match(); brawl && hero) brawl->ShowEmoji(Type, &hero->GetTransform());
}

void UIBrawlController::Update() {
  if (!EmojiHero) return;
  const engine::InputState& in = engine::Input::Current();
  for (size_t i = 0; i < kEmojiButtons.size(); ++i)
    if (in.Pressed(static_cast<engine::Key>(static_cast<int>(engine::Key::Num1) + static_cast<int>(i))))
      OnEmojiClick(kEmojiButtons[i]);
}

// Hiding the settings in the onboarding match also blocks the give-up question, which checks the
// same flag. A deathmatch without a positive duration still shows its timer, at length 0.
void UIBrawlController::Init(const FBrawlData& BData) {
  bTimerShown = BData.BType == EBrawlType::DEATHMATCH;
  bSettingsVisible = BData.BType != EBrawlType::ONBOARDING;
  TimerDuration = bTimerShown && BData.Duration > 0.0f ? BData.Duration : 0.0f;
}

void UIBrawlController::Restart(const BrawlState&) {
  ++Restarts;
  KillFeed.clear();
  Offers.clear();
  bReviveOpen = false;
  bResultShown = false;
  LastRevivePrice = 0;
  UpdateAliveKills();
}

void UIBrawlController::OnHeroDead(Hero* HComp, int InstigatorID) {
  if (HComp) {
    const BrawlMode* brawl = Match();
    // An instigator who is no hero of the match leaves killer null; the feed then shows kBadLuck
    // with the id -1.
    const Hero* killer = brawl && brawl->BState ? brawl->BState->GetHero(InstigatorID) : nullptr;
    KillFeed.push_back({killer ? killer->HeroName() : std::string(kBadLuck), HComp->HeroName(),
                        killer ? InstigatorID : -1, HComp->PlayerID()});
  }
  UpdateAliveKills();
}

void UIBrawlController::UpdateAliveKills() {
  const BrawlMode* brawl = Match();
  if (brawl && brawl->BState) AliveKills = brawl->BState->GetAliveKills(0);
}

void UIBrawlController::ShowRevive(int WinTeamID, int PlayerHeroLevel, bool bHasTimeForAd) {
  // Without time for an ad the first, ad-based offer is skipped.
  if (!bHasTimeForAd && AttemptNumber == 1) AttemptNumber = 2;
  // The offer is stored and marked open before the choice runs: DeclineRevive reads the winning
  // team from the last offer, and both answers return early while none is open.
  Offers.push_back({WinTeamID, PlayerHeroLevel, bHasTimeForAd, AttemptNumber});
  bReviveOpen = true;
  switch (ReviveChoice) {
    case EReviveChoice::DECLINE:
      DeclineRevive();
      break;
    case EReviveChoice::PAY: {
      const Resource price = NextRevivePrice();
      OnRevive(&price, false, false);
      break;
    }
    case EReviveChoice::FREE_VIP:
      OnRevive(nullptr, true, false);
      break;
    case EReviveChoice::ADS:
      OnRevive(nullptr, false, true);
      break;
  }
}

void UIBrawlController::OnRevive(const Resource* Cost, bool IsFreeVip, bool IsForAds) {
  BrawlMode* brawl = Match();
  if (!brawl || !bReviveOpen) return;
  bReviveOpen = false;
  if (Cost && Cost->Amount > 0) LastRevivePrice = Cost->Amount;
  // A revive that could not be paid ends the offer the way a refusal does.
  if (!brawl->PayAndRevive(Cost)) {
    // Opened again only because DeclineRevive ignores a closed offer.
    bReviveOpen = true;
    DeclineRevive();
    return;
  }
  // Counted only once the revive went through, so a failed payment reports the old number to
  // GameOver.
  ++AttemptNumber;
  if (IsFreeVip)
    brawl->UseVipRevive();
  else if (IsForAds)
    brawl->UseAdsRevive();
}

void UIBrawlController::DeclineRevive() {
  if (!bReviveOpen || Offers.empty()) return;
  bReviveOpen = false;
  const FReviveOffer offer = Offers.back();
  OnGameOver(offer.WinTeamID, offer.PlayerHeroLevel);
}

void UIBrawlController::OnGameOver(int WinTeamID, int PlayerHeroLevel) {
  (void)PlayerHeroLevel;
  bReviveOpen = false;
  bDamageZoneAlert = false;
  // Set before the match is told, so a late yes from the give-up panel finds the result already
  // shown and does nothing.
  bResultShown = true;
  ResultWinTeamID = WinTeamID;
  ++ResultsShown;
  if (BrawlMode* brawl = Match()) brawl->GameOver(WinTeamID, AttemptNumber);
  // Reset only after GameOver has received the number of this match.
  AttemptNumber = 1;
}

void UIBrawlController::TryOpenGiveUpYesNoPanel() {
  if (bResultShown || !bSettingsVisible) return;
  // The answer may come frames later: by then the HUD may be gone, or the
  // match may have ended by itself, and a late yes must not book it twice.
  engine::Handle<UIBrawlController> self(this);
  auto yes = [self] {
    UIBrawlController* hud = self.Get();
    if (hud && !hud->bResultShown) hud->OnGameOver(kGiveUp, 0);
  };
  UIManager* ui = Game::Exist() ? Game::I()->UI() : nullptr;
  if (ui && ui->ShowGiveUpYesNoPanel(yes)) return;
  // A screen that cannot ask still lets the player give up.
  OnGameOver(kGiveUp, 0);
}

// The first price is the config's ReviveCost, or DefaultReviveCost when that is missing or not
// positive. Later prices grow from the last one: with a coefficient of 1.5, a last price of 25
// gives 37.5, rounded to 38. Without a config the default price stays.
Resource UIBrawlController::NextRevivePrice() const {
  const Game* root = Game::Exist() ? Game::I() : nullptr;
  const Configs* configs = root ? root->GameConfigs() : nullptr;
  const GeneralConfig* general = configs && configs->General ? &*configs->General : nullptr;
  int price = general && general->ReviveCost > 0 ? general->ReviveCost : DefaultReviveCost;
  if (LastRevivePrice > 0 && general)
    price = static_cast<int>(std::lround(static_cast<float>(LastRevivePrice) * general->ReviveCostCoeff));
  return Resource{ResType::HARD, price, -1};
}

void UIBrawlController::ShowBoostSelect(const std::vector<BoostConfig::EntryPtr>& Cards,
                                        std::function<void(const std::string&)> OnClick,
                                        std::function<void()> OnCheck) {
  BoostOffers.push_back(Cards);
  if (Cards.empty()) return;
  // The pick is held within the cards: a BoostPick of 5 with three cards takes index 2. Empty
  // offers have returned above, as their upper bound would be -1; they call neither callback.
  const int pick = std::clamp(BoostPick, 0, static_cast<int>(Cards.size()) - 1);
  const BoostConfig::EntryPtr& card = Cards[static_cast<size_t>(pick)];
  // Open while the click runs; the check callback may show the next offer.
  const bool wasOpen = bBoostSelectOpen;
  bBoostSelectOpen = true;
  if (OnClick && card) OnClick(card->UID);
  // Puts back the earlier value instead of false, so an offer shown from inside another's click
  // does not mark the outer one closed.
  bBoostSelectOpen = wasOpen;
  if (OnCheck) OnCheck();
}

void UIBrawlController::ShowSafeIslandAds(std::function<void()> OnAdWatched, bool IsHeal, const Resource& NoAdsCost,
                                          std::function<void(bool)> OnPanelClosed, bool bReminder) {
  SafeIslandOffers.push_back({IsHeal, NoAdsCost, bReminder, false});
  bool bTaken = SafeIslandChoice == ESafeIslandChoice::ADS;
  if (SafeIslandChoice == ESafeIslandChoice::PAY) {
    Game* root = Game::Exist() ? Game::I() : nullptr;
    game::User* user = root ? root->User() : nullptr;
    UserInventory* inventory = user ? user->Inventory.get() : nullptr;
    // A price that cannot be paid leaves the offer dead: closing it counts as not taken.
    if (inventory && inventory->Has(NoAdsCost)) {
      // A price below 1 that passes the check above is taken without a transaction or an analytics
      // entry.
      if (NoAdsCost.Amount >= 1) {
        const ResourceList price(NoAdsCost);
        inventory->MakeTransaction(nullptr, &price, false);
        if (AnalyticsManager* analytics = root->Analytics())
          analytics->InventoryTransaction(NoAdsCost, AnalyticsManager::CurrencyCat::safe_island,
                                          IsHeal ? "safe_island_heal" : "safe_island_skill");
      }
      bTaken = true;
    }
  }
  // Written before the callbacks run: one of them may open another offer, and back() would then be
  // that one.
  SafeIslandOffers.back().bTaken = bTaken;
  if (bTaken && OnAdWatched) OnAdWatched();
  // Runs for a refused offer too, and after the grant when the offer was taken.
  if (OnPanelClosed) OnPanelClosed(bTaken);
}

bool UIBrawlController::ShowLoader(int HelpIndex, const std::string& HelpText, std::function<void()> OnFinish) {
  // False tells the caller that OnFinish will not run from here, so it has to go on by itself.
  if (!bHasLoader) return false;
  ++LoaderShown;
  LoaderHelpText = HelpText;
  if (UILoaderBetween* loader = Loader.Get()) {
    loader->EnableFakeTextAndHelp(HelpIndex, HelpText);
    loader->Show(std::move(OnFinish));
    return true;
  }
  // The overlay covers the screen before its finish action runs: never
  // inside the trigger or popup callback that asked for it.
  if (OnFinish) Invoke(std::move(OnFinish), 0.0f);
  return true;
}

}  // namespace game
