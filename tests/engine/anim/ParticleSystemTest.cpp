// Particle systems: bursts and rates within the duration, loops, clearing,
// the room limit, the start rotation, the follower, and no work at all when
// frames are not drawn.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Follower.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Loop.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// A backend that is not the null one: frames count as drawn.
class SeenRenderer : public Renderer {
 public:
  void OutputSize(int& w, int& h) const override { w = 640, h = 360; }
  bool SaveScreenshot(const std::string&) override { return false; }

 protected:
  void Clear(PixelColor) override {}
  void Execute(const DrawCommand&) override {}
  void Present() override {}
};

class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngine();
    SetActiveRenderer(&Seen);
    Go = GameObject::Create("FX");
    PS = Go->AddComponent<ParticleSystem>();
    PS->bPlayOnAwake = false;
    PS->Duration = 1.0f;
    PS->StartLifetime = {5.0f, 5.0f};  // outlive the test's clock
    PS->MaxParticles = 100;
  }
  void TearDown() override {
    SetActiveRenderer(nullptr);
    ResetEngine();
  }
  void Step(int frames, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) PS->Simulate(dt);
  }
  SeenRenderer Seen;
  GameObject* Go = nullptr;
  ParticleSystem* PS = nullptr;
};

TEST_F(ParticleTest, BurstsAndRateEmitWithinTheDurationOnly) {
  PS->Bursts = {{0.0f, 5}, {0.5f, 3}};
  PS->Rate = 10.0f;
  PS->Play();
  Step(1);
  EXPECT_EQ(PS->ParticleCount(), 5 + 1);  // the burst at 0 at once, a tenth of a second of rate
  Step(9);
  EXPECT_EQ(PS->ParticleCount(), 5 + 3 + 10);
  EXPECT_FALSE(PS->IsPlaying());
  Step(10);
  EXPECT_EQ(PS->ParticleCount(), 18);  // no more after the end
  EXPECT_TRUE(PS->IsAlive());
  PS->Clear();
  EXPECT_FALSE(PS->IsAlive());
}

TEST_F(ParticleTest, LoopingRepeatsItsBurstsAndTheRoomLimitHolds) {
  PS->bLooping = true;
  PS->Bursts = {{0.0f, 4}};
  PS->Play();
  Step(25);  // passes 0, 1 and 2 seconds
  EXPECT_EQ(PS->ParticleCount(), 12);
  EXPECT_TRUE(PS->IsPlaying());
  PS->MaxParticles = 13;
  Step(10);
  EXPECT_EQ(PS->ParticleCount(), 13);
}

TEST_F(ParticleTest, ParticlesDieAtTheEndOfTheirLifetime) {
  PS->StartLifetime = {0.25f, 0.25f};
  PS->Bursts = {{0.0f, 6}};
  PS->Play();
  Step(2);
  EXPECT_EQ(PS->ParticleCount(), 6);
  Step(1);
  EXPECT_EQ(PS->ParticleCount(), 0);
}

TEST_F(ParticleTest, StartRotationTurnsNewParticlesOnly) {
  PS->Sprite = "T_Step";
  PS->Bursts = {{0.0f, 1}, {0.5f, 1}};
  PS->Play();
  Step(1);
  PS->StartRotation = Pi / 2.0f;
  Step(5);
  Seen.BeginFrame();
  PS->Submit(Seen);
  ASSERT_EQ(Seen.Queue().size(), 2u);
  EXPECT_FLOAT_EQ(Seen.Queue()[0].Rotation, 0.0f);
  EXPECT_FLOAT_EQ(Seen.Queue()[1].Rotation, 90.0f);
  EXPECT_EQ(Seen.Queue()[1].Name, "T_Step");
}

TEST_F(ParticleTest, FramesKeepTheClockButEmitNothingWhenNotDrawn) {
  Loop::SetClock(std::make_shared<ManualClock>());
  PS->Bursts = {{0.0f, 50}};
  PS->Rate = 100.0f;
  NullRenderer null;
  SetActiveRenderer(&null);
  PS->Play();
  for (int i = 0; i < 3; ++i) Loop::Step(0.1f);
  EXPECT_EQ(PS->ParticleCount(), 0);
  EXPECT_TRUE(PS->IsPlaying());
  for (int i = 0; i < 8; ++i) Loop::Step(0.1f);
  EXPECT_FALSE(PS->IsPlaying());  // the duration passed all the same
  // Drawn again, the next play emits in the frame loop.
  SetActiveRenderer(&Seen);
  PS->Play();
  Loop::Step(0.1f);
  EXPECT_EQ(PS->ParticleCount(), 50 + 10);
}

TEST_F(ParticleTest, DistanceEmitsAsTheObjectMovesButNotAcrossATeleport) {
  PS->RateOverDistance = 2.0f;
  PS->bLooping = true;
  PS->Play();
  Step(3);
  EXPECT_EQ(PS->ParticleCount(), 0);  // standing still
  for (int i = 0; i < 10; ++i) {
    Go->GetTransform().Translate({0.25f, 0.0f, 0.0f});
    Step(1);
  }
  EXPECT_EQ(PS->ParticleCount(), 5);  // 2.5 units
  Go->GetTransform().Translate({ParticleSystem::kTeleport + 1.0f, 0.0f, 0.0f});
  Step(1);
  EXPECT_EQ(PS->ParticleCount(), 5);
}

TEST_F(ParticleTest, SwitchesItsObjectOffWhenDoneIfAsked) {
  Loop::SetClock(std::make_shared<ManualClock>());
  PS->bDisableWhenDone = true;
  PS->Duration = 0.2f;
  PS->StartLifetime = {0.1f, 0.1f};
  PS->Bursts = {{0.0f, 3}};
  PS->Play();
  Loop::Step(0.1f);
  EXPECT_TRUE(Go->ActiveSelf());
  for (int i = 0; i < 3; ++i) Loop::Step(0.1f);
  EXPECT_FALSE(Go->ActiveSelf());
  Go->SetActive(true);  // as a flash is switched on again for its next shot
  PS->Play();
  Loop::Step(0.05f);
  EXPECT_EQ(PS->ParticleCount(), 3);
}

TEST(FollowerTest, FollowsUntilDisabled) {
  ResetEngine();
  GameObject* hero = GameObject::Create("Hero");
  GameObject* fx = GameObject::Create("FX");
  Follower* f = fx->AddComponent<Follower>();
  f->Offset = {0.0f, 0.5f, -0.1f};
  f->Follow(hero);
  hero->GetTransform().SetPosition({3.0f, 4.0f, 0.0f});
  f->Place();
  EXPECT_EQ(fx->GetTransform().Position(), (Vec3{3.0f, 4.5f, -0.1f}));
  fx->SetActive(false);  // back to its pool
  EXPECT_EQ(f->FollowMe.Get(), nullptr);
  ResetEngine();
}

}  // namespace
}  // namespace engine
