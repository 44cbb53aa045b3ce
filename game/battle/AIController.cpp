/*
 * Supplies a bot's pawn with movement and boost cards and turns game events into moods. Pending
 * choices are counted in UnselectedBoosts; SelectBoosts works them off one by one, and each takes
 * a random card from the offer for the pawn's level and gun type. Skill use goes through the base
 * controller first, and the ready time it returns decides whether a reaction follows.
 */
#include "game/battle/AIController.h"

#include "engine/core/Log.h"
#include "engine/loop/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/battle/AIAgent.h"
#include "game/battle/EmojiReactions.h"
#include "game/battle/Gun.h"
#include "game/battle/Health.h"
#include "game/battle/Hero.h"

namespace game {

// Without an agent the draws fall back to the controller's own source, so callers always get a
// valid reference.
engine::Random& AIController::Rnd() {
  AIAgent* agent = AI.Get();
  return agent ? agent->Rnd : OwnRandom_;
}

engine::Vec2 AIController::GetMoveInput() {
  const Hero* pawn = Pawn.Get();
  // A pawn not bound to a navigation agent falls back to the base controller's input.
  const engine::NavMeshAgent* nav = pawn ? pawn->AIAgent.Get() : nullptr;
  return nav ? nav->Velocity() : HeroController::GetMoveInput();
}

void AIController::SelectBoosts() {
  for (int i = 0; i < kMaxChoicesPerCall; ++i) {
    if (UnselectedBoosts <= 0) return;
    // Counted off before the choice, so an empty offer spends it too and the loop still moves on.
    --UnselectedBoosts;
    const Hero* pawn = Pawn.Get();
    ChooseRandomBoost(pawn ? pawn->Level() : 0);
  }
  engine::Log::Error(kTooManyChoices, this);
}

void AIController::ChooseRandomBoost(int Level) {
  const Hero* pawn = Pawn.Get();
  GunType type = GunType::NONE;
  if (const Gun* gun = pawn ? pawn->GunComp.Get() : nullptr; gun && gun->GunData) type = gun->GunData->Type;
  // The cards of the config hub unless a test or a campaign rule offers others.
  std::vector<BoostInfo> offer;
  if (BoostOffer)
    offer = BoostOffer(Level, type);
  else
    for (const BoostConfig::EntryPtr& card : GetAvailableBoostForLevel(Level, type))
      if (card) offer.push_back(*card);
  // Must return here: the index below needs at least one card.
  if (offer.empty()) {
    engine::Log::Error(kNoBoosts, this);
    return;
  }
  const BoostInfo& pick = offer[static_cast<size_t>(Rnd().Range(0, static_cast<int>(offer.size())))];
  ApplyBoost(pick, true, pawn ? pawn->PlayerID() : PlayerID);
}

void AIController::NewBoostSelectAvailable(int NewAmount) {
  HeroController::NewBoostSelectAvailable(NewAmount);
  // Without a pawn nothing is chosen yet; ReadyToBrawl calls SelectBoosts again.
  if (!Pawn) return;
  SelectBoosts();
  React(0);
}

void AIController::ApplyCampaignBoosts() {
  if (CampaignBoostsForAI)
    for (const std::string& uid : CampaignBoostsForAI()) ApplyBoost(uid, false, -1);
  SelectBoosts();
}

float AIController::UseActiveSkill(std::string_view BoostUID) {
  const float next = HeroController::UseActiveSkill(BoostUID);
  OnActiveSkillUsed(next);
  return next;
}

void AIController::OnActiveSkillUsed(float NextReadyTime) {
  if (!(NextReadyTime > static_cast<float>(engine::Time::TimeSinceLevelLoad()))) return;
  const Hero* pawn = Pawn.Get();
  const Health* hp = pawn ? pawn->HPComp.Get() : nullptr;
  // Health of 0.29 gives -1 and 0.3 gives 1; a pawn without a health component also gives 1.
  React(hp && hp->Percentage() < 0.3f ? -1 : 1);
}

void AIController::React(int Mood) {
  if (Emo)
    Emo(Mood);
  else if (AIEmoji* emoji = GetComponent<AIEmoji>()) {
    if (!bEmojiSeeded_) {
      bEmojiSeeded_ = true;
      // Reads the seed's value without drawing from the agent's source; the XOR gives the emoji a
      // different seed.
      EmojiRnd_.Seed(Rnd().SeedValue() ^ 0xE3071Full);
    }
    emoji->EmojiReaction(Mood, Pawn.Get(), EmojiRnd_);
  }
}

}  // namespace game
