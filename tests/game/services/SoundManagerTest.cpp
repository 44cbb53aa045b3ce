/*
 * Drives a real sound manager through a recording audio backend and a manually stepped clock, then
 * compares the list of started clips, the source volumes and the stored switches with what each
 * request should have produced. The fixture resets the engine, registers short made-up clips and
 * puts the settings component on an object that survives scene loads; Make then builds a manager
 * with its sources on top of that. Tests move time in frames of 0.02 s, so delays are checked as
 * frame counts. Match sounds are observed through a fake component that the test map creates by
 * type name, and the last test uses the built clips instead of made-up ones.
 */
#include "game/services/SoundManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Loop.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "game/core/Game.h"
#include "game/data/Persistence.h"
#include "game/services/AudioSourceCheckMute.h"
#include "game/ui/ButtonClickSound.h"
#include "tests/engine/store/StoreTestUtil.h"

namespace game {
namespace {

using engine::FAudioEvent;
using engine::LogCapture;
using engine::LogLevel;
using engine::RecordingAudioBackend;

// The match sound component of a test map: writes down what reaches it.
class FakeBrawlSounds : public BrawlSoundsBase {
 public:
  // Static because the scene loader creates the component, so tests have no instance to ask. The
  // list outlives each scene and each test, which is why SetUp clears it.
  static inline std::vector<std::string> Calls;
  void PlaySound(BrawlSound Sound, int Index) override {
    // Enum values are written as plain integers, so renumbering BrawlSound or GunType changes the
    // strings the tests expect.
    Calls.push_back("Sound " + std::to_string(static_cast<int>(Sound)) + " " + std::to_string(Index));
  }
  void PlaySFX(BrawlSound SType, const engine::Vec3& Pos) override {
    // Of the position just the x coordinate is kept, cut to a whole number: {3, 0, 0} is written
    // as 3.
    Calls.push_back("SFX " + std::to_string(static_cast<int>(SType)) + " " + std::to_string(static_cast<int>(Pos.x)));
  }
  void PlaySFX(GunType GType, const std::string& uid, const engine::Vec3&) override {
    Calls.push_back("Bullet " + std::to_string(static_cast<int>(GType)) + " " + uid);
  }
  // A null clip is written as "none" rather than dereferenced.
  void PLayEmojiSound(std::shared_ptr<const engine::AudioClip> ClipToPlay) override {
    Calls.push_back("Emoji " + (ClipToPlay ? ClipToPlay->Name : std::string("none")));
  }
};
// Runs during static initialisation, before any test loads a scene. The map JSON names the
// component by its type string, so the registry must know it by then; the comma expression merely
// gives the registration a value to store.
[[maybe_unused]] const bool kFakeRegistered = (engine::ComponentRegistry::Get().Register<FakeBrawlSounds>(), true);

constexpr const char* kEmptyScene = R"({ "Objects": [] })";
// A map with one object carrying the fake component, which is what a manager has to find when this
// scene loads.
constexpr const char* kMapWithSounds =
    R"({ "Objects": [ { "Id": 1, "Name": "Sounds", "Components": [ { "Type": "FakeBrawlSounds" } ] } ] })";

// Roulette timing depends on this length: the loop follows after 0.8 of the start clip, so 0.8 *
// 0.5 = 0.4 s, or 20 frames.
constexpr float kClipLength = 0.5f;
// Longer than the longest stretch of frames a test steps through, 150 * 0.02 = 3 s, so no music
// clip reaches its end during a test.
constexpr float kMusicLength = 8.0f;

class SoundManagerTest : public ::testing::Test {
 protected:
  // The order matters: the engine is reset before anything is created in it, and old clips are
  // cleared before the new ones are added, so nothing carries over from the previous test.
  void SetUp() override {
    engine::ResetEngine();
    engine::Loop::SetClock(std::make_shared<engine::ManualClock>());
    Backend = std::make_shared<RecordingAudioBackend>();
    engine::Audio::ClearClips();
    engine::Audio::SetBackend(Backend);
    // Every default name gets a clip, so a request that plays nothing does so because of the
    // manager's rules and not because a clip is missing, unless the test names an absent one.
    for (size_t i = 0; i < kSoundClipLists.size(); ++i)
      for (const std::string& name : DefaultClips(static_cast<SoundType>(i))) AddClip(name, kClipLength);
    AddClip(std::string(kDefaultLobbyMusic), kMusicLength);
    AddClip(std::string(kDefaultBrawlMusic), kMusicLength);
    FakeBrawlSounds::Calls.clear();

    Store = std::make_unique<engine::KeyValueStore>(engine::FKeyValueStoreDef{.DataDir = Folder.Path()});
    // Managers keep using this settings component across scene loads, so its object is marked to
    // survive them.
    engine::GameObject* keeper = engine::GameObject::Create("Store");
    Persist = keeper->AddComponent<Persistence>(*Store);
    engine::DontDestroyOnLoad(keeper);
  }
  void TearDown() override {
    // Destroys the game objects first, while the store that Persistence refers to and the backend
    // that the sources play on still exist.
    engine::ResetEngine();
    engine::Audio::Close();
    engine::Audio::ClearClips();
  }

  // Adding a name again is how the delay test gives the click clips another length.
  static void AddClip(const std::string& name, float seconds) {
    engine::Audio::AddClip(RecordingAudioBackend::MakeClip(name, seconds));
  }
  static void Frames(int n) {
    // Advances game time by n * 0.02 s; 13 frames are 0.26 s. Zero frames leave the time where it
    // is, which lets two requests share one moment.
    for (int i = 0; i < n; ++i) engine::Loop::Step(0.02f);
  }

  // The manager with its two sources, initialised over the test's store.
  SoundManager* Make(bool bWithSFX = true, engine::GameObject* parent = nullptr) {
    // Without a parent the root must survive scene loads itself. With one it hangs below the
    // parent, so its lifetime follows that object.
    engine::GameObject* root = engine::GameObject::Create("Sound");
    if (parent)
      root->GetTransform().SetParent(&parent->GetTransform());
    else
      engine::DontDestroyOnLoad(root);
    SoundManager* manager = root->AddComponent<SoundManager>();
    engine::GameObject* music = engine::GameObject::Create("Music");
    music->GetTransform().SetParent(&root->GetTransform());
    // Music and Sfx point at the sources of the latest manager made. With bWithSFX false, Sfx is
    // left as it was.
    Music = music->AddComponent<engine::AudioSource>();
    Music->bLoop = true;
    manager->BGSource = Music;
    if (bWithSFX) {
      engine::GameObject* sfx = engine::GameObject::Create("Interface");
      sfx->GetTransform().SetParent(&root->GetTransform());
      Sfx = sfx->AddComponent<engine::AudioSource>();
      manager->SFXSource = Sfx;
    }
    // Settings and sources have to be in place before Init, because Init reads the two switches
    // and applies them as volumes to those sources.
    manager->SetPersistence(Persist);
    manager->Init();
    return manager;
  }

  // Names of the started clips in order, since the backend was created or last cleared. Refused
  // requests leave no entry.
  std::vector<std::string> Played() const { return Backend->Played(); }

  // Members are destroyed in reverse order, so the store goes before the temporary folder that
  // holds its data.
  engine::test::TempFolder Folder;
  std::unique_ptr<engine::KeyValueStore> Store;
  Persistence* Persist = nullptr;
  std::shared_ptr<RecordingAudioBackend> Backend;
  engine::AudioSource* Music = nullptr;
  engine::AudioSource* Sfx = nullptr;
};

// ---- the anti-repeat delay ------------------------------------------------------------

TEST_F(SoundManagerTest, AntiRepeatDelayIsPerKindAndMeasuredFromTheLastPlay) {
  struct Step {
    // Frames are absolute within a row, not gaps between steps; the loop below steps the
    // difference.
    int Frame;  // 0.02 s each, from the first request
    SoundType Kind;
    // -1 leaves the choice of clip to the manager; 0 and above name a position in the kind's list.
    int Index;
    bool bPlays;
  };
  struct Row {
    const char* Name;
    float Delay;
    float ClipLength;
    std::vector<Step> Steps;
  };
  const SoundType click = SoundType::UI_CLICK;
  // With a delay of 0.2 s, frame 5 (0.1 s) is refused and frame 13 (0.26 s) plays. In the refusal
  // row, a refusal that renewed the delay would leave just 0.16 s at frame 13 and refuse it too.
  // With delay 0 the 1.5 s clip sets the limit: frame 70 is 1.4 s and is refused, frame 80 is 1.6
  // s and plays.
  const std::vector<Row> rows = {
      {"0.1 s apart", 0.2f, kClipLength, {{0, click, -1, true}, {5, click, -1, false}}},
      {"0.26 s apart", 0.2f, kClipLength, {{0, click, -1, true}, {13, click, -1, true}}},
      {"another clip of the kind", 0.2f, kClipLength, {{0, click, 0, true}, {5, click, 1, false}}},
      {"another kind", 0.2f, kClipLength, {{0, click, 0, true}, {0, SoundType::SHOW_UI, 0, true}}},
      {"a refusal does not renew", 0.2f, kClipLength,
       {{0, click, 0, true}, {5, click, 0, false}, {13, click, 0, true}}},
      {"delay 0: the clip's length", 0.0f, 1.5f, {{0, click, 0, true}, {70, click, 0, false}, {80, click, 1, true}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // Each row starts from an empty engine so that no play time of the previous row counts. The
    // reset also destroys the settings component of SetUp, so a new one is made below before Make
    // hands Persist to a manager.
    engine::ResetEngine();
    engine::Loop::SetClock(std::make_shared<engine::ManualClock>());
    AddClip("SFX_SUIClick_0", row.ClipLength);
    AddClip("SFX_SUIClick_1", row.ClipLength);
    Store->DeleteAll();
    engine::GameObject* keeper = engine::GameObject::Create("Store");
    Persist = keeper->AddComponent<Persistence>(*Store);
    SoundManager* manager = Make();
    manager->GlobalSoundDelayValue = row.Delay;
    int frame = 0;
    for (const Step& step : row.Steps) {
      // Steps from the previous request to this one: from frame 5 to frame 13 that is 8 frames.
      // Steps must therefore be listed in rising order.
      Frames(step.Frame - frame);
      frame = step.Frame;
      EXPECT_EQ(manager->PlaySound(step.Kind, step.Index), step.bPlays) << "frame " << step.Frame;
    }
  }
}

TEST_F(SoundManagerTest, RequestsThatHaveNoClipPlayNothing) {
  LogCapture log;
  SoundManager* manager = Make();
  // The lists are changed after Init, so the manager has to read them at each request for these
  // cases to hold.
  manager->ClipLists[static_cast<size_t>(SoundType::HERO_CHANGE)].clear();
  manager->ClipLists[static_cast<size_t>(SoundType::KNIFE_CLICK)] = {"SFX_Absent"};
  struct Row {
    const char* Name;
    SoundType Kind;
    int Index;
  };
  // Index 2 is one past the end, as the click list holds clips 0 and 1. None of these requests may
  // fall back to another clip.
  for (const Row& r : {Row{"NONE has no list", SoundType::NONE, -1}, Row{"index past the end", SoundType::UI_CLICK, 2},
                       Row{"empty list", SoundType::HERO_CHANGE, -1}, Row{"empty list by index", SoundType::HERO_CHANGE, 0},
                       Row{"missing clip", SoundType::KNIFE_CLICK, 0}})
    EXPECT_FALSE(manager->PlaySound(r.Kind, r.Index)) << r.Name;
  EXPECT_TRUE(Played().empty());

  // The missing clip is reported once, however often it is asked for.
  for (int i = 0; i < 3; ++i) {
    // 0.4 s pass between the requests, so the missing clip is really asked for again at spaced
    // times.
    Frames(20);
    EXPECT_FALSE(manager->PlaySound(SoundType::KNIFE_CLICK, -1));
  }
  // Four requests named the absent clip, one in the table and three in the loop, yet one warning
  // is expected. The total of one also shows that NONE, an empty list and a bad index log no
  // warning.
  EXPECT_EQ(log.Count(LogLevel::Warning, std::string(engine::Audio::kClipNotFound) + "SFX_Absent"), 1);
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);

  // The request that works plays its clip once on the interface source.
  EXPECT_TRUE(manager->PlaySound(SoundType::UI_CLICK, 1));
  EXPECT_EQ(Played(), std::vector<std::string>{"SFX_SUIClick_1"});
  // Interface sounds play once; a looping event here would mean the click repeats until stopped.
  EXPECT_FALSE(Backend->Events().back().bLoop);
}

TEST_F(SoundManagerTest, NoInterfaceSourceOrSoundsOffPlaysNothing) {
  SoundManager* without = Make(/*bWithSFX=*/false);
  EXPECT_FALSE(without->PlaySound(SoundType::UI_CLICK, 0));
  // Roulette step 3 uses the interface source as well, so a manager without one must get through
  // this call without playing.
  without->PlayRouletteSound(3);

  // Stored before the second manager is made, because the switch is read in Init; the first
  // manager is not affected by this line.
  Store->SetInt(Persistence::SoundVolumeKey, 0);
  SoundManager* muted = Make();
  EXPECT_FALSE(muted->PlaySound(SoundType::UI_CLICK, 0));
  muted->PlayRouletteSound(4);
  EXPECT_TRUE(Played().empty());
}

// ---- settings ------------------------------------------------------------------------

TEST_F(SoundManagerTest, InitReadsTheTwoSwitchesAsVolumes) {
  struct Row {
    // -1 leaves the key out of the store, and the first row shows that an absent switch counts as
    // on.
    int Sound, Music;  // -1: never stored
    bool bMuted, bBGMuted;
  };
  for (const Row& r : {Row{-1, -1, false, false}, Row{0, 1, true, false}, Row{1, 0, false, true}, Row{0, 0, true, true}}) {
    // Removes the switches of the previous row; without it the values would carry over to a row
    // that stores none.
    Store->DeleteAll();
    if (r.Sound >= 0) Store->SetInt(Persistence::SoundVolumeKey, r.Sound);
    if (r.Music >= 0) Store->SetInt(Persistence::MusicVolumeKey, r.Music);
    SoundManager* manager = Make();
    SCOPED_TRACE(std::to_string(r.Sound) + "/" + std::to_string(r.Music));
    EXPECT_EQ(manager->IsMuted, r.bMuted);
    EXPECT_EQ(manager->IsBGMuted, r.bBGMuted);
    // Checked on the sources themselves and not just on the flags: a muted switch gives volume 0,
    // an open one 1. Sfx and Music belong to the manager made for this row.
    EXPECT_FLOAT_EQ(Sfx->Volume(), r.bMuted ? 0.0f : 1.0f);
    EXPECT_FLOAT_EQ(Music->Volume(), r.bBGMuted ? 0.0f : 1.0f);
    EXPECT_EQ(manager->SFCVolume(), r.bMuted ? 0 : 1);
    EXPECT_EQ(manager->BGMusicVolume(), r.bBGMuted ? 0 : 1);
  }
}

TEST_F(SoundManagerTest, MuteBGTwiceStopsThenRestartsTheMusicFromItsStart) {
  SoundManager* manager = Make();
  // Loading the lobby starts the music, so there is something for the first toggle to stop.
  engine::SceneManager::LoadSceneFromMemory("Lobby", kEmptyScene);
  ASSERT_TRUE(Music->IsPlaying());

  manager->MuteBG();
  EXPECT_TRUE(manager->IsBGMuted);
  EXPECT_FALSE(Music->IsPlaying());
  EXPECT_EQ(Store->GetInt(Persistence::MusicVolumeKey, -1), 0);
  EXPECT_FLOAT_EQ(Music->Volume(), 0.0f);

  Frames(10);
  // The second toggle starts the clip anew instead of resuming it, which is why the backend
  // records M_Lobby a second time.
  manager->MuteBG();
  EXPECT_FALSE(manager->IsBGMuted);
  EXPECT_TRUE(Music->IsPlaying());
  EXPECT_EQ(Store->GetInt(Persistence::MusicVolumeKey, -1), 1);
  EXPECT_FLOAT_EQ(Music->Volume(), 1.0f);
  EXPECT_EQ(Played(), (std::vector<std::string>{"M_Lobby", "M_Lobby"}));
}

TEST_F(SoundManagerTest, MuteUISoundsTogglesTheSettingAndTheInterfaceSource) {
  SoundManager* manager = Make();
  // One call flips the flag, the stored switch and the volume together, and the second call brings
  // all three back. The refused click in between leaves no play time behind, so the last click
  // goes through.
  manager->MuteUISounds();
  EXPECT_TRUE(manager->IsMuted);
  EXPECT_EQ(Store->GetInt(Persistence::SoundVolumeKey, -1), 0);
  EXPECT_FLOAT_EQ(Sfx->Volume(), 0.0f);
  EXPECT_FALSE(manager->PlaySound(SoundType::UI_CLICK, 0));
  manager->MuteUISounds();
  EXPECT_FALSE(manager->IsMuted);
  EXPECT_EQ(Store->GetInt(Persistence::SoundVolumeKey, -1), 1);
  EXPECT_FLOAT_EQ(Sfx->Volume(), 1.0f);
  EXPECT_TRUE(manager->PlaySound(SoundType::UI_CLICK, 0));
}

TEST_F(SoundManagerTest, TemporaryDisableLeavesSwitchedOffSourcesSilent) {
  // Music is off by the player's choice before the temporary silence begins. Lifting it must bring
  // back the interface volume to 1 but leave the music at 0.
  Store->SetInt(Persistence::MusicVolumeKey, 0);
  SoundManager* manager = Make();
  manager->TemporaryDisableSounds(true);
  EXPECT_FLOAT_EQ(Sfx->Volume(), 0.0f);
  EXPECT_FLOAT_EQ(Music->Volume(), 0.0f);
  manager->TemporaryDisableSounds(false);
  EXPECT_FLOAT_EQ(Sfx->Volume(), 1.0f);
  EXPECT_FLOAT_EQ(Music->Volume(), 0.0f);
  // The sound key was not set in this test, so reading back the default -1 proves that the
  // temporary switch did not write to the store.
  EXPECT_EQ(Store->GetInt(Persistence::SoundVolumeKey, -1), -1);  // nothing stored
}

// ---- scene loads ------------------------------------------------------------------------

TEST_F(SoundManagerTest, LobbyMusicPlaysAtOnceAndMapMusicAfterTwoSeconds) {
  SoundManager* manager = Make();
  engine::SceneManager::LoadSceneFromMemory("Lobby", kEmptyScene);
  EXPECT_EQ(Played(), std::vector<std::string>{"M_Lobby"});
  EXPECT_TRUE(Backend->Events().back().bLoop);

  Backend->Clear();
  LogCapture log;
  engine::SceneManager::LoadSceneFromMemory("Map_Test", kEmptyScene);
  // The empty map has no match sound component, which is logged as one error and does not keep the
  // map music from starting.
  EXPECT_EQ(log.Count(LogLevel::Error, SoundManager::kNoBrawlSounds), 1);
  EXPECT_FALSE(Music->IsPlaying());  // the lobby music stopped with the load
  // 95 * 0.02 = 1.9 s lies just before the two second mark and the ten frames below reach 2.1 s,
  // so the start is pinned between them.
  Frames(95);                        // 1.9 s
  EXPECT_TRUE(Played().empty());
  Frames(10);  // 2.1 s
  EXPECT_EQ(Played(), std::vector<std::string>{"M_Brawl"});
  EXPECT_TRUE(Music->IsPlaying());

  // With the music off neither scene plays any.
  manager->MuteBG();
  Backend->Clear();
  engine::SceneManager::LoadSceneFromMemory("Lobby", kEmptyScene);
  engine::SceneManager::LoadSceneFromMemory("Map_Test", kEmptyScene);
  // 3 s, well past the map music's delay, so a start that was merely postponed would show up.
  Frames(150);
  EXPECT_TRUE(Played().empty());
}

TEST_F(SoundManagerTest, ASceneLoadForgetsTheAntiRepeatTimes) {
  SoundManager* manager = Make();
  EXPECT_TRUE(manager->PlaySound(SoundType::UI_CLICK, 0));
  // One frame is 0.02 s, far too short for the delay to run out by itself, so the second click can
  // play just because the load cleared the times. The last refusal shows that the delay works
  // again afterwards.
  Frames(1);
  engine::SceneManager::LoadSceneFromMemory("Lobby", kEmptyScene);
  EXPECT_TRUE(manager->PlaySound(SoundType::UI_CLICK, 0));
  Frames(1);
  EXPECT_FALSE(manager->PlaySound(SoundType::UI_CLICK, 0));
}

TEST_F(SoundManagerTest, MatchSoundsGoToTheMapsSoundComponentUntilTheLobby) {
  SoundManager* manager = Make();
  // One call of each forwarding kind, repeated in each state below so that a kind that slips
  // through is noticed.
  auto forwardAll = [&] {
    manager->PlayBrawlSFXSound(BrawlSound::DEATH, {3, 0, 0});
    manager->PlayBrawlSound(BrawlSound::WIN_SHOUTS);
    manager->PlayKillExclamation(2);
    manager->PlayEmojiSound(engine::Audio::FindClip("SFX_ShowUI_0"));
    manager->PlayBrawlBulletSound(GunType::RIFFLE, "Chicken", {0, 0, 0});
  };
  forwardAll();  // no map yet
  EXPECT_TRUE(FakeBrawlSounds::Calls.empty());

  engine::SceneManager::LoadSceneFromMemory("Map_Test", kMapWithSounds);
  ASSERT_TRUE(manager->BrawlSounds);
  forwardAll();
  // The kill exclamation arrives as sound 19 with the given number 2 as its index, while a plain
  // match sound without an index arrives with -1.
  EXPECT_EQ(FakeBrawlSounds::Calls, (std::vector<std::string>{"SFX 9 3", "Sound 18 -1", "Sound 19 2",
                                                               "Emoji SFX_ShowUI_0", "Bullet 2 Chicken"}));

  FakeBrawlSounds::Calls.clear();
  // Muted first with the map still loaded, then unmuted before the lobby loads. That way the first
  // silence comes from the switch and the second from the missing component, and neither hides the
  // other.
  manager->MuteUISounds();
  forwardAll();
  manager->MuteUISounds();
  engine::SceneManager::LoadSceneFromMemory("Lobby", kEmptyScene);
  EXPECT_FALSE(manager->BrawlSounds);
  forwardAll();
  EXPECT_TRUE(FakeBrawlSounds::Calls.empty());
}

// ---- roulette and delayed sounds ------------------------------------------------------------

TEST_F(SoundManagerTest, RouletteStepsStartLoopAndStopTheRouletteSounds) {
  SoundManager* manager = Make();
  engine::GameObject* wheel = engine::GameObject::Create("Roulette");
  // The wheel is a child of the manager because a scene load searches there; the load below has to
  // come after it is built.
  wheel->GetTransform().SetParent(&manager->GetGameObject().GetTransform());
  engine::AudioSource* wheelSource = wheel->AddComponent<engine::AudioSource>();
  wheel->AddComponent<RouletteSounds>();
  engine::SceneManager::LoadSceneFromMemory("Lobby", kEmptyScene);  // finds it among the children
  ASSERT_TRUE(manager->RouletteSounds);
  // Drops the lobby music from the record, so the lists below hold roulette sounds alone.
  Backend->Clear();

  manager->PlayRouletteSound(0);
  EXPECT_EQ(Played(), std::vector<std::string>{"SFX_RouletteSFX_0"});
  // 21 frames are 0.42 s, just past the 0.4 s at which the loop takes over from the start clip.
  Frames(21);  // 0.8 of the start clip's 0.5 s, and a frame
  EXPECT_EQ(Played(), (std::vector<std::string>{"SFX_RouletteSFX_0", "SFX_RouletteSFX_1"}));
  EXPECT_TRUE(Backend->Events().back().bLoop);
  EXPECT_TRUE(wheelSource->IsPlaying());

  manager->PlayRouletteSound(1);  // nothing
  manager->PlayRouletteSound(3);
  Frames(5);
  // Only 5 frames, 0.1 s, after the first step 3, so it adds no clip. Step 2 still plays right
  // after it, as it ends the spin and stops the loop.
  manager->PlayRouletteSound(3);  // within the anti-repeat delay
  manager->PlayRouletteSound(7);  // no such step
  manager->PlayRouletteSound(2);
  EXPECT_FALSE(wheelSource->IsPlaying());
  EXPECT_EQ(Played(), (std::vector<std::string>{"SFX_RouletteSFX_0", "SFX_RouletteSFX_1", "SFX_RouletteSFX_3",
                                                "SFX_RouletteSFX_2"}));

  // A stop before the loop began cancels the loop.
  Backend->Clear();
  manager->PlayRouletteSound(0);
  manager->PlayRouletteSound(2);
  // 0.8 s, twice the time the loop would have needed to begin; a loop left pending would appear as
  // SFX_RouletteSFX_1.
  Frames(40);
  EXPECT_EQ(Played(), (std::vector<std::string>{"SFX_RouletteSFX_0", "SFX_RouletteSFX_2"}));
}

TEST_F(SoundManagerTest, PlaySoundWithDelayPlaysOnceTheDelayHasPassed) {
  SoundManager* manager = Make();
  manager->PlaySoundWithDelay(SoundType::REWARD_SHOW, 0.5f);
  // 20 frames are 0.4 s, short of the 0.5 s delay; the next ten make 0.6 s.
  Frames(20);
  EXPECT_TRUE(Played().empty());
  Frames(10);
  EXPECT_EQ(Played(), std::vector<std::string>{"SFX_ShowRewards_0"});
}

// ---- small components -----------------------------------------------------------------------

TEST_F(SoundManagerTest, CheckMuteEnablesTheSourceExactlyWhenSoundsAreOn) {
  struct Row {
    const char* Name;
    bool bRoot;
    int Sound;
    bool bEnabled;
  };
  // The first row stores 0 and still expects the source enabled: without a game root there is no
  // manager to ask, so the component leaves the source alone.
  for (const Row& r : {Row{"no root", false, 0, true}, Row{"sounds on", true, 1, true}, Row{"sounds off", true, 0, false}}) {
    SCOPED_TRACE(r.Name);
    // Destroys the root of the previous row, and with it the fixture's own settings component.
    // Persist must not be used after this, so the root below gets a new Persistence.
    engine::ResetEngine();
    Store->DeleteAll();
    Store->SetInt(Persistence::SoundVolumeKey, r.Sound);
    LogCapture log;  // a root without every manager says so
    if (r.bRoot) {
      engine::GameObject* root = engine::GameObject::Create("Game");
      Game* game = root->AddComponent<Game>();
      root->AddComponent<Persistence>(*Store);
      root->AddComponent<SoundManager>();
      // The managers are gathered first, since the next line asks the game for its sound manager.
      // Init runs here without any sources.
      game->InitGameComponents();
      game->SoundManager()->Init();
    }
    engine::GameObject* speaker = engine::GameObject::Create("Speaker");
    // Kept inactive while it is put together, so that Source is set before activation runs the
    // component's check.
    speaker->SetActive(false);
    auto* source = speaker->AddComponent<engine::AudioSource>();
    speaker->AddComponent<AudioSourceCheckMute>()->Source = source;
    speaker->SetActive(true);
    EXPECT_EQ(source->Enabled(), r.bEnabled);
  }
}

TEST_F(SoundManagerTest, AButtonWithClickSoundClicksThroughTheRootsManager) {
  LogCapture log;  // a root without every manager says so
  engine::GameObject* root = engine::GameObject::Create("Game");
  Game* game = root->AddComponent<Game>();
  // Placed under the game root before InitGameComponents runs, so the game can find it there.
  Make(/*bWithSFX=*/true, root);
  game->InitGameComponents();
  engine::GameObject* widget = engine::GameObject::Create("Play Button");
  auto* button = widget->AddComponent<engine::Button>();
  widget->AddComponent<ButtonClickSound>();
  Frames(1);  // the listener is added at start
  button->Press();
  ASSERT_EQ(Played().size(), 1u);
  // The click is picked at random from its list, so just the start of the name is fixed: rfind
  // with position 0 matches at the beginning alone.
  EXPECT_EQ(Played()[0].rfind("SFX_SUIClick_", 0), 0u) << Played()[0];
}

// The build synthesises every clip the manager names by default.
TEST(SoundContentTest, EveryDefaultClipIsBuilt) {
  // Leaves out the fixture's made-up clips, which carry the same names and would satisfy every
  // lookup.
  engine::Audio::ClearClips();
  engine::Audio::SetBackend(std::make_shared<RecordingAudioBackend>());
  std::vector<std::string> names{std::string(kDefaultLobbyMusic), std::string(kDefaultBrawlMusic)};
  for (size_t i = 0; i < kSoundClipLists.size(); ++i)
    for (const std::string& name : DefaultClips(static_cast<SoundType>(i))) names.push_back(name);
  for (size_t i = 0; i < kBrawlClipLists.size(); ++i)
    for (const std::string& name : DefaultClips(static_cast<BrawlSound>(i))) names.push_back(name);
  LogCapture log;
  for (const std::string& name : names) {
    auto clip = engine::Audio::FindClip(name);
    // Stops at the first missing clip, because the next line reads through the pointer.
    ASSERT_TRUE(clip) << name;
    EXPECT_GT(clip->Length, 0.0f) << name;
  }
  EXPECT_EQ(engine::Audio::FindClip("SFX_RouletteSFX_4")->Length > 0.0f, true);
  // Roulette clips are addressed by position, and position 4 needs a list of at least five.
  EXPECT_GE(DefaultClips(SoundType::ROULETTE).size(), 5u);
  EXPECT_TRUE(DefaultClips(SoundType::NONE).empty());
  engine::Audio::Close();
}

}  // namespace
}  // namespace game
