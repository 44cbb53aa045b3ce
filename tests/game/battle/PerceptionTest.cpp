// The bot's sight through real trigger contacts in a headless scene: the
// lists per layer, the player mark, the hero choice and the pickups.
#include <optional>
#include <string>
#include <vector>

#include "game/battle/PickupItem.h"
#include "tests/game/battle/AITestFixture.h"

namespace game::test {
namespace {

namespace L = Constants::Layers;

// Each test drives one bot's sight: heroes and objects are placed in the scene, a frame of physics
// fills the sight's lists, and the queries are then asked from where the bot's agent stands.
class PerceptionTest : public AITest {
 protected:
  void SetUp() override {
    AITest::SetUp();
    B = MakeBot(1, {}, true, 1000.0f);
  }
  // Another hero entering the sight (one frame of physics).
  Parts Enter(int playerId, engine::Vec2 at) {
    // Data gives each hero a team equal to its ID, so whoever enters is an enemy until a test
    // changes that. Without the frame no contact has been reported and the lists are still stale.
    Parts p = Started(playerId, at);
    Frames();
    return p;
  }
  // Priority 0 goes by distance alone, 1 prefers the player, -1 takes the player only when no
  // other enemy is in sight, and other values find nobody.
  engine::GameObject* Nearest(int priority) { return B.Sight->GetNearesstHero(B.Agent->Position(), priority); }
  Bot B;
};

TEST_F(PerceptionTest, NearestEnemyIsByDistanceWithTiesToTheEarlier) {
  struct Case {
    float First, Second;
    int Expected;  // 0 the first entered, 1 the second
  };
  // With 8 then 5 the second hero is nearer and wins; with 6 and 6 the distances are equal on
  // different axes, so only the order of entry decides.
  for (const Case& c : {Case{8, 5, 1}, Case{5, 8, 0}, Case{6, 6, 0}}) {
    SCOPED_TRACE(std::to_string(c.First) + " then " + std::to_string(c.Second));
    B.Sight->BeginPlay();
    Parts first = Enter(2, {c.First, 0});
    Parts second = Enter(3, {0, c.Second});
    engine::GameObject* expected = c.Expected == 0 ? first.Go() : second.Go();
    EXPECT_EQ(Nearest(0), expected);
    EXPECT_EQ(B.Sight->GetNearestFromList(L::Hero, B.Sight->ObjectsInSight()->at(L::Hero), {}, nullptr), expected);
    // Both must be gone before the next round, which reuses IDs 2 and 3 at other distances.
    engine::DestroyImmediate(first.Go());
    engine::DestroyImmediate(second.Go());
    Frames();
  }
}

TEST_F(PerceptionTest, OwnPawnDeadHeroesAndTheSameTeamAreNoEnemies) {
  Frames();
  ASSERT_TRUE(B.Sight->ObjectsInSight());
  const auto& sight = *B.Sight->ObjectsInSight();
  EXPECT_TRUE(!sight.contains(L::Hero) || sight.at(L::Hero).empty()) << "its own pawn is never listed";

  Parts dead = Enter(2, {3, 0});
  // The loss exceeds the 100 HP from Data, so this hero dies after it has already entered.
  dead.HP->HPChange(-1000.0f, -1);
  Parts mate = Enter(3, {4, 0});
  // It entered as team 3 and changes sides only now, so the team has to be read when the question
  // is asked, not on entry.
  mate.H->BHeroData.TeamID = B.P.H->TeamID();
  EXPECT_EQ(Nearest(0), nullptr);
  // At 9 it is farther than the dead hero at 3 and the mate at 4, so distance alone would not
  // choose it.
  Parts enemy = Enter(4, {9, 0});
  EXPECT_EQ(Nearest(0), enemy.Go());
}

TEST_F(PerceptionTest, PlayerPriorityAndTheMark) {
  Parts player = Enter(0, {8, 0});
  EXPECT_EQ(B.Sight->PlayerHero.Get(), player.Go());
  EXPECT_EQ(Nearest(-1), player.Go()) << "the player alone is still chosen";

  Parts enemy = Enter(2, {4, 0});
  EXPECT_EQ(Nearest(1), player.Go()) << "preferred although farther";
  EXPECT_EQ(Nearest(0), enemy.Go());
  // Now the player at 8 is the nearer one, so choosing the enemy at 9 can only come from the
  // priority.
  enemy.Go()->GetTransform().SetPosition({9, 0, 0});
  Frames();
  EXPECT_EQ(Nearest(-1), enemy.Go()) << "avoided although nearer";
  EXPECT_EQ(Nearest(2), nullptr) << "no such priority";

  player.Go()->GetTransform().SetPosition({30, 0, 0});
  Frames();
  EXPECT_EQ(B.Sight->PlayerHero.Get(), nullptr) << "out of sight";
  EXPECT_EQ(Nearest(1), enemy.Go());
  EXPECT_EQ(B.Sight->ObjectsInSight()->at(L::Hero).size(), 1u);
}

TEST_F(PerceptionTest, PickupsAreTheFirstActiveInSightOfTheirKind) {
  auto pickup = [](engine::Vec2 at, std::string_view code) {
    engine::GameObject* go = Thing(at, L::PickupItem, "Pickup");
    go->AddComponent<PickupItem>()->BoostImplUID = code;
    return go;
  };
  // This orb gets a frame of its own so that it is listed before the nearer one.
  engine::GameObject* farOrb = pickup({9, 0}, PickupItem::kXPCode);
  Frames();
  engine::GameObject* nearOrb = pickup({1.5f, 0}, PickupItem::kXPCode);
  engine::GameObject* heal = pickup({2, 2}, PickupItem::kHealCode);
  Thing({3, 3}, L::PickupItem, "Crate");  // not a pickup
  Frames();
  EXPECT_EQ(B.Sight->GetPickupNearby(false), farOrb) << "first in sight, not the nearest";
  EXPECT_EQ(B.Sight->GetPickupNearby(true), heal);
  EXPECT_EQ(B.Sight->GetNearestFromList(L::PickupItem, B.Sight->ObjectsInSight()->at(L::PickupItem), {}, nullptr),
            nearOrb);

  // No frame runs before the query, so it must check the active state itself instead of waiting
  // for an exit.
  farOrb->SetActive(false);  // a taken orb
  EXPECT_EQ(B.Sight->GetPickupNearby(false), nearOrb);
  heal->SetActive(false);
  EXPECT_EQ(B.Sight->GetPickupNearby(true), nullptr);

  // Entries that leave or are destroyed take their pickup with them: each
  // one left keeps its own.
  Frames();
  engine::Destroy(nearOrb);
  Frames();
  engine::GameObject* lateHeal = pickup({1, 1}, PickupItem::kHealCode);
  engine::GameObject* lateOrb = pickup({1, -1}, PickupItem::kXPCode);
  Frames();
  // The crate and the two late pickups remain.
  EXPECT_EQ(B.Sight->ObjectsInSight()->at(L::PickupItem).size(), 3u);
  EXPECT_EQ(B.Sight->GetPickupNearby(true), lateHeal);
  EXPECT_EQ(B.Sight->GetPickupNearby(false), lateOrb);
}

TEST_F(PerceptionTest, ExitsTakeTheirOwnEntryAndKeepTheOrder) {
  Parts a = Enter(2, {3, 0});
  Parts b = Enter(3, {4, 0});
  Parts c = Enter(4, {5, 0});
  Parts d = Enter(5, {6, 0});
  auto listed = [this] {
    std::vector<engine::GameObject*> out;
    for (const auto& h : B.Sight->ObjectsInSight()->at(L::Hero)) out.push_back(h.Get());
    return out;
  };
  auto moveTo = [this](Parts& p, engine::Vec2 at) {
    p.Go()->GetTransform().SetPosition({at.x, at.y, 0});
    Frames();
  };
  // The list goes from a, b, c, d to a, b, d, and b's exit must then remove b rather than a
  // neighbour that shifted.
  engine::Destroy(c.Go());
  Frames();
  moveTo(b, {30, 0});
  EXPECT_EQ(listed(), (std::vector{a.Go(), d.Go()})) << "after a destroyed one was dropped";
  // Coming back puts b at the end: a, d, b, and d, b once a leaves.
  moveTo(b, {4, 0});
  moveTo(a, {30, 0});
  EXPECT_EQ(listed(), (std::vector{d.Go(), b.Go()}));
  moveTo(a, {3, 0});
  moveTo(b, {30, 0});
  EXPECT_EQ(listed(), (std::vector{d.Go(), a.Go()}));
}

TEST_F(PerceptionTest, ListsLiveFromBeginPlayToEndPlay) {
  Enter(2, {5, 0});
  ASSERT_EQ(B.Sight->ObjectsInSight()->at(L::Hero).size(), 1u);
  B.Sight->EndPlay();
  EXPECT_TRUE(B.Sight->ObjectsInSight()->empty());
  EXPECT_FALSE(B.Sight->CCollider->Enabled());

  // A sight that never began refuses contacts.
  Bot other = MakeBot(3, {-20, 0}, false);
  engine::LogCapture log;
  // This hero is 2 units from the other bot, and B's collider is off, so the single error comes
  // from the sight that never began.
  Enter(4, {-18, 0});
  EXPECT_EQ(log.Count(engine::LogLevel::Error, Perception::kNoDict), 1);
  // No lists exist at all here, unlike after EndPlay, which leaves an empty set.
  EXPECT_FALSE(other.Sight->ObjectsInSight());

  B.Sight->BeginPlay();
  Frames();
  EXPECT_EQ(B.Sight->ObjectsInSight()->at(L::Hero).size(), 1u) << "enabling the sight again enters what is there";
}

}  // namespace
}  // namespace game::test
