/*
 * Checks audio through two back-ends: the SDL one on its dummy driver, for decoding and voices,
 * and a recording one that lists what it is asked to do, for clip lookup and AudioSource. In the
 * fixture, calls on a source reach the recording back-end as events, which the tests read back in
 * order. Game time moves only when Frames steps the loop, so delays do not run out between steps.
 * Audio keeps its back-end and clips globally, so the fixture sets them up and clears them around
 * each of its tests.
 */
#include "engine/audio/Audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Loop.h"
#include "tests/engine/audio/AudioTestUtil.h"

namespace engine {
namespace {

using Kind = FAudioEvent::EKind;

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngine();
    Loop::SetClock(std::make_shared<ManualClock>());
    Backend = std::make_shared<RecordingAudioBackend>();
    Audio::ClearClips();
    Audio::SetBackend(Backend);
  }
  // Closing comes after the reset because any use of Audio after Close opens the headless back-end
  // again.
  void TearDown() override {
    ResetEngine();
    Audio::Close();
    Audio::ClearClips();
  }
  static void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) Loop::Step(dt);
  }
  AudioSource* NewSource() { return GameObject::Create("Speaker")->AddComponent<AudioSource>(); }
  // Also registers the clip, so FindClip returns it by name, even after an earlier lookup of that
  // name has failed.
  std::shared_ptr<const AudioClip> Clip(const char* name, float seconds) {
    auto clip = RecordingAudioBackend::MakeClip(name, seconds);
    Audio::AddClip(clip);
    return clip;
  }

  std::shared_ptr<RecordingAudioBackend> Backend;
};

// ---- the SDL back-end --------------------------------------------------------

TEST(SdlAudioTest, HeadlessOpensTheDummyDriverAndPlaysDecodedClips) {
  Audio::Open({.bHeadless = true});
  AudioBackend& backend = Audio::Backend();
  EXPECT_EQ(backend.DriverName(), "dummy");

  const std::string wav = test::MakeWav(0.5f);
  auto clip = backend.Decode("Tone", wav);
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->Length, 0.5f, 0.01f);
  EXPECT_FALSE(backend.Decode("Junk", "not a sound file"));

  // More voices than the mixer's first channels: every one starts.
  std::vector<VoiceId> voices;
  // The voices loop so that none can run out before the checks below.
  for (int i = 0; i < 40; ++i) voices.push_back(backend.Play(clip, 0.5f, true));
  for (VoiceId v : voices) EXPECT_TRUE(backend.IsPlaying(v)) << v;
  backend.Stop(voices[3]);
  EXPECT_FALSE(backend.IsPlaying(voices[3]));
  EXPECT_TRUE(backend.IsPlaying(voices[4]));
  // A stopped voice's id stays dead even when its channel plays again.
  const VoiceId again = backend.Play(clip, 1.0f, true);
  EXPECT_NE(again, voices[3]);
  EXPECT_FALSE(backend.IsPlaying(voices[3]));
  Audio::Close();
  EXPECT_FALSE(Audio::IsOpen());
}

TEST(SdlAudioTest, HeadlessMixFormatKeepsEveryClipLengthToTheBit) {
  // Headless mixes in the sounds' own format instead of 44.1 kHz stereo;
  // game timing reads clip lengths, so they must not move by a single bit.
  const float seconds[] = {0.05f, 0.25f, 0.3333f, 0.5f, 0.777f, 1.0f, 2.5f};
  std::vector<float> stereo;
  // The reference lengths are taken in the fuller format first. The second Open replaces this
  // back-end without a Close in between. The comparison is exact, since a tolerance would hide the
  // small shifts this test looks for.
  Audio::Open({.bHeadless = true, .HeadlessFrequency = 44100, .HeadlessChannels = 2});
  for (float s : seconds) stereo.push_back(Audio::Backend().Decode("Tone", test::MakeWav(s))->Length);
  Audio::Open({.bHeadless = true});
  for (size_t i = 0; i < stereo.size(); ++i)
    EXPECT_EQ(Audio::Backend().Decode("Tone", test::MakeWav(seconds[i]))->Length, stereo[i]) << seconds[i];
  Audio::Close();
}

TEST(SdlAudioTest, AnyUseBeforeOpenGetsTheHeadlessForm) {
  // Makes sure nothing is open, so the call to Backend has to open one by itself.
  Audio::Close();
  EXPECT_EQ(Audio::Backend().DriverName(), "dummy");
  Audio::Close();
}

// ---- clips by name -------------------------------------------------------------

TEST_F(AudioTest, ClipsComeFromBytesProviderAndFoldersInThatOrder) {
  const std::string shortWav = test::MakeWav(0.25f), longWav = test::MakeWav(1.0f);
  // The process id keeps test runs at the same time out of each other's folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("audio-clips-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before any lookup reads it.
  std::ofstream(folder / "Both.wav", std::ios::binary) << longWav;
  std::ofstream(folder / "OnDisk.wav", std::ios::binary) << longWav;
  Audio::AddSearchFolder(folder);
  Audio::SetClipProvider([&](std::string_view name) -> std::shared_ptr<const std::string> {
    if (name == "Both" || name == "Provided") return std::make_shared<const std::string>(shortWav);
    return nullptr;
  });
  Audio::AddClipBytes("Registered", std::make_shared<const std::string>(shortWav));

  struct Row {
    const char* Name;
    float Length;
  };
  // The length tells where a clip came from: the files on disk last 1 s, the bytes and the
  // provider's clips 0.25 s. Both exists in the provider and in the folder, so its 0.25 shows that
  // the provider is asked first.
  for (const Row& row : {Row{"Registered", 0.25f}, Row{"Provided", 0.25f}, Row{"Both", 0.25f}, Row{"OnDisk", 1.0f}}) {
    auto clip = Audio::FindClip(row.Name);
    ASSERT_TRUE(clip) << row.Name;
    EXPECT_EQ(clip->Name, row.Name);
    EXPECT_NEAR(clip->Length, row.Length, 0.001f) << row.Name;
  }
  std::filesystem::remove_all(folder);
}

TEST_F(AudioTest, AMissingClipLogsOnceAndPlaysNothing) {
  LogCapture log;
  AudioSource* source = NewSource();
  // Six lookups in three rounds must give one warning. PlayOneShot receives a null clip each time
  // and must leave no event.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(Audio::FindClip("Nowhere"));
    source->PlayOneShot(Audio::FindClip("Nowhere"));
  }
  EXPECT_EQ(log.Count(LogLevel::Warning, std::string(Audio::kClipNotFound) + "Nowhere"), 1);
  EXPECT_TRUE(Backend->Events().empty());

  // Bytes that do not decode say so, once.
  Audio::AddClipBytes("Broken", std::make_shared<const std::string>("garbage"));
  EXPECT_FALSE(Audio::FindClip("Broken"));
  EXPECT_FALSE(Audio::FindClip("Broken"));
  EXPECT_EQ(log.Count(LogLevel::Warning, std::string(Audio::kClipNotDecoded) + "Broken"), 1);

  // Adding the clip later makes it found.
  Clip("Nowhere", 1.0f);
  EXPECT_TRUE(Audio::FindClip("Nowhere"));
}

TEST(RecordingAudioTest, WavLengthReadsHeadersAndRefusesOthers) {
  EXPECT_NEAR(RecordingAudioBackend::WavLength(test::MakeWav(0.4f)), 0.4f, 0.001f);
  std::string cut = test::MakeWav(0.4f).substr(0, 20);
  // Refused input gives a negative length, which cannot be mistaken for an empty sound of length
  // 0. The inputs cover no data, a bare tag, a header cut at 20 bytes and another format's tag.
  for (const std::string& bad : {std::string(), std::string("RIFF"), cut, std::string("OggS") + std::string(40, '\0')})
    EXPECT_LT(RecordingAudioBackend::WavLength(bad), 0.0f);
}

// ---- sources ----------------------------------------------------------------------

TEST_F(AudioTest, PlayReplacesOneShotsOverlapAndStopEndsEverything) {
  AudioSource* source = NewSource();
  auto music = Clip("Music", 4.0f), pop = Clip("Pop", 0.1f);
  source->SetClip(music);
  source->bLoop = true;
  source->Play();
  source->PlayOneShot(pop);
  source->PlayOneShot(pop);
  source->Play();  // restarts the clip: the first voice stops, the one-shots go on
  EXPECT_EQ(Backend->Played(), (std::vector<std::string>{"Music", "Pop", "Pop", "Music"}));
  // Played lists only the starts, but Events also holds the stop between them: Music, Pop, Pop,
  // Stop, Music. The stop carries the voice of the first Music, so the one-shots were left alone.
  ASSERT_EQ(Backend->Events().size(), 5u);
  EXPECT_EQ(Backend->Events()[3].Kind, Kind::Stop);
  EXPECT_EQ(Backend->Events()[3].Voice, Backend->Events()[0].Voice);
  EXPECT_TRUE(Backend->Events()[4].bLoop);
  EXPECT_TRUE(source->IsPlaying());

  Backend->Clear();
  source->Stop();
  int stops = 0;
  for (const FAudioEvent& e : Backend->Events()) stops += e.Kind == Kind::Stop;
  // Two one-shots and the restarted music. No frame has run, so the 0.1 s pops have not ended on
  // their own.
  EXPECT_EQ(stops, 3);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, PlayDelayedWaitsInGameTimeAndStopCancelsIt) {
  AudioSource* source = NewSource();
  source->SetClip(Clip("Later", 1.0f));
  source->PlayDelayed(1.0f);
  Frames(45);  // 0.9 s
  EXPECT_TRUE(Backend->Played().empty());
  EXPECT_TRUE(source->IsPlayPending());
  Frames(10);  // 1.1 s
  EXPECT_EQ(Backend->Played(), std::vector<std::string>{"Later"});
  EXPECT_FALSE(source->IsPlayPending());

  Backend->Clear();
  source->PlayDelayed(0.5f);
  source->Stop();
  // 1 s, twice the delay, so a start that was not cancelled would show.
  Frames(50);
  EXPECT_TRUE(Backend->Played().empty());
}

TEST_F(AudioTest, VolumeAndMuteApplyToWhatAlreadyPlays) {
  AudioSource* source = NewSource();
  source->SetClip(Clip("Hum", 10.0f));
  source->SetVolume(0.5f);
  source->Play();
  source->PlayOneShot(Clip("Blip", 10.0f), 0.5f);
  const VoiceId main = Backend->Events()[0].Voice, shot = Backend->Events()[1].Voice;
  EXPECT_FLOAT_EQ(Backend->VolumeOf(main), 0.5f);
  // A one-shot plays at its own scale times the volume of the source: 0.5 * 0.5.
  EXPECT_FLOAT_EQ(Backend->VolumeOf(shot), 0.25f);

  struct Row {
    float Volume;
    bool bMute;
    float Main, Shot;
  };
  // The rows run on the same two voices. The one-shot keeps its scale of 0.5 through mute and
  // volume 0, and gets it back in the last row. There, 3.0 is limited to 1 before the scale
  // applies, or the shot would exceed 0.5.
  for (const Row& r : {Row{1.0f, false, 1.0f, 0.5f}, Row{1.0f, true, 0.0f, 0.0f}, Row{0.0f, false, 0.0f, 0.0f},
                       Row{3.0f, false, 1.0f, 0.5f}}) {
    source->SetVolume(r.Volume);
    source->SetMute(r.bMute);
    EXPECT_FLOAT_EQ(Backend->VolumeOf(main), r.Main) << r.Volume << " " << r.bMute;
    EXPECT_FLOAT_EQ(Backend->VolumeOf(shot), r.Shot) << r.Volume << " " << r.bMute;
  }
}

TEST_F(AudioTest, ADisabledSourceStopsAndPlaysNothing) {
  AudioSource* source = NewSource();
  source->SetClip(Clip("Loop", 1.0f));
  source->bLoop = true;
  source->Play();
  source->PlayDelayed(0.1f);
  source->SetEnabled(false);
  EXPECT_FALSE(source->IsPlaying());
  source->Play();
  source->PlayOneShot(Clip("Pop", 0.1f));
  // 0.4 s is well past the 0.1 s delay set before disabling, so the pending play must have been
  // dropped along with the running voice.
  Frames(20);
  EXPECT_EQ(Backend->Played(), std::vector<std::string>{"Loop"});

  // PlayOnAwake plays on every enable.
  source->bPlayOnAwake = true;
  source->SetEnabled(true);
  EXPECT_TRUE(source->IsPlaying());
}

}  // namespace
}  // namespace engine
