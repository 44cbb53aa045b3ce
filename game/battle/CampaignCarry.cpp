/*
 * Keeps one hero's state on the root object between locations. Saving copies the hero's values and
 * stamps them with the user's campaign progress at that moment; reading hands the copy back only
 * while the current progress equals the stamp.
 */
#include "game/battle/CampaignCarry.h"

#include "engine/core/GameObject.h"
#include "game/battle/Health.h"
#include "game/battle/Hero.h"
#include "game/battle/HeroController.h"
#include "game/core/Game.h"
#include "game/data/User.h"

namespace game {

CampaignCarry* CampaignCarry::Of(Game* Root) {
  if (!engine::IsAlive(Root)) return nullptr;
  engine::GameObject& go = Root->GetGameObject();
  if (CampaignCarry* carry = go.GetComponent<CampaignCarry>()) return carry;
  return go.AddComponent<CampaignCarry>();
}

namespace {
const CampaignProgress* UserProgress() {
  const Game* root = Game::Exist() ? Game::I() : nullptr;
  const game::User* user = root ? root->User() : nullptr;
  return user ? user->CampaignProgress.get() : nullptr;
}
}  // namespace

std::optional<PlayerController::FCarriedHero> CampaignCarry::CarriedHero() const {
  if (!Saved) return std::nullopt;
  // A hero saved without a user has no stamp and is handed out at any location. With a stamp,
  // having no user now also means nothing is carried.
  if (For) {
    const CampaignProgress* now = UserProgress();
    if (!now || !(*now == *For)) return std::nullopt;
  }
  return Saved;
}

void CampaignCarry::SaveHeroForFutureMaps(Hero* HComp) {
  if (!engine::IsAlive(HComp)) return;
  // Starts from the previous save, so boosts carried earlier survive when the hero has no
  // controller, or no selection, to replace them.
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
  Saved = std::move(saved);
  const CampaignProgress* now = UserProgress();
  For = now ? std::optional<CampaignProgress>(*now) : std::nullopt;
  // Comes last, once everything needed has been read from the hero and its controller.
  HComp->EndPlay();
}

}  // namespace game
