/*
 * Turns match sound requests into one-shot plays. PlaySound and both PlaySFX overloads funnel into
 * Request, which picks a clip name, checks the kind's delay, finds the clip and source, and only
 * then records the time and plays. PLayEmojiSound takes a ready clip but shares the same delay
 * table. OnCreate must run first: until it fills the tables, Request finds no list and does
 * nothing.
 */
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
  // The table points into ClipLists, so changes to a list's contents take effect at once. EMOJI
  // stays null, which makes Request return early for it.
  for (size_t i = 0; i < ClipLists.size(); ++i)
    TypeClipTable[i] = static_cast<BrawlSound>(i) != BrawlSound::EMOJI ? &ClipLists[i] : nullptr;
  SoundDelayTable.emplace();
}

namespace {
// The table slot of a kind; none for a value outside the enumeration.
std::optional<size_t> Slot(BrawlSound Sound) {
  // A negative value would wrap to a huge size_t, so the one upper-bound test rejects it too.
  const auto i = static_cast<size_t>(Sound);
  return i < kBrawlClipLists.size() ? std::optional<size_t>(i) : std::nullopt;
}
}  // namespace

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
  const std::optional<size_t> i = Slot(Sound);
  if (!i) return true;
  const FLastPlayed& last = (*SoundDelayTable)[*i];
  // With DELAY 0.2, a kind last played at 10.0 is refused at 10.1 and allowed at 10.3. Without
  // bPlayed, the zero Time would refuse first requests during the scene's first 0.2 seconds.
  return !last.bPlayed || last.Time + DELAY < Now();
}

bool BrawlSounds::RecordTime(BrawlSound Sound) {
  if (!SoundDelayTable) {
    engine::Log::Error(SoundManager::kNoDelayTable, &GetGameObject());
    return false;
  }
  if (const std::optional<size_t> i = Slot(Sound)) (*SoundDelayTable)[*i] = {true, Now()};
  return true;
}

void BrawlSounds::Request(BrawlSound Sound, bool bPositional, int Index) {
  const std::optional<size_t> slot = Slot(Sound);
  const std::vector<std::string>* list = slot ? TypeClipTable[*slot] : nullptr;
  if (!list || list->empty()) return;
  const std::vector<std::string>& clips = *list;
  const int count = static_cast<int>(clips.size());
  // With 3 clips, Index 1 picks the second, Index 5 falls back to the first, and -1 picks at
  // random.
  const int index = Index < 0 ? Random_.Range(0, count) : (Index < count ? Index : 0);
  // The delay first: most requests of a busy match fall inside it, and they
  // need no clip look-up by name.
  if (!DelayPassed(Sound)) return;
  std::shared_ptr<const engine::AudioClip> clip = engine::Audio::FindClip(clips[static_cast<size_t>(index)]);
  if (!clip) return;
  engine::AudioSource* source = bPositional ? SFXSource.Get() : BrawlSoundSource.Get();
  // RecordTime runs last, so a missing clip or source does not start the delay and block the next
  // request.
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
