// A match player's deep copy owns its records, so a hero pawn's boosts can
// change them without reaching the config tables; a plain copy shares them.
#include <gtest/gtest.h>

#include "tests/game/battle/SetupFixture.h"

namespace game::test {
namespace {

// Takes one player of a generated match, copies it with CopyOf, and checks that the values agree
// before writing through the copy's record pointers to see that neither the source nor the Heroes
// table moves. The second test covers a null source, a player without a hat, and the text joined
// from the parts.
TEST_F(SetupTest, DeepCopyOwnsItsRecords) {
  BrawlDataGenerator gen(Def);
  const CampaignLocation loc = Location(2, {100});
  auto data = gen.GetBrawlDataForCampaignLocation(&loc, Input(), Rnd);
  ASSERT_TRUE(data);
  const FBrawlHero& original = data->Players[1];
  ASSERT_TRUE(original.Hat);

  FBrawlHero copy = FBrawlHero::CopyOf(&original);
  EXPECT_EQ(copy.Name, original.Name);
  EXPECT_EQ((std::array{copy.PlayerID, copy.TeamID, copy.HeroLevel, copy.GunLevel, copy.HatLevel}),
            (std::array{original.PlayerID, original.TeamID, original.HeroLevel, original.GunLevel, original.HatLevel}));
  EXPECT_EQ(copy.AIDiff, original.AIDiff);
  EXPECT_EQ(copy.Hero->UID, original.Hero->UID);
  EXPECT_EQ(copy.Hat->UID, original.Hat->UID);

  // Taken before the writes below, so the table's record can be compared with the values it held
  // earlier.
  const HeroInfo heroBefore = *original.Hero;
  copy.Hero->Health = 1.0f;
  copy.Hero->Boosts.push_back("Boosted");
  copy.Hero->Requirements->UnlockLevel = 77;
  copy.Gun->FireRate = 9.0f;
  copy.Bullet->Damage = 99.0f;
  copy.Hat->Armor = 50.0f;
  EXPECT_EQ(Heroes.Get(heroBefore.UID)->Health, heroBefore.Health) << "the config record is untouched";
  EXPECT_EQ(Heroes.Get(heroBefore.UID)->Boosts, heroBefore.Boosts);
  EXPECT_EQ(Heroes.Get(heroBefore.UID)->Requirements->UnlockLevel, heroBefore.Requirements->UnlockLevel);
  // No snapshot is taken of these three, so the expected numbers are what the original held before
  // the copy was changed.
  EXPECT_FLOAT_EQ(original.Gun->FireRate, 0.5f);
  EXPECT_FLOAT_EQ(original.Bullet->Damage, 10.0f);
  EXPECT_FLOAT_EQ(original.Hat->Armor, 1.0f);

  // A plain copy is the set-up's own sharing: the same config records.
  const FBrawlHero shared = original;
  // Compares the pointers, not the contents: a separate record with equal values would fail here.
  EXPECT_EQ(shared.Hero, original.Hero);
}

TEST(FBrawlHero, CopyOfAbsentPartsAndText) {
  // A null source gives a player without a hero instead of being dereferenced.
  EXPECT_EQ(FBrawlHero::CopyOf(nullptr).Hero, nullptr);

  FBrawlHero hatless;
  hatless.Hero = MakeHero("Rookie", 0);
  hatless.Gun = MakeGun("Bat", "Swing");
  hatless.Bullet = std::make_shared<BulletInfo>();
  hatless.Bullet->UID = "Swing";
  const FBrawlHero copy = FBrawlHero::CopyOf(&hatless);
  EXPECT_EQ(copy.Hat, nullptr) << "a copy claims no hat the original lacks";
  EXPECT_EQ(copy.HatLevel, 0);

  // The missing hat adds neither text nor a trailing separator.
  EXPECT_EQ(hatless.ToString(), hatless.Hero->ToString() + " " + hatless.Gun->ToString() + " " +
                                 hatless.Bullet->ToString());
  // Absent parts print as nothing but their separators stay, hence exactly two spaces.
  EXPECT_EQ(FBrawlHero().ToString(), "  ");
}

}  // namespace
}  // namespace game::test
