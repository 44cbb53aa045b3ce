/*
 * Checks how hats are found by identifier and rarity, and how a hat's placement is found for a
 * hero. HatsConfig answers from tables that InitLookupTables builds out of the entries, so the
 * tests add entries first, build, and then look up; entries added later stay unseen until a forced
 * rebuild. Placement goes through two steps, from hero to character type and from type and hat to
 * a transform. Misses give null, and the log capture shows which of them are also reported.
 */
#include <gtest/gtest.h>

#include "TableTestUtil.h"
#include "engine/core/Log.h"
#include "game/data/HatPlacement.h"
#include "game/data/HatsConfig.h"

using namespace game;

namespace {

constexpr std::string_view kNotInit = "Lookup tables are not initialized! Please Call InitLookupTables!";

// Sets just the fields the tables and tests read; the others keep their defaults.
HatInfo Hat(std::string uid, Rarity r, float armor = 0) {
  HatInfo h;
  h.UID = std::move(uid);
  h.Rar = r;
  h.Armor = armor;
  return h;
}

}  // namespace

TEST(HatsConfig, LookUpsNeedTables) {
  HatsConfig cfg;
  AddEntry(cfg, Hat("Cap", Rarity::RARE));
  engine::LogCapture log;
  EXPECT_EQ(cfg.Get("Cap"), nullptr);
  EXPECT_EQ(cfg.GetByRarity(Rarity::RARE), nullptr);
  EXPECT_EQ(cfg.GetHatsTable(), nullptr);
  // One error for each of the three look-ups above, since none of them builds the tables by
  // itself.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, kNotInit), 3);
  log.Clear();
  EXPECT_EQ(cfg.Get(""), nullptr);  // an empty identifier asks nothing
  EXPECT_EQ(log.Entries().size(), 0u);
}

TEST(HatsConfig, DuplicateUIDKeepsFirstButJoinsBothRarities) {
  HatsConfig cfg;
  AddEntry(cfg, Hat("Cap", Rarity::RARE, 1));
  AddEntry(cfg, Hat("Cap", Rarity::EPIC, 2));
  AddEntry(cfg, Hat("Crown", Rarity::EPIC, 3));
  engine::LogCapture log;
  cfg.InitLookupTables(false);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "HatsConfig -> Duplicated Hat UID! Cap Will be skipped!"));
  ASSERT_TRUE(cfg.Get("Cap"));
  // The look-up by identifier keeps the first "Cap" with armor 1, while the rarity groups take in
  // both. EPIC therefore holds the second "Cap" and "Crown", and asking for "Cap" there gives
  // armor 2.
  EXPECT_FLOAT_EQ(cfg.Get("Cap")->Armor, 1);
  EXPECT_EQ(cfg.GetByRarity(Rarity::RARE)->size(), 1u);
  EXPECT_EQ(cfg.GetByRarity(Rarity::EPIC)->size(), 2u);
  EXPECT_FLOAT_EQ(cfg.GetByRarityAndUID(Rarity::EPIC, "Cap")->Armor, 2);
  EXPECT_EQ(cfg.GetByRarityAndUID(Rarity::EPIC, "Nope"), nullptr);
  EXPECT_EQ(cfg.Name(), "Hats");

  log.Clear();
  EXPECT_EQ(cfg.GetByRarity(Rarity::LEGENDARY), nullptr);  // tables exist, no hat of it
  // A rarity without hats logs the same message as missing tables, so the message alone does not
  // prove that InitLookupTables was skipped.
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, kNotInit));
}

TEST(HatsConfig, RefreshOnlyWhenForced) {
  HatsConfig cfg;
  AddEntry(cfg, Hat("Cap", Rarity::RARE));
  cfg.InitLookupTables(false);
  AddEntry(cfg, Hat("Crown", Rarity::RARE));
  cfg.InitLookupTables(false);
  // "Crown" came after the first build, and an unforced call leaves existing tables as they are.
  EXPECT_EQ(cfg.Get("Crown"), nullptr);
  cfg.InitLookupTables(true);
  EXPECT_NE(cfg.Get("Crown"), nullptr);
  EXPECT_EQ(cfg.GetByRarity(Rarity::RARE)->size(), 2u);
}

// The hat screens show rarity groups in config order, not rarity order.
TEST(HatsConfig, RarityOrderFollowsTheConfig) {
  HatsConfig cfg;
  AddEntry(cfg, Hat("Crown", Rarity::EPIC));
  AddEntry(cfg, Hat("Cap", Rarity::RARE));
  AddEntry(cfg, Hat("Halo", Rarity::EPIC));
  cfg.InitLookupTables(false);
  // A rarity is placed where its first hat appears: "Crown" brings EPIC, "Cap" brings RARE, and
  // "Halo" adds nothing new. Appending again on a rebuild would give four.
  EXPECT_EQ(cfg.RarityOrder, (std::vector<Rarity>{Rarity::EPIC, Rarity::RARE}));
  cfg.InitLookupTables(true);
  EXPECT_EQ(cfg.RarityOrder.size(), 2u) << "a rebuild starts the order again";
  EXPECT_EQ(cfg.GetHatsTable()->size(), 2u);
}

TEST(HatInfo, CopyOwnsItsListsAndAlwaysHasACost) {
  HatInfo src = Hat("Cap", Rarity::RARE, 4);
  src.Boosts = {"Armor"};
  src.Requirements = Requirements();
  HatInfo copy = HatInfo::CopyOf(&src);
  // Clearing the copy's list must leave the source with its one boost.
  copy.Boosts.clear();
  EXPECT_EQ(src.Boosts.size(), 1u);
  ASSERT_TRUE(copy.Requirements && copy.Requirements->Cost);
  EXPECT_EQ(HatInfo::CopyOf(nullptr).UID, "");
}

TEST(HatPlacement, ByCharacterTypeOfHero) {
  auto placements = std::make_shared<HatsCharactersTable>();
  HatsCharactersTransform t;
  t.P = {0, 1, 2};
  placements->Data.emplace();
  (*placements->Data)["E_B"]["Cap"] = t;
  (*placements->Data)["A"]["Cap"] = HatsCharactersTransform();

  HatToCharacterTable table;
  table.A_TypeTable = {"Knight"};
  // Heroes of this list use the placements stored under the key "E_B".
  table.Epic_B_TypeTable = {"Dragon"};
  table.C_TypeTable = {"Knight"};  // listed twice: the first type stays
  engine::LogCapture log;
  table.Init(placements);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
  // "Knight" stays with "A". Placements hold no "C" entry, so letting the later list win would
  // also make the look-up for "Knight" below fail.
  EXPECT_EQ(table.CharTypeTable.at("Knight"), "A");

  ASSERT_NE(table.GetTransform("Dragon", "Cap"), nullptr);
  EXPECT_EQ(table.GetTransform("Dragon", "Cap")->P, (HatsCharactersTransform::Vector{0, 1, 2}));
  EXPECT_NE(table.GetTransform("Knight", "Cap"), nullptr);
  EXPECT_EQ(table.GetTransform("Dragon", ""), nullptr);
  EXPECT_EQ(table.GetTransform("Dragon", "Crown"), nullptr);
  EXPECT_EQ(table.GetTransform("Nobody", "Cap"), nullptr);

  HatToCharacterTable noResource;
  noResource.A_TypeTable = {"Knight"};
  // Init accepts a null resource; the hero still has a type, but there is no placement to return.
  noResource.Init(nullptr);
  EXPECT_EQ(noResource.GetTransform("Knight", "Cap"), nullptr);
  // Here the table exists but its Data was never filled, which also reads as null.
  EXPECT_EQ(HatsCharactersTable().Get("A", "Cap"), nullptr);
}
