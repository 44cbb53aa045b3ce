/*
 * Plays interface, music and roulette sounds and passes match sounds on to the component of the
 * loaded map. Init reads the stored switches, builds the kind table and subscribes to scene loads;
 * after that, each load picks the music and either finds or drops the match sound component. An
 * interface request passes the mute flag, the clip lookup and the anti-repeat check before it
 * reaches the audio source. Clips are resolved by name at play time, through a provider that asks
 * the root's asset storage.
 */
#include "game/services/SoundManager.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/loop/Time.h"
#include "game/core/Constants.h"
#include "game/core/Game.h"
#include "game/data/Configs.h"
#include "game/data/Persistence.h"
#include "game/services/AssetsStorage.h"
#include "game/services/AudioSourceCheckMute.h"
#include "game/services/BrawlSounds.h"
#include "game/services/TapticController.h"
#include "game/ui/ButtonClickSound.h"

namespace game {

namespace {
// Numbers the clips from 0: the prefix "SFX_" with field "SUIClick" and 2 clips gives
// "SFX_SUIClick_0" and "SFX_SUIClick_1". A count of 0 gives an empty list.
std::vector<std::string> ClipNames(std::string_view prefix, const FClipList& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.Clips; ++i) names.push_back(std::string(prefix) + std::string(list.Field) + "_" + std::to_string(i));
  return names;
}

// The clip bytes of the root's "general" bundle, looked up at every call so
// they follow whichever root and storage exist then.
std::shared_ptr<const std::string> ClipFromAssets(std::string_view name) {
  if (!Game::Exist()) return nullptr;
  AssetsStorage* assets = Game::I()->GameAssets();
  if (!assets) return nullptr;
  auto sound = assets->GetAsset<SoundAsset>(name, Constants::AssetBundleNames::General);
  return sound ? sound->Bytes : nullptr;
}

// This clock restarts with each scene, so times taken in different scenes can't be compared;
// OnSceneLoaded empties the delay table for that reason.
float Now() { return static_cast<float>(engine::Time::TimeSinceLevelLoad()); }
}  // namespace

std::vector<std::string> DefaultClips(SoundType Sound) {
  const auto i = static_cast<size_t>(Sound);
  // The bound check covers NONE, whose value 16 is one past the last list, and negative values,
  // which become huge once cast to size_t.
  return i < kSoundClipLists.size() ? ClipNames("SFX_", kSoundClipLists[i]) : std::vector<std::string>{};
}

std::vector<std::string> DefaultClips(BrawlSound Sound) {
  const auto i = static_cast<size_t>(Sound);
  return i < kBrawlClipLists.size() ? ClipNames("SFX_B_", kBrawlClipLists[i]) : std::vector<std::string>{};
}

// ---- roulette sounds -------------------------------------------------------------

engine::AudioSource* RouletteSounds::GetSource() {
  // Looks the source up on first use and again if the handle has gone empty, so a source set in
  // the scene takes precedence.
  if (!Source) Source = GetComponent<engine::AudioSource>();
  return Source.Get();
}

void RouletteSounds::StartMusic(std::shared_ptr<const engine::AudioClip> Clip,
                                std::shared_ptr<const engine::AudioClip> LoopClip) {
  engine::AudioSource* source = GetSource();
  if (!source) return;
  // A second start before the first loop begins would otherwise leave two loop starts scheduled,
  // with only the newer one cancellable.
  if (PendingLoop_) CancelInvoke(PendingLoop_);
  PendingLoop_ = 0;
  if (Clip) source->PlayOneShot(Clip);
  // The loop comes in before the start clip ends: a 2 second clip gives a wait of 1.6 seconds.
  // Without a start clip the wait is 0.
  const float wait = Clip ? 0.8f * Clip->Length : 0.0f;
  engine::Handle<engine::AudioSource> target = source;
  PendingLoop_ = Invoke(
      [this, target, LoopClip] {
        // Clears the id once the call has fired, so a later StartMusic or StopMusic doesn't try to
        // cancel a finished one.
        PendingLoop_ = 0;
        if (engine::AudioSource* s = target.Get(); s && LoopClip) {
          s->SetClip(LoopClip);
          s->bLoop = true;
          s->Play();
        }
      },
      wait);
}

void RouletteSounds::StopMusic(std::shared_ptr<const engine::AudioClip> Clip) {
  // Cancelling comes before the source check and the stop; a loop start still pending would
  // otherwise bring the music back after it was stopped.
  if (PendingLoop_) CancelInvoke(PendingLoop_);
  PendingLoop_ = 0;
  engine::AudioSource* source = GetSource();
  if (!source) return;
  source->Stop();
  source->bLoop = false;
  if (Clip) source->PlayOneShot(Clip);
}

// ---- the manager -------------------------------------------------------------------

SoundManager::SoundManager() {
  // Fills the lists with the built names first, so lists that the scene data doesn't set still
  // have clips.
  for (size_t i = 0; i < ClipLists.size(); ++i) ClipLists[i] = DefaultClips(static_cast<SoundType>(i));
}

void SoundManager::SetPersistence(Persistence* persist) { Persist_ = persist; }

Persistence* SoundManager::Persist() const {
  // A store set explicitly wins over the root's. With neither, the volume getters report 1 and the
  // setters do nothing.
  if (Persist_) return Persist_.Get();
  return Game::Exist() ? Game::I()->GamePersist() : nullptr;
}

int SoundManager::SFCVolume() const {
  const Persistence* p = Persist();
  return p ? p->SoundVolume() : 1;
}
void SoundManager::SetSFCVolume(int v) {
  if (Persistence* p = Persist()) p->SetSoundVolume(v);
}
int SoundManager::BGMusicVolume() const {
  const Persistence* p = Persist();
  return p ? p->MusicVolume() : 1;
}
void SoundManager::SetBGMusicVolume(int v) {
  if (Persistence* p = Persist()) p->SetMusicVolume(v);
}

void SoundManager::Init() {
  SoundDelayTable.emplace();
  const int sound = SFCVolume();
  const int music = BGMusicVolume();
  IsMuted = sound == 0;
  IsBGMuted = music == 0;
  if (IsBGMuted && BGSource) BGSource->Stop();
  if (BGSource) BGSource->SetVolume(static_cast<float>(music));
  if (SFXSource) SFXSource->SetVolume(static_cast<float>(sound));

  TypeClipTable.clear();
  // The table points into ClipLists instead of copying it, so later edits to a list take effect at
  // once. NONE gets no entry, which is how PlaySound comes to refuse it.
  for (size_t i = 0; i < ClipLists.size(); ++i) TypeClipTable[static_cast<SoundType>(i)] = &ClipLists[i];

  // Dropping the old hook first keeps a repeated Init from handling each scene load twice.
  SceneLoadedHook_.Disconnect();
  SceneLoadedHook_ = engine::SceneManager::SceneLoaded().Add(this, &SoundManager::OnSceneLoaded);

  // The provider is a plain function with no link to this object, so it stays callable after the
  // manager is destroyed.
  engine::Audio::SetClipProvider(&ClipFromAssets);
  // The haptics switch follows the configs loaded before this start-up step.
  if (Game::Exist())
    if (const Configs* configs = Game::I()->GameConfigs()) TapticController::SetTapticOn(configs->HapticsOn());
  bInitialized = true;
}

void SoundManager::OnDestroy() { SceneLoadedHook_.Disconnect(); }

void SoundManager::OnSceneLoaded(const std::string& SceneName, engine::LoadSceneMode) {
  if (BGSource) BGSource->Stop();
  SoundDelayTable.emplace();
  if (SceneName == kLobbyScene) {
    if (BGSource) {
      BGSource->SetClip(engine::Audio::FindClip(LobbyMusic));
      if (!IsBGMuted) BGSource->Play();
    }
    // The lobby has no match sounds; with the handle empty, the PlayBrawl calls do nothing there.
    BrawlSounds.Reset();
    if (!RouletteSounds) RouletteSounds = GetComponentInChildren<game::RouletteSounds>();
    return;
  }
  if (BGSource) {
    // The clip is set even while music is off, so that MuteBG can start the right track when the
    // player turns it on.
    BGSource->SetClip(engine::Audio::FindClip(BrawlMusic));
    if (!IsBGMuted) BGSource->PlayDelayed(kBrawlMusicDelay);
  }
  BrawlSounds = engine::FindFirstObjectOfType<BrawlSoundsBase>();
  if (!BrawlSounds) engine::Log::Error(kNoBrawlSounds, &GetGameObject());
}

void SoundManager::MuteUISounds() {
  const int old = SFCVolume();
  // The flag describes the state after the toggle: a stored 1 becomes muted with 0 stored, and a
  // stored 0 or less becomes audible with 1 stored.
  IsMuted = old > 0;
  const int now = old <= 0 ? 1 : 0;
  SetSFCVolume(now);
  if (SFXSource) SFXSource->SetVolume(static_cast<float>(now));
}

void SoundManager::MuteBG() {
  const int old = BGMusicVolume();
  IsBGMuted = old > 0;
  const int now = old <= 0 ? 1 : 0;
  if (now == 1) {
    SetBGMusicVolume(1);
    if (BGSource) BGSource->Play();
  } else {
    if (BGSource) BGSource->Stop();
    SetBGMusicVolume(0);
  }
  // Runs for both directions, since Play and Stop leave the volume set by an earlier toggle or by
  // Init as it was.
  if (BGSource) BGSource->SetVolume(static_cast<float>(now));
}

void SoundManager::TemporaryDisableSounds(bool bDisable) {
  const float v = bDisable ? 0.0f : 1.0f;
  // A source whose switch is off is left alone, so restoring to 1 can't make a muted source
  // audible.
  if (BGSource && !IsBGMuted) BGSource->SetVolume(v);
  if (SFXSource && !IsMuted) SFXSource->SetVolume(v);
}

bool SoundManager::DelayPassed(SoundType Sound, const engine::AudioClip& Clip) const {
  if (!SoundDelayTable) return true;  // recording the time reports the missing table
  const auto it = SoundDelayTable->find(Sound);
  if (it == SoundDelayTable->end()) return true;
  const float delay = GlobalSoundDelayValue > 0.0f ? GlobalSoundDelayValue : Clip.Length;
  // The comparison is strict. With a delay of 0.2, a kind last played at 3.0 is refused until the
  // clock has gone past 3.2. Rounding aside, exactly 3.2 is still too early.
  return it->second + delay < Now();
}

bool SoundManager::PlaySound(SoundType Sound, int Index) {
  if (!SFXSource || IsMuted) return false;
  const auto list = TypeClipTable.find(Sound);
  if (list == TypeClipTable.end() || !list->second) return false;
  const std::vector<std::string>& clips = *list->second;
  std::shared_ptr<const engine::AudioClip> clip;
  // Any negative index means a random pick, not just -1. An empty list or an index past its end
  // leaves the clip null, and the request is refused below.
  if (Index < 0) {
    if (!clips.empty()) clip = engine::Audio::FindClip(clips[static_cast<size_t>(Random_.Range(0, static_cast<int>(clips.size())))]);
  } else if (static_cast<size_t>(Index) < clips.size()) {
    clip = engine::Audio::FindClip(clips[static_cast<size_t>(Index)]);
  }
  // The clip is chosen before the delay check because its length may be the delay. The time is
  // recorded only after both checks pass, so refused requests don't extend the wait.
  if (!clip || !DelayPassed(Sound, *clip)) return false;
  if (!SoundDelayTable) {
    engine::Log::Error(kNoDelayTable, &GetGameObject());
    return false;
  }
  (*SoundDelayTable)[Sound] = Now();
  SFXSource->PlayOneShot(clip);
  return true;
}

engine::Task SoundManager::DelayedSound(SoundType sound, float delay) {
  co_await engine::WaitSeconds(delay);
  // Mute and anti-repeat are judged when the wait ends, not when the sound was requested, so it
  // may be dropped by then.
  PlaySound(sound, -1);
}

void SoundManager::PlaySoundWithDelay(SoundType sound, float delay) { StartTask(DelayedSound(sound, delay)); }

void SoundManager::PlayBrawlSFXSound(BrawlSound SType, const engine::Vec3& Pos) {
  // The handle is resolved on each call, since the map's component may have been destroyed since
  // it was found.
  if (BrawlSoundsBase* sounds = BrawlSounds.Get(); sounds && !IsMuted) sounds->PlaySFX(SType, Pos);
}

void SoundManager::PlayBrawlSound(BrawlSound SType) {
  if (BrawlSoundsBase* sounds = BrawlSounds.Get(); sounds && !IsMuted) sounds->PlaySound(SType, -1);
}

void SoundManager::PlayKillExclamation(int Index) {
  if (BrawlSoundsBase* sounds = BrawlSounds.Get(); sounds && !IsMuted) sounds->PlaySound(BrawlSound::KILL_EXCLAM, Index);
}

void SoundManager::PlayEmojiSound(std::shared_ptr<const engine::AudioClip> EmojiClip) {
  if (BrawlSoundsBase* sounds = BrawlSounds.Get(); sounds && !IsMuted) sounds->PLayEmojiSound(std::move(EmojiClip));
}

void SoundManager::PlayBrawlBulletSound(GunType GType, const std::string& UID, const engine::Vec3& Position) {
  if (BrawlSoundsBase* sounds = BrawlSounds.Get(); sounds && !IsMuted) sounds->PlaySFX(GType, UID, Position);
}

std::shared_ptr<const engine::AudioClip> SoundManager::RouletteClip(int Index) const {
  const std::vector<std::string>& clips = ClipLists[static_cast<size_t>(SoundType::ROULETTE)];
  // A negative index turns into a huge size_t and gives null like any other index out of range.
  return static_cast<size_t>(Index) < clips.size() ? engine::Audio::FindClip(clips[static_cast<size_t>(Index)]) : nullptr;
}

void SoundManager::PlayRouletteSound(int RouletteStep) {
  if (!SFXSource || IsMuted) return;
  // Steps match positions in the five-clip ROULETTE list: 0 is the start clip, 1 the loop, 2 the
  // stop clip, 3 and 4 the step sounds. Step 1 plays nothing itself, because step 0 already
  // schedules the loop.
  switch (RouletteStep) {
    case 0:
      if (RouletteSounds) RouletteSounds->StartMusic(RouletteClip(0), RouletteClip(1));
      break;
    case 2:
      if (RouletteSounds) RouletteSounds->StopMusic(RouletteClip(2));
      break;
    case 3:
    case 4:
      // Both steps share the ROULETTE kind's anti-repeat time, so with the default 0.2 second
      // delay a step 4 arriving 0.1 seconds after step 3 is dropped. Steps 0 and 2 bypass that
      // check.
      PlaySound(SoundType::ROULETTE, RouletteStep);
      break;
    default:
      break;
  }
}

}  // namespace game

// The sound components that scenes name (the root registers the manager);
// here, so the linker keeps them with the manager.
ENGINE_REGISTER_COMPONENT(game::RouletteSounds)
ENGINE_REGISTER_COMPONENT(game::BrawlSounds)
ENGINE_REGISTER_COMPONENT(game::AudioSourceCheckMute)
ENGINE_REGISTER_COMPONENT(game::ButtonClickSound)
