/*
 * Checks the gun and hero tables that the shop-like lists are drawn from, and the copying and
 * printing of single records. Both configs group their entries, guns by type and then rarity,
 * heroes by rarity and then cost, and keep the result until a rebuild is asked for. The level
 * filter reads from these tables, so its answers follow table order and not the order in which
 * entries were added. The helpers build short records and reduce lists to identifiers for
 * comparing.
 */
#include <gtest/gtest.h>

#include "TableTestUtil.h"
#include "game/data/GunConfig.h"
#include "game/data/HeroConfig.h"

using namespace game;

namespace {

// The cost is optional, so a record can have requirements without a price. That is a different
// case from having no requirements at all, and the tests use both.
Requirements Req(std::optional<Resource> cost, int unlock) {
  Requirements r;
  r.Cost = cost;
  r.UnlockLevel = unlock;
  return r;
}

HeroInfo Hero(std::string uid, Rarity r, std::optional<Requirements> req) {
  HeroInfo h;
  h.UID = std::move(uid);
  h.Rarity = r;
  h.Requirements = std::move(req);
  return h;
}

GunInfo Gun(std::string uid, GunType t, Rarity r, int unlock) {
  GunInfo g;
  g.UID = std::move(uid);
  g.Type = t;
  g.Rarity = r;
  g.Requirements = Req(Resource(ResType::SOFT, 10, -1), unlock);
  return g;
}

// Keeps the order of the list, which is what most of the checks below are about.
template <class Ptr>
std::vector<std::string> Ids(const std::vector<Ptr>& v) {
  std::vector<std::string> out;
  for (const auto& p : v) out.push_back(p->UID);
  return out;
}

}  // namespace

TEST(GunConfig, TableByKindThenRarity) {
  GunConfig cfg;
  AddEntry(cfg, Gun("Shotty", GunType::SHOTGUN, Rarity::EPIC, 0));
  AddEntry(cfg, Gun("RareRifle", GunType::RIFFLE, Rarity::RARE, 0));
  AddEntry(cfg, Gun("CommonRifle", GunType::RIFFLE, Rarity::COMMON, 0));
  // No table exists yet, so it is built here even though no rebuild is requested.
  const auto* table = cfg.GetGunsTable(false);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->size(), 2u);
  // The rifles come first although the shotgun was added first; the table is ordered by type.
  // Within the type, COMMON precedes RARE, again against the order of adding.
  EXPECT_EQ(table->begin()->first, GunType::RIFFLE);
  EXPECT_EQ(Ids(table->begin()->second), (std::vector<std::string>{"CommonRifle", "RareRifle"}));
  // All three guns unlock at 0, so level 5 admits them all, and the result is the table read
  // through type by type.
  EXPECT_EQ(Ids(cfg.GetAvailableForLevel(5)), (std::vector<std::string>{"CommonRifle", "RareRifle", "Shotty"}));
  EXPECT_EQ(cfg.GetByType(GunType::SNIPER), nullptr);
  // The table holds the records of Data themselves.
  EXPECT_EQ(cfg.GetByType(GunType::SHOTGUN)->front().get(), cfg.Get("Shotty").get());
}

TEST(HeroConfig, TableOrdersByCostAndKeepsUnpricedHeroesInPlace) {
  HeroConfig cfg;
  AddEntry(cfg, Hero("Gems5", Rarity::COMMON, Req(Resource(ResType::HARD, 5, -1), 0)));
  AddEntry(cfg, Hero("NoReq", Rarity::COMMON, std::nullopt));
  AddEntry(cfg, Hero("Gold100", Rarity::COMMON, Req(Resource(ResType::SOFT, 100, -1), 0)));
  AddEntry(cfg, Hero("NoCost", Rarity::COMMON, Req(std::nullopt, 0)));
  AddEntry(cfg, Hero("Gold20", Rarity::COMMON, Req(Resource(ResType::SOFT, 20, -1), 0)));
  AddEntry(cfg, Hero("Epic", Rarity::EPIC, Req(Resource(ResType::SOFT, 1, -1), 0)));
  const auto* commons = cfg.GetByRarity(Rarity::COMMON);
  ASSERT_NE(commons, nullptr);
  // Only priced heroes are sorted, among the places they already hold. Those are 0, 2 and 4, which
  // become Gold20, Gold100 and Gems5, while NoReq stays at 1 and NoCost at 3. Currency goes before
  // amount: 5 HARD comes after 100 SOFT.
  EXPECT_EQ(Ids(*commons), (std::vector<std::string>{"Gold20", "NoReq", "Gold100", "NoCost", "Gems5"}));
  EXPECT_EQ(cfg.GetByRarity(Rarity::RARE), nullptr);
}

TEST(HeroConfig, AvailableForLevelNeedsRequirementsAndReachedLevel) {
  HeroConfig cfg;
  AddEntry(cfg, Hero("L5", Rarity::RARE, Req(Resource(ResType::SOFT, 1, -1), 5)));
  AddEntry(cfg, Hero("L6", Rarity::RARE, Req(Resource(ResType::SOFT, 1, -1), 6)));
  // An unlock level of -1 means not available at all, even though 5 is greater than -1.
  AddEntry(cfg, Hero("Never", Rarity::COMMON, Req(Resource(ResType::SOFT, 1, -1), -1)));
  AddEntry(cfg, Hero("NoReq", Rarity::COMMON, std::nullopt));
  AddEntry(cfg, Hero("L0", Rarity::COMMON, Req(std::nullopt, 0)));
  // An unlock level equal to the player's is enough, and a missing cost does not matter. "L0"
  // leads because COMMON comes before RARE.
  EXPECT_EQ(Ids(cfg.GetAvailableForLevel(5)), (std::vector<std::string>{"L0", "L5"}));

  // A rebuild picks up records added to Data since.
  AddEntry(cfg, Hero("Late", Rarity::COMMON, Req(std::nullopt, 1)));
  // "Late" is missing because the table from the previous call is still in use; the forced call
  // below brings it in.
  EXPECT_EQ(Ids(cfg.GetAvailableForLevel(5)), (std::vector<std::string>{"L0", "L5"}));
  cfg.GetHeroTable(true);
  EXPECT_EQ(Ids(cfg.GetAvailableForLevel(5)), (std::vector<std::string>{"L0", "Late", "L5"}));
}

TEST(ItemRecords, CopiesAreIndependentAndAlwaysPriced) {
  HeroInfo src = Hero("Knight", Rarity::RARE, Req(std::nullopt, 3));
  src.Boosts = {"Armor"};
  HeroInfo copy = HeroInfo::CopyOf(&src);
  // The copy must own its boosts, or the source would now list two.
  copy.Boosts.push_back("More");
  EXPECT_EQ(src.Boosts.size(), 1u);
  ASSERT_TRUE(copy.Requirements && copy.Requirements->Cost);
  // The source had requirements but no cost, so the copy receives a default Resource and keeps the
  // unlock level of 3.
  EXPECT_EQ(*copy.Requirements->Cost, Resource());
  EXPECT_EQ(copy.Requirements->UnlockLevel, 3);

  // No requirements stays no requirements instead of failing.
  HeroInfo bare = Hero("Bare", Rarity::RARE, std::nullopt);
  EXPECT_FALSE(HeroInfo::CopyOf(&bare).Requirements.has_value());
  // A null source gives a default record instead of a failure.
  EXPECT_EQ(HeroInfo::CopyOf(nullptr).UID, "");
  EXPECT_EQ(GunInfo::CopyOf(nullptr).UID, "");

  HeroInfo priced = Hero("P", Rarity::RARE, Req(Resource(ResType::SOFT, 100, -1), 2));
  EXPECT_EQ(priced.ToString(), "FHero: UID: P, Cost: Resource [SOFT 100/-1], UnlockLevel: 2");
  GunInfo g = Gun("G", GunType::RIFFLE, Rarity::RARE, 4);
  g.BulletUID = "B";
  g.FireRate = 0.25f;
  EXPECT_EQ(g.ToString(), "Gun: UID: G, Bullet: B, Fire Rate: 0.25, Cost: Resource [SOFT 10/-1], UnlockLevel: 4");
}
