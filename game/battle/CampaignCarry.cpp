#include "game/battle/CampaignCarry.h"

#include "engine/core/GameObject.h"
#include "game/battle/Health.h"
#include "game/battle/Hero.h"
#include "game/battle/HeroController.h"
#include "game/core/Game.h"

namespace game {

CampaignCarry* CampaignCarry::Of(Game* Root) {
  if (!engine::IsAlive(Root)) return nullptr;
  engine::GameObject& go = Root->GetGameObject();
  if (CampaignCarry* carry = go.GetComponent<CampaignCarry>()) return carry;
  return go.AddComponent<CampaignCarry>();
}

void CampaignCarry::SaveHeroForFutureMaps(Hero* HComp) {
  if (!engine::IsAlive(HComp)) return;
  PlayerController::FCarriedHero saved = Saved.value_or(PlayerController::FCarriedHero{});
  const Health* health = HComp->HPComp.Get();
  saved.RemainedHP = health ? health->CurrentHP : 0.0f;
  saved.HeroLevel = HComp->Level();
  saved.HeroXP = HComp->CurrentXP();
  HeroController* controller = HComp->Controller.Get();
  if (controller && controller->SelectedBoosts) {
    controller->SelectedBoosts->erase(std::string(kNeverCarried));
    saved.ActiveBoosts.clear();
    for (const auto& [uid, count] : *controller->SelectedBoosts)
      if (count > 0) saved.ActiveBoosts[uid] = count;
  }
  if (controller) saved.UnselectedBoosts = controller->UnselectedBoosts;
  HComp->EndPlay();
  Saved = std::move(saved);
}

}  // namespace game
