/*
 * Checks that the delegate signatures work as std::function types and that calls through them
 * deliver their arguments unchanged and in order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/core/Constants.h"
#include "game/data/Reward.h"

using namespace game;
namespace D = game::Constants::Delegates;

// The signatures plug into any callable wrapper and keep their argument kinds.
TEST(Delegates, SignaturesAreUsable) {
  int seen = 0;
  // Packs both arguments into one number: 6174 * 100 + 3 = 617403, while swapped arguments would
  // give 3 * 100 + 6174 = 6474.
  std::function<D::OnBrawlOver> over = [&](int WinTeamID, int UserLevel) { seen = WinTeamID * 100 + UserLevel; };
  over(6174, 3);
  EXPECT_EQ(seen, 617403);

  Resource got;
  std::function<D::OnHeroExperienceChange> xp = [&](const Resource& Res, int, int) { got = Res; };
  xp(Resource(ResType::XP, 5, -1), 2, 1);
  EXPECT_EQ(got, Resource(ResType::XP, 5, -1));

  std::string clicked;
  std::function<D::OnClick> click = [&](const std::string& s) { clicked = s; };
  click("Dash");
  EXPECT_EQ(clicked, "Dash");

  bool levelUpHadReward = false;
  // A single unit of one currency already makes a reward non-empty.
  std::function<D::OnLevelUp> up = [&](const Reward& r) { levelUpHadReward = !r.IsEmpty(); };
  up(Reward(Resource(ResType::HARD, 1, -1)));
  EXPECT_TRUE(levelUpHadReward);
}
