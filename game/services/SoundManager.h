#pragma once
// SoundManager: the root's sound manager.
//
// Rules:
// - Two audio sources set in the scene: `BGSource` plays the music,
//   `SFXSource` the interface sounds as overlapping one-shots. A missing
//   `SFXSource` skips interface and roulette sounds.
// - The player's two switches live in the key-value store through
//   Persistence: "SOUND_VOLUME" (interface and match sounds) and
//   "BG_MUSIC_VOLUME" (music), 1 on and 0 off, default 1; the stored value
//   is the source's volume. `IsMuted` and `IsBGMuted` mirror them.
// - Interface sounds play by kind from the clip lists of kSoundClipLists
//   (editor fields of those names, defaulting to the clips the build
//   synthesises). A kind plays again only once its anti-repeat delay has
//   passed since it last played in this scene: `GlobalSoundDelayValue`
//   seconds, or the chosen clip's length when that is 0 or less. The delay
//   is per kind, not per clip; a refused request does not renew it.
// - Every scene load stops the music and forgets the anti-repeat times.
//   "Lobby" plays `LobbyMusic` at once; any other scene is a map: it plays
//   `BrawlMusic` 2 seconds after the load and its match sound component
//   (a BrawlSoundsBase in the scene) receives the match sounds, or
//   "Error creating BrawlSounds!" is logged and match sounds are skipped
//   there. Music stays silent while the music switch is off.
// - Match and roulette sounds are skipped while interface sounds are off.
// - Clips are found by name through engine::Audio; the manager points its
//   clip provider at the root's asset storage ("general" bundle).
// - Main thread only.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/events/Event.h"
#include "engine/loop/Task.h"
#include "game/data/Enums.h"

namespace game {

class Persistence;

// Interface sound kinds.
enum class SoundType : std::int32_t {
  UI_CLICK = 0,
  HERO_CHANGE = 1,
  GUN_CHANGE = 2,
  CHICKEN_CLICK = 3,
  GUITAR_CLICK = 4,
  KNIFE_CLICK = 5,
  PING_PONG = 6,
  SHOW_UI = 7,
  REWARD_SHOW = 8,
  HERO_OPEN = 9,
  INV_OPEN = 10,
  OPEN_SHOP = 11,
  MONEY_SPENT = 12,
  UPGRADE = 13,
  RES_VFX = 14,
  ROULETTE = 15,
  NONE = 16,  // no clip list: a request plays nothing
};

// Match sound kinds (played by the map's match sound component).
enum class BrawlSound : std::int32_t {
  WIN = 0,
  LOSE = 1,
  REVIVE = 2,
  PICK_UP = 3,
  DMG = 4,
  SHOOT = 5,
  SHOOT_RELOADING = 6,
  PUNCH = 7,
  EXPLOSION = 8,
  DEATH = 9,
  BOOST = 10,
  LVL_UP = 11,
  BOOST_CHOSEN = 12,
  EMOJI = 13,
  A_DASH = 14,
  SI_ADS = 15,
  SI_LOC_COMPLETE = 16,
  SI_NEXT_LOC = 17,
  WIN_SHOUTS = 18,
  KILL_EXCLAM = 19,
  BAZOOKA = 20,
  BLASTER = 21,
  CHICK = 22,
  GUITAR = 23,
  SWORD = 24,
};

// One clip list: its field name and how many clips the build makes for it
// ("SFX_" + Field + "_" + index; the match lists "SFX_B_" + Field + "_" + index).
struct FClipList {
  std::string_view Field;
  int Clips = 1;
};

// The clip list of each interface sound kind, by SoundType value.
inline constexpr std::array<FClipList, 16> kSoundClipLists{{
    {"SUIClick", 2},  {"HeroChange", 1}, {"GunChange", 1},  {"Chicken", 1},   {"Guitar", 1},    {"Knife", 1},
    {"PingPong", 2},  {"ShowUI", 1},     {"ShowRewards", 1}, {"HeroOpen", 1}, {"GunOpen", 1},   {"ShopOpen", 1},
    {"MoneySpent", 1}, {"Upgrade", 1},   {"ResVFX", 1},     {"RouletteSFX", 5},
}};

// The clip list of each match sound kind, by BrawlSound value (EMOJI's
// clips arrive with each request; the build still makes one emoji clip).
inline constexpr std::array<FClipList, 25> kBrawlClipLists{{
    {"WinClip", 1},     {"LoseClip", 1},   {"ReviveClip", 1},    {"PickUpClip", 1},     {"DmgClip", 2},
    {"ShotClip", 2},    {"ReloadingClip", 1}, {"MeleeClip", 1},  {"ExplosionClip", 1},  {"DeathClip", 1},
    {"ChooseBoostClip", 1}, {"LevelUpClip", 1}, {"BoostChosen", 1}, {"Emoji", 1},       {"DashClip", 1},
    {"SIAds", 1},       {"SILocComplete", 1}, {"SINextLoc", 1},  {"WinShouts", 1},      {"KillExclam", 3},
    {"BazookaClip", 1}, {"BlasterClip", 1}, {"ChickClip", 1},    {"GuitarClip", 1},     {"SwordClip", 1},
}};

inline constexpr std::string_view kDefaultLobbyMusic = "M_Lobby";
inline constexpr std::string_view kDefaultBrawlMusic = "M_Brawl";

// The clip names the build synthesises for a list.
std::vector<std::string> DefaultClips(SoundType Sound);
std::vector<std::string> DefaultClips(BrawlSound Sound);

// The match sound component of a map (found in the scene at each map load).
class BrawlSoundsBase : public engine::Component {
 public:
  virtual void PlaySound(BrawlSound Sound, int Index) = 0;
  // Positional: played only when `Pos` is on screen.
  virtual void PlaySFX(BrawlSound SType, const engine::Vec3& Pos) = 0;
  // The shot sound of a gun type and gun identifier.
  virtual void PlaySFX(GunType GType, const std::string& uid, const engine::Vec3& Pos) = 0;
  virtual void PLayEmojiSound(std::shared_ptr<const engine::AudioClip> ClipToPlay) = 0;
};

// The roulette's sound component: a start clip, a loop and a stop clip on
// its own audio source (the first AudioSource of its object unless set).
class RouletteSounds : public engine::Component {
 public:
  engine::Handle<engine::AudioSource> Source;
  template <class A>
  void Reflect(A& a) {
    a.Field("Source", Source);
  }
  // Plays `Clip` once and, after 0.8 of its length, `LoopClip` as a loop.
  void StartMusic(std::shared_ptr<const engine::AudioClip> Clip, std::shared_ptr<const engine::AudioClip> LoopClip);
  // Cancels a pending loop start, stops the source, turns looping off and
  // plays `Clip` once.
  void StopMusic(std::shared_ptr<const engine::AudioClip> Clip);

 private:
  engine::AudioSource* GetSource();
  engine::InvokeId PendingLoop_ = 0;
};

class SoundManager : public engine::Component {
 public:
  static constexpr std::string_view kNoBrawlSounds = "Error creating BrawlSounds!";
  static constexpr std::string_view kNoDelayTable = "[ERROR] SoundManager Error! SoundDelayTable is nt initilized!";
  static constexpr std::string_view kLobbyScene = "Lobby";
  static constexpr float kBrawlMusicDelay = 2.0f;

  SoundManager();

  // --- editor fields
  engine::Handle<engine::AudioSource> BGSource;
  engine::Handle<engine::AudioSource> SFXSource;
  std::string LobbyMusic{kDefaultLobbyMusic};
  std::string BrawlMusic{kDefaultBrawlMusic};
  // Clip names per interface sound kind (fields named by kSoundClipLists).
  std::array<std::vector<std::string>, kSoundClipLists.size()> ClipLists;
  float GlobalSoundDelayValue = 0.2f;
  engine::Handle<game::RouletteSounds> RouletteSounds;

  template <class A>
  void Reflect(A& a) {
    a.Field("BGSource", BGSource);
    a.Field("SFXSource", SFXSource);
    a.Field("LobbyMusic", LobbyMusic);
    a.Field("BrawlMusic", BrawlMusic);
    for (size_t i = 0; i < ClipLists.size(); ++i) a.Field(kSoundClipLists[i].Field, ClipLists[i]);
    a.Field("GlobalSoundDelayValue", GlobalSoundDelayValue);
    a.Field("RouletteSounds", RouletteSounds);
  }

  // --- state
  std::map<SoundType, const std::vector<std::string>*> TypeClipTable;
  // When each kind last played, in seconds since the scene loaded; absent
  // before Init.
  std::optional<std::map<SoundType, float>> SoundDelayTable;
  bool IsMuted = false;
  bool IsBGMuted = false;
  engine::Handle<BrawlSoundsBase> BrawlSounds;
  bool bInitialized = false;

  // The store behind the two switches; unset: the root's.
  void SetPersistence(Persistence* persist);

  // Reads the switches, sets both volumes, builds the kind table and hooks
  // the scene-loaded notification. Called once by the root's second
  // initialisation.
  void Init();
  void OnSceneLoaded(const std::string& SceneName, engine::LoadSceneMode Mode);

  void MuteUISounds();
  void MuteBG();
  // Silences (true) or restores (false) both sources, e.g. under a
  // full-screen ad; stores nothing.
  void TemporaryDisableSounds(bool bDisable);

  // Index -1 picks a random clip of the kind, 0 or more that clip; true
  // when a clip started.
  bool PlaySound(SoundType Sound, int Index);
  void PlaySoundWithDelay(SoundType sound, float delay);

  void PlayBrawlSFXSound(BrawlSound SType, const engine::Vec3& Pos);
  void PlayBrawlSound(BrawlSound SType);
  void PlayKillExclamation(int Index);
  void PlayEmojiSound(std::shared_ptr<const engine::AudioClip> EmojiClip);
  void PlayBrawlBulletSound(GunType GType, const std::string& UID, const engine::Vec3& Position);
  // 0 starts the roulette music, 2 stops it, 3 and 4 play step sounds.
  void PlayRouletteSound(int RouletteStep);

  // The two switches as stored (1 on, 0 off).
  int SFCVolume() const;
  void SetSFCVolume(int v);
  int BGMusicVolume() const;
  void SetBGMusicVolume(int v);

 protected:
  void OnDestroy() override;

 private:
  Persistence* Persist() const;
  // The anti-repeat delay of a kind has passed for this clip.
  bool DelayPassed(SoundType Sound, const engine::AudioClip& Clip) const;
  std::shared_ptr<const engine::AudioClip> RouletteClip(int Index) const;
  engine::Task DelayedSound(SoundType sound, float delay);

  engine::Handle<Persistence> Persist_;
  engine::Connection SceneLoadedHook_;
  // Which clip of a kind plays; interface sounds never draw from a match's source.
  engine::Random Random_;
};

}  // namespace game
