// The match camera's shake and the post-effects controller: when a shake may
// happen at all, how far and how long it moves the camera, and the states
// the hurt vignette and a timed effect go through.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/render/NullRenderer.h"
#include "game/battle/BrawlPPController.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/CameraShake.h"
#include "tests/game/battle/MatchFxFixture.h"

namespace game::test {
namespace {

float Length(engine::Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

class CameraShakeTest : public MatchFxTest {
 protected:
  // The shake and follow on the main camera, following `target`.
  void MakeShake(float time, float range, engine::GameObject* target) {
    Shake = MainCam->GetGameObject().AddComponent<CameraShake>();
    Shake->ShakeTime = time;
    Shake->ShakeRange = range;
    Follow = MainCam->GetGameObject().AddComponent<CameraFollow>();
    Follow->ShakeComp = Shake;
    Follow->Follow(target);
    Frames(1);  // the shake registers at its first frame
  }
  CameraShake* Shake = nullptr;
  CameraFollow* Follow = nullptr;
};

TEST_F(CameraShakeTest, RegistersOnlyWithTheGeneralConfigsFirstSwitchOn) {
  struct Case {
    const char* Name;
    bool bRoot;
    std::optional<bool> bSwitch;
    bool bShakes;
  };
  for (const Case& c : {Case{"no root", false, true, false}, Case{"no general config", true, std::nullopt, false},
                        Case{"switch off", true, false, false}, Case{"switch on", true, true, true}}) {
    SCOPED_TRACE(c.Name);
    TearDown();
    CameraShake::CamShake = nullptr;
    CameraShake::MyCam = nullptr;
    SetUp();
    if (c.bRoot) MakeRoot(c.bSwitch);
    MakeShake(0.5f, 0.3f, engine::GameObject::Create("Target"));
    EXPECT_EQ(CameraShake::CamShake.Get() == Shake, c.bShakes);
    EXPECT_EQ(CameraShake::MyCam.Get() == MainCam, c.bShakes);
    CameraShake::Action({1.0f, 1.0f, 0.0f});
    Frames(1);
    EXPECT_EQ(Shake->bShaking, c.bShakes);
  }
}

// Every frame of a shake the camera sits within ShakeRange of where it
// follows, and not always at the same place; after ShakeTime it is back.
TEST_F(CameraShakeTest, OffsetsStayInRangeForTheShakeTimeThenStop) {
  MakeRoot(true);
  engine::GameObject* target = engine::GameObject::Create("Target");
  target->GetTransform().SetPosition({2.0f, 3.0f, 0.0f});
  MakeShake(0.25f, 0.4f, target);
  const engine::Vec3 rest = MainCam->GetTransform().Position();
  ASSERT_FLOAT_EQ(rest.x, 2.0f);

  CameraShake::Action({2.0f, 3.0f, 0.0f});
  ASSERT_TRUE(Shake->bShaking);
  int moved = 0;
  for (int frame = 0; frame < 12; ++frame) {  // 0.2 s, well inside the shake
    Frames(1);
    ASSERT_TRUE(Shake->bShaking) << frame;
    const engine::Vec3 at = MainCam->GetTransform().Position();
    const engine::Vec3 off{at.x - rest.x, at.y - rest.y, 0.0f};
    EXPECT_LE(Length(off), 0.4f + 1e-5f);
    EXPECT_FLOAT_EQ(at.x, rest.x + Shake->ShakeOffset.x);
    EXPECT_LE(Length(Shake->ShakeOffset), 0.4f + 1e-5f);
    if (Length(off) > 0.0f) ++moved;
  }
  EXPECT_GE(moved, 8);

  // A second explosion mid-shake neither restarts nor lengthens it.
  CameraShake::Action({2.0f, 3.0f, 0.0f});
  Frames(6);  // 0.3 s after the start
  EXPECT_FALSE(Shake->bShaking);
  EXPECT_FLOAT_EQ(MainCam->GetTransform().Position().x, rest.x);
  EXPECT_FLOAT_EQ(MainCam->GetTransform().Position().y, rest.y);
}

TEST_F(CameraShakeTest, NoShakeOffScreenOnTheEdgeOrWithoutShakeTime) {
  MakeRoot(true);
  MakeShake(0.5f, 0.3f, engine::GameObject::Create("Target"));
  CameraShake::Action({0.0f, 6.0f, 0.0f});  // the top edge counts as off screen
  CameraShake::Action({0.0f, -40.0f, 0.0f});
  EXPECT_FALSE(Shake->bShaking);

  Shake->ShakeTime = 0.0f;
  CameraShake::Action({0.0f, 0.0f, 0.0f});
  EXPECT_FALSE(Shake->bShaking);

  // The shared shake goes with its component.
  engine::Destroy(&Shake->GetGameObject());
  Frames(1);
  EXPECT_FALSE(CameraShake::CamShake);
  CameraShake::Action({0.0f, 0.0f, 0.0f});  // nothing left to shake
}

class PostEffectsTest : public MatchFxTest {
 protected:
  void SetUp() override {
    MatchFxTest::SetUp();
    Volume = MainCam->GetGameObject().AddComponent<engine::PostEffectVolume>();
    PP = engine::GameObject::Create("Match FX")->AddComponent<BrawlPPController>();
    PP->VProfile = Volume;
    PP->PPVignetteColor = {0.8f, 0.1f, 0.1f, 1.0f};
  }
  // Steps `seconds` of match time.
  static void Run(float seconds) { Frames(static_cast<int>(std::lround(seconds / kDt))); }
  engine::VignetteOverride* Vignette() const {
    return dynamic_cast<engine::VignetteOverride*>(Volume->Profile().Find("Vignette"));
  }
  engine::PostEffectVolume* Volume = nullptr;
  BrawlPPController* PP = nullptr;
};

// One second: half in to 0.5, half out, then off; the rate is 1 per second.
TEST_F(PostEffectsTest, HurtVignetteRisesToHalfThenFadesAndSwitchesOff) {
  Frames(1);
  ASSERT_NE(PP->PPVignette(), nullptr);
  ASSERT_EQ(PP->PPVignette(), Vignette());
  PP->PlayHurtEffect(1.0f);
  EXPECT_TRUE(Vignette()->bActive);
  EXPECT_EQ(Vignette()->Tint, PP->PPVignetteColor);
  Run(0.25f);
  EXPECT_NEAR(Vignette()->Intensity(), 0.25f, 0.03f);
  Run(0.25f);
  EXPECT_NEAR(Vignette()->Intensity(), 0.5f, 0.03f);
  Run(0.25f);
  EXPECT_NEAR(Vignette()->Intensity(), 0.25f, 0.04f);

  // Asked again while fading: nothing changes, it ends as it would have.
  PP->PlayHurtEffect(1.0f);
  Run(0.1f);
  EXPECT_NEAR(Vignette()->Intensity(), 0.15f, 0.04f);
  Run(0.2f);
  EXPECT_FALSE(PP->IsRunning(BrawlPPController::PPEffectEnum::VIGNETTE));
  EXPECT_FALSE(Vignette()->bActive);
  EXPECT_EQ(Vignette()->Intensity(), 0.0f);

  // Once ended, the next one starts again from the start.
  PP->PlayHurtEffect(1.0f);
  EXPECT_TRUE(Vignette()->bActive);
  Run(0.1f);
  EXPECT_NEAR(Vignette()->Intensity(), 0.1f, 0.03f);
}

TEST_F(PostEffectsTest, LensDistortionRunsBesideTheVignetteAndIsClamped) {
  Frames(1);
  PP->PlayHurtEffect(1.0f);
  PP->EnableEffect({BrawlPPController::PPEffectEnum::LENS_DIST, 0.1f, 0.1f, -3.0f});
  engine::LensDistortionOverride* lens = PP->PPLensDist();
  ASSERT_NE(lens, nullptr);
  EXPECT_TRUE(lens->bActive);
  Run(0.1f);
  EXPECT_EQ(lens->Intensity(), -1.0f);  // the override's own bound
  EXPECT_TRUE(Vignette()->bActive);
  Run(0.2f);
  EXPECT_FALSE(lens->bActive);
  EXPECT_EQ(lens->Intensity(), 0.0f);
  EXPECT_TRUE(Vignette()->bActive);
}

// Another kind of override under the vignette's name, or no volume: the
// effect finds nothing and its steps do nothing.
class NotAVignette : public engine::PostEffectOverride {
 public:
  std::string_view Name() const override { return "Vignette"; }
};

TEST_F(PostEffectsTest, MissingOrForeignOverridesAreLeftAlone) {
  Volume->Effects = {"LensDistortion"};
  Volume->Profile().Add<NotAVignette>();
  Frames(1);
  EXPECT_EQ(PP->PPVignette(), nullptr);
  EXPECT_NE(PP->PPLensDist(), nullptr);
  PP->PlayHurtEffect(1.0f);
  EXPECT_TRUE(PP->IsRunning(BrawlPPController::PPEffectEnum::VIGNETTE));
  Run(1.1f);
  EXPECT_FALSE(PP->IsRunning(BrawlPPController::PPEffectEnum::VIGNETTE));
  EXPECT_FALSE(Volume->Profile().Find("Vignette")->bActive);

  engine::Destroy(&Volume->GetGameObject());
  Frames(1);
  EXPECT_EQ(PP->PPLensDist(), nullptr);
  PP->EnableEffect({BrawlPPController::PPEffectEnum::LENS_DIST, 0.1f, 0.1f, 0.5f});
  Run(0.3f);
  EXPECT_FALSE(PP->IsRunning(BrawlPPController::PPEffectEnum::LENS_DIST));
}

// What the windowed game draws for the profile: nothing while off, a ring
// from the screen's rectangle (its corners included) to a clear inside for
// the vignette, a full-screen wash for a tint; on the null renderer nothing.
TEST_F(PostEffectsTest, OverlayDrawsOnlyActiveEffectsOverTheWholeScreen) {
  engine::PostProfile& profile = Volume->Profile();
  std::vector<engine::DrawCommand> out;
  engine::PostEffectVolume::BuildOverlay(profile, 1280.0f, 720.0f, out);
  EXPECT_TRUE(out.empty());

  auto* v = dynamic_cast<engine::VignetteOverride*>(profile.Find("Vignette"));
  v->bActive = true;
  v->Tint = {0.8f, 0.1f, 0.1f, 1.0f};
  engine::PostEffectVolume::BuildOverlay(profile, 1280.0f, 720.0f, out);
  EXPECT_TRUE(out.empty());  // active at no strength
  v->SetIntensity(0.5f);
  engine::PostEffectVolume::BuildOverlay(profile, 1280.0f, 720.0f, out);
  ASSERT_EQ(out.size(), 1u);
  const engine::DrawCommand& ring = out[0];
  EXPECT_TRUE(ring.bScreenSpace);
  EXPECT_EQ(ring.Layer, engine::PostEffectLayer);
  float maxX = 0.0f, maxY = 0.0f;
  bool bCorner = false;
  for (size_t i = 0; i < ring.Vertices.size(); ++i) {
    const engine::DrawVertex& p = ring.Vertices[i];
    maxX = std::max(maxX, std::fabs(p.X));
    maxY = std::max(maxY, std::fabs(p.Y));
    bCorner |= std::fabs(std::fabs(p.X) - 640.0f) < 0.01f && std::fabs(std::fabs(p.Y) - 360.0f) < 0.01f;
    if (i % 2 == 0)
      EXPECT_GT(p.Tint.A, 0);  // on the border
    else
      EXPECT_EQ(p.Tint.A, 0);  // inside
  }
  EXPECT_NEAR(maxX, 640.0f, 0.01f);
  EXPECT_NEAR(maxY, 360.0f, 0.01f);
  EXPECT_TRUE(bCorner);
  for (int k : ring.Indices) EXPECT_LT(static_cast<size_t>(k), ring.Vertices.size());

  Volume->Flash({1.0f, 1.0f, 1.0f, 0.6f}, 0.5f);
  out.clear();
  engine::PostEffectVolume::BuildOverlay(profile, 1280.0f, 720.0f, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].Kind, engine::DrawKind::Rect);
  EXPECT_FLOAT_EQ(out[1].W, 1280.0f);
  EXPECT_EQ(out[1].Tint.A, 153);
  Run(0.25f);
  EXPECT_NEAR(dynamic_cast<engine::ColorTintOverride*>(profile.Find("ColorTint"))->Intensity(), 0.3f, 0.02f);
  Run(0.3f);
  EXPECT_FALSE(Volume->Flashing());
  EXPECT_FALSE(profile.Find("ColorTint")->bActive);

  engine::NullRenderer null;
  null.BeginFrame();
  Volume->Submit(null);
  EXPECT_TRUE(null.Queue().empty());
  null.EndFrame();
}

// The match's feedback reaches the controller for the player's hero only.
TEST_F(PostEffectsTest, OnlyThePlayersLossesShowTheHurtEffect) {
  MakeRoot(true);
  Frames(1);
  Parts player = Started(0, {0.0f, 0.0f});
  Parts bot = Started(1, {3.0f, 0.0f});
  player.HP->Feedback = bot.HP->Feedback = MatchFeedback::Shared();
  bot.HP->HPChange(-10.0f, 0);
  EXPECT_FALSE(Vignette()->bActive);
  player.HP->HPChange(-10.0f, 1);
  EXPECT_TRUE(Vignette()->bActive);
  EXPECT_TRUE(PP->IsRunning(BrawlPPController::PPEffectEnum::VIGNETTE));
}

}  // namespace
}  // namespace game::test
