#pragma once
// A back-end for tests: plays nothing and writes down every request.
//
// - Clips are made by hand (`MakeClip(name, seconds)`) or decoded from WAV
//   bytes (length from the header); any other bytes do not decode.
// - A one-shot voice plays until stopped or until its clip's length has
//   passed in game time (engine::Time::GameTime); a loop until stopped.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

struct FAudioEvent {
  enum class EKind { Play, Stop, Volume };
  EKind Kind = EKind::Play;
  VoiceId Voice = 0;
  std::string Clip;
  float Volume = 0.0f;
  bool bLoop = false;
  double Time = 0.0;  // game time of the request
};

class RecordingAudioBackend final : public AudioBackend {
 public:
  static std::shared_ptr<AudioClip> MakeClip(std::string name, float seconds);
  // Seconds of a PCM WAV file, or a negative number when it is not one.
  static float WavLength(std::string_view bytes);

  std::string_view DriverName() const override { return "recording"; }
  std::shared_ptr<AudioClip> Decode(std::string name, std::string_view bytes) override;
  VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool bLoop) override;
  void SetVolume(VoiceId voice, float volume) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;

  const std::vector<FAudioEvent>& Events() const { return Events_; }
  void Clear() { Events_.clear(); }
  // Names of the clips started, in order.
  std::vector<std::string> Played() const;
  // The volume a voice plays at now (last Play or Volume event).
  float VolumeOf(VoiceId voice) const;

 private:
  struct FVoice {
    VoiceId Id = 0;
    float Length = 0.0f;
    bool bLoop = false;
    bool bStopped = false;
    double Start = 0.0;
    float Volume = 0.0f;
  };
  const FVoice* Find(VoiceId voice) const;

  std::vector<FAudioEvent> Events_;
  std::vector<FVoice> Voices_;
  VoiceId Next_ = 0;
};

}  // namespace engine
