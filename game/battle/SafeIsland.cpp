/*
 * Lets a hero claim a limited number of heals and boost choices between campaign maps, then saves
 * the hero and loads the next map. Requests pass through ShowOffer, whose popup callbacks grant
 * the reward and report the closing. HasOpenedUI turns away further requests while a popup is
 * open, and the closing callback clears it. An exit request may first raise a reminder; turning
 * that down continues the journey.
 */
#include "game/battle/SafeIsland.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/battle/BrawlMode.h"
#include "game/battle/CampaignCarry.h"
#include "game/battle/Health.h"
#include "game/battle/Hero.h"
#include "game/battle/HeroController.h"
#include "game/battle/SafeIslandFeature.h"
#include "game/battle/UIBrawlController.h"
#include "game/core/Game.h"
#include "game/data/Configs.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/Locale.h"
#include "game/ui/UIManager.h"

namespace game {

void RegisterSafeIslandComponents() {
  auto& r = engine::ComponentRegistry::Get();
  r.Register<SafeIsland>();
  r.Register<SafeIslandFeature>();
}

namespace {
// The comma expression runs the registration while static objects are initialised; the constant
// only gives that call a place to happen.
[[maybe_unused]] const bool kRegistered = (RegisterSafeIslandComponents(), true);

Game* Root() { return Game::Exist() ? Game::I() : nullptr; }

// The localised text of Key; the key itself without a locale.
std::string Text(std::string_view Key) {
  const Game* root = Root();
  const Locale* locale = root ? root->Locale() : nullptr;
  return locale ? locale->Get(Key) : std::string(Key);
}
}  // namespace

void SafeIsland::Start() {
  const Game* root = Root();
  const Configs* configs = root ? root->GameConfigs() : nullptr;
  // Without a campaign config the island still works, with one heal and one boost choice at the
  // default cost.
  if (configs && configs->Campaign) {
    SIData = configs->Campaign->SafeIslandData;
  } else {
    SIData = SafeIslandData{};
    SIData.MaxHeals = 1;
    SIData.MaxBoosts = 1;
    SIData.OfflineCost = Resource(ResType::HARD, kDefaultOfflineCost, -1);
  }
  HPText = Text(kHealDesc);
  SkillText = Text(kSkillDesc);
  // The opening labels count from nothing taken, even for a zone that offers nothing.
  if (engine::TextRenderer* label = ClaimedHPText.Get()) label->Text = HPText + "0/" + std::to_string(SIData.MaxHeals);
  if (engine::TextRenderer* label = ClaimedSkillText.Get())
    label->Text = SkillText + "0/" + std::to_string(SIData.MaxBoosts);
}

void SafeIsland::HealRequest(Hero* HComp) {
  if (HasOpenedUI || CurrentHealNum >= SIData.MaxHeals) return;
  ShowOffer(HComp, true, false);
}

void SafeIsland::SkillRequest(Hero* HComp) {
  if (HasOpenedUI || CurrentBoostNum >= SIData.MaxBoosts) return;
  ShowOffer(HComp, false, false);
}

void SafeIsland::ExitRequest(Hero* HComp) {
  if (HasOpenedUI) return;
  const Health* health = engine::IsAlive(HComp) ? HComp->HPComp.Get() : nullptr;
  // The health reminder does not ask whether the island's heals are used up.
  const bool bLowHealth = health && health->MaxHP > 0.0f && health->CurrentHP / health->MaxHP < kLowHealthShare;
  // Low health takes precedence, so at most one reminder is shown per exit request. The skill
  // reminder needs a zone that offers boosts and a hero who has taken none here.
  const bool bRemindSkill = !bLowHealth && CurrentBoostNum == 0 && SIData.MaxBoosts >= 1;
  // Without a HUD there is nobody to remind: the hero travels on.
  if ((bLowHealth || bRemindSkill) && ShowOffer(HComp, bLowHealth, true)) return;
  TravelToNextMap(HComp);
}

bool SafeIsland::ShowOffer(Hero* HComp, bool bHeal, bool bReminder) {
  UIBrawlController* hud = HUD();
  if (!hud) return false;
  // Set before the popup is asked for, so a closing callback that ran inside the call would not
  // have its reset overwritten. Returning earlier without a HUD leaves the flag clear, and later
  // requests are not blocked.
  HasOpenedUI = true;
  // The popup may outlive the island or the hero: both are held by handle.
  const engine::Handle<Hero> hero(HComp);
  const engine::Handle<SafeIsland> self(this);
  hud->ShowSafeIslandAds(
      [self, hero, bHeal, bReminder] {
        SafeIsland* island = self.Get();
        if (!island) return;
        if (bHeal)
          island->ApplyHeal(hero.Get(), bReminder);
        else
          island->AddBoostSelection(hero.Get(), bReminder);
      },
      bHeal, SIData.OfflineCost,
      [self, hero, bReminder](bool bSucceed) {
        SafeIsland* island = self.Get();
        if (!island) return;
        if (bReminder)
          island->OnReminderDismissed(hero.Get(), bSucceed);
        else
          island->OnAdsPanelClosed(bSucceed);
      },
      bReminder);
  return true;
}

void SafeIsland::ApplyHeal(Hero* HComp, bool bTeleportBack) {
  // The claim counts even when the hero is gone by now; only the boost and the move need a living
  // one. The move is for reminders, which start from an exit request: the hero who accepted is put
  // back on the island.
  ++CurrentHealNum;
  if (engine::IsAlive(HComp))
    if (HeroController* controller = HComp->Controller.Get()) controller->ApplyBoost(kHealBoost, false, -1);
  if (AnalyticsManager* analytics = Game::Exist() ? Game::I()->Analytics() : nullptr) ++analytics->HealthForAds;
  RefreshLabel(ClaimedHPText.Get(), HPText, CurrentHealNum, SIData.MaxHeals, HealthVFX.Get());
  if (bTeleportBack && engine::IsAlive(HComp)) HComp->GetTransform().SetPosition(TeleportPosition());
}

void SafeIsland::AddBoostSelection(Hero* HComp, bool bTeleportBack) {
  ++CurrentBoostNum;
  if (engine::IsAlive(HComp))
    if (HeroController* controller = HComp->Controller.Get()) controller->NewBoostToSelect(1);
  if (AnalyticsManager* analytics = Game::Exist() ? Game::I()->Analytics() : nullptr) ++analytics->SkillsForAds;
  RefreshLabel(ClaimedSkillText.Get(), SkillText, CurrentBoostNum, SIData.MaxBoosts, SkillVFX.Get());
  if (bTeleportBack && engine::IsAlive(HComp)) HComp->GetTransform().SetPosition(TeleportPosition());
}

void SafeIsland::TravelToNextMap(Hero* HComp) {
  CurrentHealNum = 0;
  CurrentBoostNum = 0;
  Game* root = Root();
  if (!engine::IsAlive(HComp) || !root) return;
  ++Travels;
  // The hero is saved before any load is requested, while its components can still be read.
  if (ICampaignCarry* carry = Carry()) carry->SaveHeroForFutureMaps(HComp);
  UIBrawlController* hud = HUD();
  UIManager* ui = root->UI();
  const int help = ui ? ui->GetLoaderHelpIndex(true) : 0;
  engine::Handle<SafeIsland> self(this);
  const bool bShown = hud && hud->ShowLoader(help, Text(std::string(kLoaderHelp) + std::to_string(help)), [self] {
    if (SafeIsland* island = self.Get()) island->LoadNextMap();
  });
  // A shown loader calls LoadNextMap itself, so returning here avoids a second request. Without
  // one the map is loaded directly, and a missing loader cannot strand the hero.
  if (bShown) return;
  engine::Log::Error(kNoLoader, this);
  LoadNextMap();
}

void SafeIsland::LoadNextMap() {
  if (Game* root = Root()) root->LoadScene(Game::SceneTypes::CAMPAIGN);
}

void SafeIsland::OnAdsPanelClosed(bool) { HasOpenedUI = false; }

void SafeIsland::OnReminderDismissed(Hero* HComp, bool bActionSucceed) {
  HasOpenedUI = false;
  // An accepted offer keeps the hero on the island, and leaving takes a new exit request. A
  // declined one travels at once, without a second reminder.
  if (!bActionSucceed) TravelToNextMap(HComp);
}

engine::Vec3 SafeIsland::TeleportPosition() const {
  // The assigned object wins, then a child named kTeleportName, then the island's own position, so
  // there is always a place to return to.
  if (const engine::GameObject* at = PlayerTeleportPosition.Get()) return at->GetTransform().Position();
  const engine::Transform& own = GetTransform();
  const engine::Transform* child = own.Find(kTeleportName);
  return (child ? *child : own).Position();
}

UIBrawlController* SafeIsland::HUD() const {
  Game* root = Root();
  BrawlMode* brawl = root ? root->Brawl() : nullptr;
  // Covers a run without a Game root, or a root that has no match set, by searching for the match
  // itself.
  if (!brawl) brawl = engine::FindFirstObjectOfType<BrawlMode>();
  return brawl ? brawl->UIBrawl.Get() : nullptr;
}

ICampaignCarry* SafeIsland::Carry() const { return CampaignCarry::Of(Root()); }

void SafeIsland::RefreshLabel(engine::TextRenderer* Label, const std::string& Desc, int Taken, int Max,
                              engine::GameObject* VFX) {
  if (Taken < Max) {
    if (Label) Label->Text = Desc + std::to_string(Taken) + "/" + std::to_string(Max);
    return;
  }
  if (Label) {
    // Taken stands on both sides because a low-health reminder can grant a heal past the limit:
    // with a maximum of 1, a second heal reads 2/2 and not 2/1.
    Label->Text = Text(kClaimed) + std::to_string(Taken) + "/" + std::to_string(Taken);
    Label->Color = YellowColor;
  }
  // Reached only once the limit is met, and done even when there is no label.
  if (VFX) VFX->SetActive(false);
}

}  // namespace game
