#pragma once
// BrawlSounds: the match sound component of a map. It holds the match's clip
// lists and plays them for the sound manager, which finds it at each map
// load and calls it only while match sounds are on.
//
// Rules:
// - Each kind of kBrawlClipLists has a clip list (editor fields of those
//   names, defaulting to the clips the build synthesises); EMOJI has none:
//   its clips come with each request.
// - A kind plays at most once every DELAY seconds (since the scene loaded);
//   the delay is per kind, not per clip, and a refused request does not
//   renew it.
// - Positional sounds play on `SFXSource` and only when their world
//   position is strictly inside the screen of `MainCam`; the others play on
//   `BrawlSoundSource`. Any missing reference makes the request do nothing.
// - Clip choice: Index < 0 random, else Index when inside the list, else 0.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "game/services/SoundManager.h"

namespace game {

class BrawlSounds : public BrawlSoundsBase {
 public:
  static constexpr float DELAY = 0.2f;

  engine::Handle<engine::Camera> MainCam;
  std::array<std::vector<std::string>, kBrawlClipLists.size()> ClipLists;
  engine::Handle<engine::AudioSource> SFXSource;
  engine::Handle<engine::AudioSource> BrawlSoundSource;

  // By kind: the clip list (none for EMOJI) and when the kind last played.
  // Arrays, not maps: every shot and hit of a match asks them.
  struct FLastPlayed {
    bool bPlayed = false;
    float Time = 0.0f;
  };
  std::array<const std::vector<std::string>*, kBrawlClipLists.size()> TypeClipTable{};
  std::optional<std::array<FLastPlayed, kBrawlClipLists.size()>> SoundDelayTable;

  BrawlSounds();

  template <class A>
  void Reflect(A& a) {
    a.Field("MainCam", MainCam);
    for (size_t i = 0; i < ClipLists.size(); ++i) a.Field(kBrawlClipLists[i].Field, ClipLists[i]);
    a.Field("SFXSource", SFXSource);
    a.Field("BrawlSoundSource", BrawlSoundSource);
  }

  // The kind of a gun's shot sound.
  static BrawlSound BulletSoundKind(GunType GType, std::string_view uid);

  void PlaySound(BrawlSound Sound, int Index) override;
  void PlaySFX(BrawlSound SType, const engine::Vec3& Pos) override;
  void PlaySFX(GunType GType, const std::string& uid, const engine::Vec3& Pos) override;
  void PLayEmojiSound(std::shared_ptr<const engine::AudioClip> ClipToPlay) override;

 protected:
  void OnCreate() override;

 private:
  bool OnScreen(const engine::Vec3& Pos) const;
  bool DelayPassed(BrawlSound Sound) const;
  // False (and the error) when there is no delay table.
  bool RecordTime(BrawlSound Sound);
  void Request(BrawlSound Sound, bool bPositional, int Index);

  engine::Random Random_;
};

}  // namespace game
