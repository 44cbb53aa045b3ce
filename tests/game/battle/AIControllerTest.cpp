// The bot's controller: move input from its navigation agent, card choices
// with their per-call cap, campaign boosts and emoji reactions.
#include <string>
#include <vector>

#include "game/battle/AIController.h"
#include "tests/game/battle/AITestFixture.h"

namespace game::test {
namespace {

// Puts a bare controller on a started bot and checks what it passes on: the agent's velocity as
// move input, card choices and moods. Controller() replaces the card and emoji hooks with
// recorders, so Offers and Moods show each call. The offers are empty, so no boost is ever
// applied.
class AIControllerTest : public AITest {
 protected:
  AIController* Controller(Hero* pawn) {
    auto* c = engine::GameObject::Create("AIController")->AddComponent<AIController>();
    c->Pawn = pawn;
    c->BoostOffer = [this](int, GunType) {
      ++Offers;
      return std::vector<BoostInfo>{};
    };
    c->Emo = [this](int mood) { Moods.push_back(mood); };
    return c;
  }
  int Offers = 0;
  std::vector<int> Moods;
};

TEST_F(AIControllerTest, MoveInputIsTheAgentsVelocity) {
  Bot b = MakeBot(1, {}, true, 0.0f);
  AIController* c = Controller(b.P.H);
  EXPECT_EQ(c->GetMoveInput(), (engine::Vec2{})) << "standing";
  for (int i = 0; i < 30; ++i) Frames();
  ASSERT_GT(b.Nav->Velocity().SqrLength(), 0.0f) << "wandering";
  EXPECT_EQ(c->GetMoveInput(), b.Nav->Velocity());
  EXPECT_EQ(c->GetLookInput(), (engine::Vec2{}));
  // Without an agent the input falls back to zero, though the bot was moving a moment before.
  b.P.H->AIAgent = nullptr;
  EXPECT_EQ(c->GetMoveInput(), (engine::Vec2{}));
}

TEST_F(AIControllerTest, SelectBoostsMakesAtMost31ChoicesPerCall) {
  Bot b = MakeBot(1, {}, true, 1000.0f);
  AIController* c = Controller(b.P.H);
  struct Case {
    int Pending, Choices, Left, Errors;
  };
  // The error depends on reaching the cap, not on cards being left: 31 pending are all handled and
  // still log it, 30 do not. An empty offer uses up its card too, which is why 40 pending leave 9.
  for (const Case& k : {Case{40, 31, 9, 1}, Case{31, 31, 0, 1}, Case{30, 30, 0, 0}, Case{0, 0, 0, 0}}) {
    c->UnselectedBoosts = k.Pending;
    Offers = 0;
    engine::LogCapture log;
    c->SelectBoosts();
    EXPECT_EQ(Offers, k.Choices) << k.Pending;
    EXPECT_EQ(c->UnselectedBoosts, k.Left);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, AIController::kTooManyChoices), k.Errors);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, AIController::kNoBoosts), k.Choices) << "the offers were empty";
  }
}

TEST_F(AIControllerTest, CampaignBoostsThenCardsAndReactions) {
  Bot b = MakeBot(1, {}, true, 1000.0f);
  AIController* c = Controller(b.P.H);
  std::vector<std::string> asked;
  c->CampaignBoostsForAI = [&asked] {
    asked.push_back("campaign");
    return std::vector<std::string>{};
  };
  c->UnselectedBoosts = 2;
  engine::LogCapture quiet;
  c->ApplyCampaignBoosts();
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(Offers, 2) << "pending cards chosen after the campaign's boosts";

  // Offers is not reset here, so the one new card raises the total from 2 to 3.
  c->NewBoostSelectAvailable(1);
  EXPECT_EQ(Offers, 3);
  c->OnKillsCountIncreased(1);
  c->OnItemPickupReaction();
  c->OnActiveSkillUsed(-1.0f);  // not used: no reaction
  c->OnActiveSkillUsed(1e6f);
  b.P.HP->HPChange(-80.0f, -1);
  c->OnActiveSkillUsed(1e6f);
  // Comparing the whole list checks order as well as content. After the 80 damage the last mood is
  // -1, where the same skill call gave 1 before.
  EXPECT_EQ(Moods, (std::vector<int>{0, 1, 1, 1, -1}));
}

}  // namespace
}  // namespace game::test
