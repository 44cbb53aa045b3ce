#pragma once
// The SDL2_mixer back-end: clips decode into mixer chunks, each voice takes
// a mixer channel (more are allocated when all are busy).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SdlAudioBackend final : public AudioBackend {
 public:
  // Opens the system's device (unless `bDummyOnly`), else the dummy driver,
  // mixing `channels` at `frequency`. nullptr when neither opens.
  static std::unique_ptr<SdlAudioBackend> Open(int frequency, int channels, bool bDummyOnly);
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  std::string_view DriverName() const override { return Driver_; }
  std::shared_ptr<AudioClip> Decode(std::string name, std::string_view bytes) override;
  VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool bLoop) override;
  void SetVolume(VoiceId voice, float volume) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;

 private:
  SdlAudioBackend() = default;
  // The channel a voice plays on, or -1 when it no longer plays there.
  int ChannelOf(VoiceId voice) const;

  std::string Driver_;
  std::vector<VoiceId> ChannelVoice_;  // voice on each channel
  std::vector<std::shared_ptr<const AudioClip>> ChannelClip_;  // keeps a playing chunk alive
  VoiceId NextSerial_ = 0;
};

}  // namespace engine
