#pragma once
// AudioSource: a component that plays clips at its own volume.
//
// Rules:
// - `Play` starts the source's clip from the beginning (looping when
//   `Loop` is set), replacing what `Play` started before; `PlayDelayed`
//   does the same after that many seconds of scaled time (a later Play,
//   PlayDelayed or Stop cancels the wait).
// - `PlayOneShot` plays a clip once over whatever the source already
//   plays; any number of one-shots overlap.
// - `Stop` ends the clip, every one-shot and a pending delayed play.
// - Volume (0..1) and mute apply at once to everything the source plays.
// - A source that is disabled, deactivated or destroyed stops; requests
//   to a source that is not active and enabled play nothing.
// - Editor fields: "Clip" (a clip name), "Volume", "Loop", "Mute",
//   "PlayOnAwake" (play the clip on every enable).
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
 public:
  template <class A>
  void Reflect(A& a) {
    a.Field("Clip", ClipName_);
    a.Field("Volume", Volume_);
    a.Field("Loop", bLoop);
    a.Field("Mute", bMute_);
    a.Field("PlayOnAwake", bPlayOnAwake);
  }

  bool bLoop = false;
  bool bPlayOnAwake = false;

  // The clip `Play` plays: the one set, else the editor's clip name found
  // through engine::Audio.
  std::shared_ptr<const AudioClip> Clip() const;
  void SetClip(std::shared_ptr<const AudioClip> clip);

  float Volume() const { return Volume_; }
  void SetVolume(float volume);
  bool Mute() const { return bMute_; }
  void SetMute(bool bMute);

  void Play();
  void PlayDelayed(float seconds);
  void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1.0f);
  void Stop();
  // The clip started by Play is still sounding (a loop until stopped).
  bool IsPlaying() const;
  // A delayed play is waiting.
  bool IsPlayPending() const { return PendingPlay_ != 0; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct FOneShot {
    VoiceId Voice = 0;
    float Scale = 1.0f;
  };
  float Effective(float scale = 1.0f) const;
  void ApplyVolume();
  void CancelPending();

  std::string ClipName_;
  mutable std::shared_ptr<const AudioClip> Clip_;
  float Volume_ = 1.0f;
  bool bMute_ = false;
  VoiceId Main_ = 0;
  std::vector<FOneShot> OneShots_;
  InvokeId PendingPlay_ = 0;
};

}  // namespace engine
