/*
 * Plays clips through SDL2_mixer, whose state is global to the process. Open brings up the audio
 * subsystem and mixer, and the destructor takes them down. Two vectors indexed by mixer channel
 * hold the last voice started there and its clip. SetVolume, Stop and IsPlaying first turn a voice
 * id back into a channel through ChannelOf, which turns away ids whose channel has since been
 * given to another voice.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int kFirstChannels = 16;
constexpr int kChunkSize = 1024;
// Voice ids: a serial above, the channel below.
constexpr int kChannelBits = 12;
// The low 12 bits hold channels 0 to 4095; with at most 4095 channels the highest index is 4094,
// so a channel never spills into the serial.
constexpr VoiceId kChannelMask = (VoiceId{1} << kChannelBits) - 1;
constexpr int kMaxChannels = static_cast<int>(kChannelMask);

// Maps 0..1 onto the mixer's whole steps, clamping first: 0.5 gives 64 of 128.
int MixVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Opens the audio subsystem and the mixer on `driver` (nullptr: SDL's choice).
bool TryOpen(int frequency, int channels, const char* driver) {
  // Override priority makes the hint win over the SDL_AUDIODRIVER environment variable.
  if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
  bool bOk = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (bOk && Mix_OpenAudio(frequency, MIX_DEFAULT_FORMAT, channels, kChunkSize) != 0) {
    // Balances the successful init, so a failed attempt leaves no subsystem reference behind for
    // the next try.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    bOk = false;
  }
  if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  return bOk;
}
}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(int frequency, int channels, bool bDummyOnly) {
  const bool bOpened =
      (!bDummyOnly && TryOpen(frequency, channels, nullptr)) || TryOpen(frequency, channels, "dummy");
  if (!bOpened) return nullptr;
  Mix_Init(MIX_INIT_OGG);
  std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
  const char* driver = SDL_GetCurrentAudioDriver();
  backend->Driver_ = driver ? driver : "";
  const int mixChannels = Mix_AllocateChannels(kFirstChannels);
  backend->ChannelVoice_.assign(static_cast<size_t>(mixChannels), 0);
  backend->ChannelClip_.resize(static_cast<size_t>(mixChannels));
  return backend;
}

// The order matters: channels halt before their clips are let go, and clips whose last owner is
// this back-end free their chunks while the mixer is still open.
SdlAudioBackend::~SdlAudioBackend() {
  Mix_HaltChannel(-1);
  ChannelClip_.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<AudioClip> SdlAudioBackend::Decode(std::string name, std::string_view bytes) {
  // SDL reads the caller's bytes in place; they need to last only for this call, since the next
  // line decodes them whole. The 1 there makes the loader close `rw`, on failure too.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk) return nullptr;
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  // The loader converts samples to the mixer's output format, so the length is reckoned in that
  // format, not the file's. At 44100 Hz, 16-bit stereo, a frame is 4 bytes and 352800 bytes last 2
  // seconds.
  Mix_QuerySpec(&frequency, &format, &channels);
  const int frameBytes = (SDL_AUDIO_BITSIZE(format) / 8) * channels;
  auto clip = std::make_shared<AudioClip>();
  clip->Name = std::move(name);
  clip->Length = frequency > 0 && frameBytes > 0
                     ? static_cast<float>(chunk->alen) / static_cast<float>(frequency * frameBytes)
                     : 0.0f;
  // Freeing a chunk halts the channels that still play it.
  clip->Data = std::shared_ptr<void>(chunk, [](void* c) { Mix_FreeChunk(static_cast<Mix_Chunk*>(c)); });
  return clip;
}

VoiceId SdlAudioBackend::Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool bLoop) {
  if (!clip || !clip->Data) return 0;
  auto* chunk = static_cast<Mix_Chunk*>(clip->Data.get());
  int channel = Mix_PlayChannel(-1, chunk, bLoop ? -1 : 0);
  if (channel < 0 && static_cast<int>(ChannelVoice_.size()) < kMaxChannels) {
    // Every channel is busy: grow, so a one-shot never cuts another.
    const int grown = std::min(kMaxChannels, static_cast<int>(ChannelVoice_.size()) * 2);
    Mix_AllocateChannels(grown);
    ChannelVoice_.resize(static_cast<size_t>(grown), 0);
    ChannelClip_.resize(static_cast<size_t>(grown));
    channel = Mix_PlayChannel(-1, chunk, bLoop ? -1 : 0);
  }
  if (channel < 0 || channel >= static_cast<int>(ChannelVoice_.size())) return 0;
  // A mixer channel keeps the volume of its previous voice, so it is set on every play.
  Mix_Volume(channel, MixVolume(volume));
  // Serial 3 on channel 5 gives 3 * 4096 + 5 = 12293. The serial starts at 1, so no voice gets id
  // 0.
  const VoiceId voice = (++NextSerial_ << kChannelBits) | static_cast<VoiceId>(channel);
  ChannelVoice_[static_cast<size_t>(channel)] = voice;
  ChannelClip_[static_cast<size_t>(channel)] = clip;
  return voice;
}

int SdlAudioBackend::ChannelOf(VoiceId voice) const {
  if (voice == 0) return -1;
  const auto channel = static_cast<size_t>(voice & kChannelMask);
  if (channel >= ChannelVoice_.size() || ChannelVoice_[channel] != voice) return -1;
  return static_cast<int>(channel);
}

void SdlAudioBackend::SetVolume(VoiceId voice, float volume) {
  if (const int channel = ChannelOf(voice); channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

void SdlAudioBackend::Stop(VoiceId voice) {
  if (const int channel = ChannelOf(voice); channel >= 0) {
    Mix_HaltChannel(channel);
    ChannelVoice_[static_cast<size_t>(channel)] = 0;
    ChannelClip_[static_cast<size_t>(channel)].reset();
  }
}

// Slots are not cleared when a sound runs out, so a matching id is not enough and the mixer is
// asked too.
bool SdlAudioBackend::IsPlaying(VoiceId voice) const {
  const int channel = ChannelOf(voice);
  return channel >= 0 && Mix_Playing(channel) != 0;
}

}  // namespace engine
