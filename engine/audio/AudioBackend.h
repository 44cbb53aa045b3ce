#pragma once
// What plays sound: decoded clips and voices (one playing of a clip).
//
// Rules:
// - A clip is decoded once by the back-end in use and carries its length in
//   seconds; its `Data` belongs to that back-end.
// - `Play` starts a voice at once, overlapping whatever else plays; a voice
//   id is never reused, so a stale id reads as not playing and stopping or
//   setting the volume of one does nothing.
// - Volumes are 0..1 per voice; there is no mixer or group volume.
// - Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

using VoiceId = uint64_t;  // 0: no voice

struct AudioClip {
  std::string Name;
  float Length = 0.0f;         // seconds
  std::shared_ptr<void> Data;  // the back-end's decoded samples
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // "dummy", "pulseaudio", "recording"...
  virtual std::string_view DriverName() const = 0;
  // A clip from the bytes of a WAV or OGG file; nullptr when they do not decode.
  virtual std::shared_ptr<AudioClip> Decode(std::string name, std::string_view bytes) = 0;
  // 0 when the clip cannot be played.
  virtual VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool bLoop) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual bool IsPlaying(VoiceId voice) const = 0;
};

}  // namespace engine
