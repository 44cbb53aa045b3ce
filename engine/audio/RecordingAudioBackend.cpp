/*
 * Stands in for a real mixer by keeping two lists: events, the log of requests, and voices, the
 * state that answers IsPlaying and VolumeOf. Play adds to both; SetVolume and Stop change the
 * voice and log the change. Clear empties only the log, so voices started earlier still answer.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include <cstdint>
#include <cstring>

#include "engine/loop/Time.h"

namespace engine {

namespace {
// Reads four bytes, lowest first, and needs at + 4 <= b.size(). Bytes 10 B1 02 00 (hex) give
// 176400. The casts through unsigned char keep bytes above 127 from turning negative.
uint32_t Le32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
}  // namespace

std::shared_ptr<AudioClip> RecordingAudioBackend::MakeClip(std::string name, float seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->Name = std::move(name);
  clip->Length = seconds;
  return clip;
}

float RecordingAudioBackend::WavLength(std::string_view b) {
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return -1.0f;
  uint32_t byteRate = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::string_view id = b.substr(at, 4);
    const uint32_t size = Le32(b, at + 4);
    const size_t body = at + 8;
    if (id == "fmt " && size >= 16 && body + 16 <= b.size()) byteRate = Le32(b, body + 8);
    // Length is data size over byte rate: 88200 bytes at 44100 per second give 2 seconds. A data
    // chunk met before any usable format chunk gives -1.
    if (id == "data") return byteRate > 0 ? static_cast<float>(size) / static_cast<float>(byteRate) : -1.0f;
    // The loop condition keeps body within b.size(), so the subtraction cannot wrap.
    if (size > b.size() - body) break;
    // Chunks are padded to an even size: one of 5 bytes advances 6.
    at = body + size + (size & 1u);
  }
  return -1.0f;
}

std::shared_ptr<AudioClip> RecordingAudioBackend::Decode(std::string name, std::string_view bytes) {
  const float seconds = WavLength(bytes);
  if (seconds < 0.0f) return nullptr;
  return MakeClip(std::move(name), seconds);
}

VoiceId RecordingAudioBackend::Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool bLoop) {
  if (!clip) return 0;
  // Incremented before use, so the first id is 1 and 0 stays free for "no voice".
  const VoiceId id = ++Next_;
  const double now = Time::GameTime();
  Voices_.push_back({id, clip->Length, bLoop, false, now, volume});
  Events_.push_back({FAudioEvent::EKind::Play, id, clip->Name, volume, bLoop, now});
  return id;
}

void RecordingAudioBackend::SetVolume(VoiceId voice, float volume) {
  for (FVoice& v : Voices_)
    if (v.Id == voice && !v.bStopped) {
      v.Volume = volume;
      Events_.push_back({FAudioEvent::EKind::Volume, voice, {}, volume, v.bLoop, Time::GameTime()});
    }
}

void RecordingAudioBackend::Stop(VoiceId voice) {
  for (FVoice& v : Voices_)
    if (v.Id == voice && !v.bStopped) {
      v.bStopped = true;
      Events_.push_back({FAudioEvent::EKind::Stop, voice, {}, v.Volume, v.bLoop, Time::GameTime()});
    }
}

// The pointer goes into Voices_, so the next Play may invalidate it.
const RecordingAudioBackend::FVoice* RecordingAudioBackend::Find(VoiceId voice) const {
  for (const FVoice& v : Voices_)
    if (v.Id == voice) return &v;
  return nullptr;
}

bool RecordingAudioBackend::IsPlaying(VoiceId voice) const {
  const FVoice* v = Find(voice);
  if (!v || v->bStopped) return false;
  // The end is exclusive: a 1.5 second clip started at 10.0 no longer plays at 11.5.
  return v->bLoop || Time::GameTime() < v->Start + static_cast<double>(v->Length);
}

std::vector<std::string> RecordingAudioBackend::Played() const {
  std::vector<std::string> out;
  for (const FAudioEvent& e : Events_)
    if (e.Kind == FAudioEvent::EKind::Play) out.push_back(e.Clip);
  return out;
}

float RecordingAudioBackend::VolumeOf(VoiceId voice) const {
  const FVoice* v = Find(voice);
  return v ? v->Volume : 0.0f;
}

}  // namespace engine
