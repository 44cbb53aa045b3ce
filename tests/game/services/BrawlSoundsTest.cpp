/*
 * Drives the brawl's sound component over a recording audio backend and checks which clips it
 * starts, through which source and after what delay. The fixture builds a fresh engine for each
 * test, with a manual clock, a clip for every default name, a camera and two audio sources that
 * differ in volume. A test calls the component, steps frames where a delay matters, and compares
 * the recorded starts with the expected list. The volume in each recorded event is what tells the
 * two sources apart.
 */
#include "game/services/BrawlSounds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Loop.h"
#include "game/framework/ExtensionMethods.h"

namespace game {
namespace {

using engine::RecordingAudioBackend;

// Positional sounds play at half volume, the others at full, so each
// request shows which source played it.
constexpr float kPositionalVolume = 0.5f;

class BrawlSoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngine();
    // A clock driven by hand makes the delays depend on the frames a test steps, not on how fast
    // the machine runs.
    engine::Loop::SetClock(std::make_shared<engine::ManualClock>());
    Backend = std::make_shared<RecordingAudioBackend>();
    engine::Audio::ClearClips();
    engine::Audio::SetBackend(Backend);
    // The position in the list of clip lists is cast to the sound kind, so the lists must stay in
    // the order of the enum's values.
    for (size_t i = 0; i < kBrawlClipLists.size(); ++i)
      for (const std::string& name : DefaultClips(static_cast<BrawlSound>(i)))
        engine::Audio::AddClip(RecordingAudioBackend::MakeClip(name, 0.3f));
    ExtensionServices services;
    services.ScreenSize = [] { return std::pair<int, int>{1280, 720}; };
    ExtensionMethods::SetServices(std::move(services));

    Cam = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    engine::GameObject* go = engine::GameObject::Create("Brawl Sounds");
    Positional = go->AddComponent<engine::AudioSource>();
    Positional->SetVolume(kPositionalVolume);
    Other = go->AddComponent<engine::AudioSource>();
    Sounds = go->AddComponent<BrawlSounds>();
    Sounds->MainCam = Cam;
    Sounds->SFXSource = Positional;
    Sounds->BrawlSoundSource = Other;
  }
  void TearDown() override {
    // The services are static state: left in place, they would carry this fixture's 1280x720
    // screen into later tests.
    ExtensionMethods::SetServices({});
    engine::ResetEngine();
    engine::Audio::Close();
    engine::Audio::ClearClips();
  }
  // Each frame lasts 0.02 s, so Frames(5) passes 0.1 s and Frames(15) passes 0.3 s.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Loop::Step(0.02f);
  }
  // "clip@volume" of every clip started.
  std::vector<std::string> Played() const {
    std::vector<std::string> out;
    for (const engine::FAudioEvent& e : Backend->Events())
      if (e.Kind == engine::FAudioEvent::EKind::Play) out.push_back(e.Clip + (e.Volume < 1.0f ? "@sfx" : "@other"));
    return out;
  }

  // Shared with engine::Audio, so the events stay readable here after the backend is handed over.
  std::shared_ptr<RecordingAudioBackend> Backend;
  engine::Camera* Cam = nullptr;
  engine::AudioSource* Positional = nullptr;
  engine::AudioSource* Other = nullptr;
  BrawlSounds* Sounds = nullptr;
};

TEST_F(BrawlSoundsTest, ShotSoundKindFollowsGunTypeAndIdentifier) {
  struct Row {
    GunType Type;
    const char* Uid;
    BrawlSound Kind;
  };
  // The identifier counts only together with the gun type: "Guitar" is a guitar sound for MELEE
  // but a plain shot for SHOTGUN.
  for (const Row& r : {Row{GunType::GRENADE, "", BrawlSound::EXPLOSION}, Row{GunType::GRENADE, "Rocket", BrawlSound::BAZOOKA},
                       Row{GunType::RIFFLE, "Chicken", BrawlSound::CHICK}, Row{GunType::RIFFLE, "LaserRiffle", BrawlSound::BLASTER},
                       Row{GunType::RIFFLE, "ZF1", BrawlSound::BLASTER}, Row{GunType::RIFFLE, "AK", BrawlSound::SHOOT},
                       Row{GunType::MELEE, "Guitar", BrawlSound::GUITAR}, Row{GunType::MELEE, "Katana", BrawlSound::SWORD},
                       Row{GunType::SHOTGUN, "Guitar", BrawlSound::SHOOT}})
    EXPECT_EQ(BrawlSounds::BulletSoundKind(r.Type, r.Uid), r.Kind) << static_cast<int>(r.Type) << " " << r.Uid;

  Sounds->PlaySFX(GunType::MELEE, "Guitar", {1, 1, 0});
  EXPECT_EQ(Played(), std::vector<std::string>{"SFX_B_GuitarClip_0@sfx"});
}

TEST_F(BrawlSoundsTest, PositionalSoundsPlayOnlyOnScreen) {
  // Only the second request is heard: x = 50 lies outside the camera's view, and the third comes
  // after the camera reference is cleared, although its position is the origin.
  Sounds->PlaySFX(BrawlSound::PICK_UP, {50, 0, 0});
  Sounds->PlaySFX(BrawlSound::DEATH, {2, -3, 0});
  Sounds->MainCam.Reset();
  Sounds->PlaySFX(BrawlSound::EXPLOSION, {0, 0, 0});
  EXPECT_EQ(Played(), std::vector<std::string>{"SFX_B_DeathClip_0@sfx"});
}

// The refusal at 0.1 s must not restart the wait: counted from there, the request at 0.26 s would
// come after only 0.16 s.
TEST_F(BrawlSoundsTest, EachKindWaitsItsDelayAndIndexesFallBackToTheFirstClip) {
  Sounds->PlaySound(BrawlSound::KILL_EXCLAM, 2);
  Sounds->PlaySound(BrawlSound::WIN_SHOUTS, -1);  // another kind: plays at once
  Frames(5);                                      // 0.1 s
  Sounds->PlaySound(BrawlSound::KILL_EXCLAM, 1);  // refused, and the refusal does not count
  Frames(8);                                      // 0.26 s after the first
  Sounds->PlaySound(BrawlSound::KILL_EXCLAM, 9);  // past the end: clip 0
  Sounds->PlaySound(BrawlSound::EMOJI, 0);        // no list for emoji
  EXPECT_EQ(Played(), (std::vector<std::string>{"SFX_B_KillExclam_2@other", "SFX_B_WinShouts_0@other",
                                                "SFX_B_KillExclam_0@other"}));
}

TEST_F(BrawlSoundsTest, EmojiClipsArriveWithTheRequestUnderTheirOwnDelay) {
  auto clip = RecordingAudioBackend::MakeClip("Laugh", 0.4f);
  // Four requests give two starts: the second comes in the same frame as the first and is refused,
  // the null clip starts nothing, and the last comes 0.3 s later.
  Sounds->PLayEmojiSound(clip);
  Sounds->PLayEmojiSound(clip);
  Sounds->PLayEmojiSound(nullptr);
  Frames(15);
  Sounds->PLayEmojiSound(clip);
  EXPECT_EQ(Played(), (std::vector<std::string>{"Laugh@other", "Laugh@other"}));
}

TEST_F(BrawlSoundsTest, MissingSourcesPlayNothing) {
  Sounds->SFXSource.Reset();
  Sounds->PlaySound(BrawlSound::WIN, -1);  // a match sound needs the positional source too
  Sounds->PlaySFX(BrawlSound::DEATH, {0, 0, 0});
  Sounds->SFXSource = Positional;
  // The sources are taken away one at a time, which shows that a match sound needs both: WIN stays
  // silent without the positional one, LOSE without the other.
  Sounds->BrawlSoundSource.Reset();
  Sounds->PlaySound(BrawlSound::LOSE, -1);
  Sounds->PLayEmojiSound(RecordingAudioBackend::MakeClip("Laugh", 0.4f));
  EXPECT_TRUE(Played().empty());
}

}  // namespace
}  // namespace game
