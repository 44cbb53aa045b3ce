/*
 * Turns a component's play requests into voices on the back-end that Audio serves. One voice is
 * held for the source's own clip and a list for the one-shots, each with its scale, so a volume
 * change can be sent to them all again. A delayed play is an invoke that ends in Play, and both
 * disabling and destroying run Stop.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

std::shared_ptr<const AudioClip> AudioSource::Clip() const {
  if (!Clip_ && !ClipName_.empty()) Clip_ = Audio::FindClip(ClipName_);
  return Clip_;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  Clip_ = std::move(clip);
  ClipName_ = Clip_ ? Clip_->Name : std::string();
}

// The clamp comes after the product: volume 0.5 with scale 3 gives 1, not 1.5.
float AudioSource::Effective(float scale) const { return bMute_ ? 0.0f : std::clamp(Volume_ * scale, 0.0f, 1.0f); }

void AudioSource::ApplyVolume() {
  // Backend() would open a back-end just to set a volume, so the open check comes first.
  if (!Audio::IsOpen()) return;
  AudioBackend& backend = Audio::Backend();
  if (Main_) backend.SetVolume(Main_, Effective());
  for (const FOneShot& shot : OneShots_) backend.SetVolume(shot.Voice, Effective(shot.Scale));
}

void AudioSource::SetVolume(float volume) {
  Volume_ = std::clamp(volume, 0.0f, 1.0f);
  ApplyVolume();
}

void AudioSource::SetMute(bool bMute) {
  bMute_ = bMute;
  ApplyVolume();
}

void AudioSource::CancelPending() {
  if (PendingPlay_) CancelInvoke(PendingPlay_);
  PendingPlay_ = 0;
}

void AudioSource::Play() {
  CancelPending();
  if (!IsActiveAndEnabled()) return;
  AudioBackend& backend = Audio::Backend();
  if (Main_) backend.Stop(Main_);
  Main_ = 0;
  if (std::shared_ptr<const AudioClip> clip = Clip()) Main_ = backend.Play(clip, Effective(), bLoop);
}

void AudioSource::PlayDelayed(float seconds) {
  CancelPending();
  if (!IsActiveAndEnabled()) return;
  PendingPlay_ = Invoke(
      [this] {
        // Cleared before Play, whose CancelPending would otherwise cancel the very invoke that is
        // running.
        PendingPlay_ = 0;
        Play();
      },
      std::max(seconds, 0.0f));
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
  if (!clip || !IsActiveAndEnabled()) return;
  AudioBackend& backend = Audio::Backend();
  // Finished one-shots leave the list here, so it stays as long as what sounds.
  std::erase_if(OneShots_, [&](const FOneShot& shot) { return !backend.IsPlaying(shot.Voice); });
  // A voice of 0 means nothing started, so it is not listed.
  if (const VoiceId voice = backend.Play(clip, Effective(volumeScale), false)) OneShots_.push_back({voice, volumeScale});
}

void AudioSource::Stop() {
  CancelPending();
  if (!Audio::IsOpen()) {
    Main_ = 0;
    OneShots_.clear();
    return;
  }
  AudioBackend& backend = Audio::Backend();
  if (Main_) backend.Stop(Main_);
  Main_ = 0;
  for (const FOneShot& shot : OneShots_) backend.Stop(shot.Voice);
  OneShots_.clear();
}

bool AudioSource::IsPlaying() const { return Main_ && Audio::IsOpen() && Audio::Backend().IsPlaying(Main_); }

void AudioSource::OnEnable() {
  if (bPlayOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::AudioSource)
