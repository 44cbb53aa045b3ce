#pragma once
// AIController: the controller of a bot. The bot's agent (AIAgent) decides;
// this moves the pawn by the navigation agent's velocity, picks its boost
// cards at random from each offer, applies the campaign's boosts for bots
// and shows the bot's emoji reactions.
//
// Rules:
// - Move input is the navigation agent's velocity; a bot never aims by
//   look input (it turns by its move).
// - SelectBoosts makes at most 31 choices per call; what is left stays
//   pending for the next call (a guard against a runaway count).
// - Draws come from the agent's random source (the match's).
// - Seams the neighbouring systems fill: the boost offer for a level and the
//   campaign location's boosts for bots.
// - Emoji reactions (mood -1 sad, 0 neutral, 1 happy) go to the AIEmoji on
//   the controller's object; `Emo`, when set, takes them instead. They draw
//   from a source of their own, seeded from the agent's seed: whether a bot
//   is on screen (the window's size) must never change its decisions.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Random.h"
#include "game/battle/HeroController.h"
#include "game/data/BoostConfig.h"

namespace game {

class AIAgent;

class AIController : public HeroController {
 public:
  static constexpr int kMaxChoicesPerCall = 31;
  static constexpr std::string_view kTooManyChoices = "Something tottaly wrong here!";
  static constexpr std::string_view kNoBoosts = "There is no available boosts!";

  engine::Handle<AIAgent> AI;

  // Up to three boosts offered at a level for a gun type.
  std::function<std::vector<BoostInfo>(int Level, GunType Type)> BoostOffer;
  // The boosts the current campaign location gives its bots.
  std::function<std::vector<std::string>()> CampaignBoostsForAI;
  std::function<void(int Mood)> Emo;

  engine::Vec2 GetMoveInput() override;
  engine::Vec2 GetLookInput() override { return {}; }

  void ReadyToBrawl() override {
    HeroController::ReadyToBrawl();
    SelectBoosts();
  }
  void SelectBoosts();
  void ChooseRandomBoost(int Level);
  void NewBoostSelectAvailable(int NewAmount) override;
  // The base's use; a skill that went off brings a reaction.
  float UseActiveSkill(std::string_view BoostUID) override;
  void OnItemPickup(PickupItem& Item) override {
    HeroController::OnItemPickup(Item);
    OnItemPickupReaction();
  }
  void OnItemPickupReaction() { React(1); }
  void OnKillsCountIncreased(int Delta) override {
    HeroController::OnKillsCountIncreased(Delta);
    React(1);
  }
  void ApplyCampaignBoosts() override;
  // After a skill was used: NextReadyTime in the future means it went off.
  void OnActiveSkillUsed(float NextReadyTime);

 private:
  void React(int Mood);
  engine::Random& Rnd();
  engine::Random OwnRandom_;
  engine::Random EmojiRnd_;
  bool bEmojiSeeded_ = false;
};

}  // namespace game
