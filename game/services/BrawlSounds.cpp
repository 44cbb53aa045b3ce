#include "game/services/BrawlSounds.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/loop/Time.h"
#include "game/framework/ExtensionMethods.h"

namespace game {

namespace {
float Now() { return static_cast<float>(engine::Time::TimeSinceLevelLoad()); }
}  // namespace

BrawlSounds::BrawlSounds() {
  for (size_t i = 0; i < ClipLists.size(); ++i) ClipLists[i] = DefaultClips(static_cast<BrawlSound>(i));
}

void BrawlSounds::OnCreate() {
  TypeClipTable.clear();
  for (size_t i = 0; i < ClipLists.size(); ++i)
    if (static_cast<BrawlSound>(i) != BrawlSound::EMOJI) TypeClipTable[static_cast<BrawlSound>(i)] = &ClipLists[i];
  SoundDelayTable.emplace();
}

BrawlSound BrawlSounds::BulletSoundKind(GunType GType, std::string_view uid) {
  switch (GType) {
    case GunType::GRENADE:
      return uid.empty() ? BrawlSound::EXPLOSION : BrawlSound::BAZOOKA;
    case GunType::RIFFLE:
      if (uid == "Chicken") return BrawlSound::CHICK;
      if (uid == "LaserRiffle" || uid == "ZF1") return BrawlSound::BLASTER;
      return BrawlSound::SHOOT;
    case GunType::MELEE:
      return uid == "Guitar" ? BrawlSound::GUITAR : BrawlSound::SWORD;
    default:
      return BrawlSound::SHOOT;
  }
}

bool BrawlSounds::OnScreen(const engine::Vec3& Pos) const { return ExtensionMethods::IsOnScreen(MainCam.Get(), Pos); }

bool BrawlSounds::DelayPassed(BrawlSound Sound) const {
  if (!SoundDelayTable) return true;  // recording the time reports the missing table
  const auto it = SoundDelayTable->find(Sound);
  return it == SoundDelayTable->end() || it->second + DELAY < Now();
}

bool BrawlSounds::RecordTime(BrawlSound Sound) {
  if (!SoundDelayTable) {
    engine::Log::Error(SoundManager::kNoDelayTable, &GetGameObject());
    return false;
  }
  (*SoundDelayTable)[Sound] = Now();
  return true;
}

void BrawlSounds::Request(BrawlSound Sound, bool bPositional, int Index) {
  const auto list = TypeClipTable.find(Sound);
  if (list == TypeClipTable.end() || !list->second || list->second->empty()) return;
  const std::vector<std::string>& clips = *list->second;
  const int count = static_cast<int>(clips.size());
  const int index = Index < 0 ? Random_.Range(0, count) : (Index < count ? Index : 0);
  std::shared_ptr<const engine::AudioClip> clip = engine::Audio::FindClip(clips[static_cast<size_t>(index)]);
  if (!clip || !DelayPassed(Sound)) return;
  engine::AudioSource* source = bPositional ? SFXSource.Get() : BrawlSoundSource.Get();
  if (!source || !RecordTime(Sound)) return;
  source->PlayOneShot(clip);
}

void BrawlSounds::PlaySound(BrawlSound Sound, int Index) {
  if (SFXSource) Request(Sound, false, Index);
}

void BrawlSounds::PlaySFX(BrawlSound SType, const engine::Vec3& Pos) {
  if (OnScreen(Pos)) Request(SType, true, -1);
}

void BrawlSounds::PlaySFX(GunType GType, const std::string& uid, const engine::Vec3& Pos) {
  if (OnScreen(Pos)) Request(BulletSoundKind(GType, uid), true, -1);
}

void BrawlSounds::PLayEmojiSound(std::shared_ptr<const engine::AudioClip> ClipToPlay) {
  if (!ClipToPlay || !DelayPassed(BrawlSound::EMOJI) || !BrawlSoundSource) return;
  if (RecordTime(BrawlSound::EMOJI)) BrawlSoundSource->PlayOneShot(ClipToPlay);
}

}  // namespace game
