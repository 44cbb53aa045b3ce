// Match sounds that the battle asks the root's sound manager for: the reload
// click of a fire press while the gun is not ready, and a hero's damage.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/BrawlPPController.h"
#include "game/battle/PlayerController.h"
#include "game/battle/PlayerInput.h"
#include "tests/game/battle/MatchFxFixture.h"

namespace game::test {
namespace {

// The fire button as a held flag.
class HeldFire final : public IPlayerInput {
 public:
  bool bFire = false;
  engine::Vec2 MoveInput() const override { return {}; }
  bool FireInput() const override { return bFire; }
};

class MatchSoundsTest : public MatchFxTest {
 protected:
  // The player's hero with a melee gun ready every 0.5 s, its controller
  // reading `Fire`.
  void MakePlayer() {
    P = MakeHero();
    auto* c = engine::GameObject::Create("PlayerController")->AddComponent<PlayerController>();
    c->Input = Fire;
    FBrawlHero d = Data(0, false);
    d.Gun->Type = GunType::MELEE;  // fires without bullets
    P.H->BeginPlay(d, c);
    P.G->EventOnFire.Add(P.H, [this](engine::Vec2, float) { ++Shots; });
    Frames(3);
  }
  int Reloads() const {
    return static_cast<int>(std::count(Sounds->Played.begin(), Sounds->Played.end(),
                                       RecordingBrawlSounds::Kind(BrawlSound::SHOOT_RELOADING)));
  }
  void Hold(bool bFire, int frames) {
    Fire->bFire = bFire;
    Frames(frames);
  }
  // Lets go and presses again.
  void Press() {
    Hold(false, 1);
    Hold(true, 1);
  }
  std::shared_ptr<HeldFire> Fire = std::make_shared<HeldFire>();
  Parts P;
  int Shots = 0;
};

// A press with the gun ready fires; a press while it reloads clicks once
// and does not fire; holding on fires at every ready moment without
// clicking again.
TEST_F(MatchSoundsTest, FirePressWhileReloadingClicksAndDoesNotFire) {
  MakeRoot(true);
  MakePlayer();
  Hold(true, 1);
  EXPECT_EQ(Shots, 1);
  Hold(true, 6);
  Press();
  EXPECT_EQ(Shots, 1);
  EXPECT_EQ(Reloads(), 1);
  Hold(true, 30);  // ready again while held
  EXPECT_EQ(Shots, 2);
  EXPECT_EQ(Reloads(), 1);
  Press();
  EXPECT_EQ(Reloads(), 2);
  EXPECT_EQ(Shots, 2);
}

TEST_F(MatchSoundsTest, WithoutASoundManagerAPressWhileReloadingOnlyDoesNotFire) {
  MakePlayer();
  Hold(true, 1);
  Press();
  EXPECT_EQ(Shots, 1);
}

// Every hero's loss plays the damage sound where it stands; gains do not.
TEST_F(MatchSoundsTest, HealthLossesPlayTheDamageSoundAtTheHero) {
  MakeRoot(true);
  Parts bot = Started(1, {3.0f, -2.0f});
  bot.HP->Feedback = MatchFeedback::Shared();
  bot.HP->HPChange(-10.0f, 0);
  bot.HP->HPChange(5.0f, -1);
  EXPECT_EQ(Sounds->Played, std::vector<std::string>{RecordingBrawlSounds::Kind(BrawlSound::DMG) + "@3,-2"});
}

}  // namespace
}  // namespace game::test
