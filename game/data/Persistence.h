#pragma once
// The game's local store: every stored value of the game as a typed member
// over the engine's key-value store. A component of the root's object
// (AddComponent<Persistence>(store)); it keeps no state of its own and does
// nothing at creation or destruction.
//
// Rules:
// - No cache: every read goes to the store, every write goes through at once.
// - Value forms: int; date text "MM/dd/yyyy HH:mm" (invariant, seconds
//   dropped; absent or empty reads as the zero date, an unparsable text as
//   the zero date with a warning); ciphered text (XOR under CryptoKey, then
//   Base64); JSON of the full binding or, where said, the field-only one.
// - CryptoKey is the per-device GUID (made on first use, stored in clear under
//   "EP450XXIH") followed by the build's fixed 11-character suffix. It is
//   built at every use and never stored whole. A new GUID makes earlier
//   ciphered values unreadable: they read as their defaults (the cipher has
//   no check, so a one- or two-digit number may instead decipher into
//   another number; a cleared store clears those values too).
// - An unreadable ciphered or JSON value is logged as an error and reads as
//   its default; the stored text stays, except "VipEndDate", which is deleted.
//   Malformed JSON under the keys only this class writes ("VisitedTime", the
//   new-item lists, "GachaHistory") is logged as a warning and reads as absent.
// - The two ciphered dates (superbox start, VIP end) use the general
//   date-time form "MM/dd/yyyy HH:mm:ss", fixed so that a change of the
//   desktop's locale cannot make them unreadable.
// - Main thread only.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/formats/DateTime.h"
#include "engine/formats/Reflect.h"
#include "game/core/Constants.h"
#include "game/data/Reward.h"
#include "game/data/TaskProgress.h"

namespace engine {
class KeyValueStore;
}

namespace game {

class User;
struct GeneralConfig;

class Persistence : public engine::Component {
 public:
  // The date-text form of the store.
  static constexpr std::string_view DTFormat = "MM/dd/yyyy HH:mm";

  // Settings that other components read and write directly, with the
  // defaults they read them with.
  static constexpr std::string_view SoundVolumeKey = "SOUND_VOLUME";        // 1 on, 0 off; default 1
  static constexpr std::string_view MusicVolumeKey = "BG_MUSIC_VOLUME";     // 1 on, 0 off; default 1
  static constexpr std::string_view HatVisibleKey = "HAT_VISIBLE";          // > 0 shows hats; default 1
  static constexpr std::string_view DailyStreakKey = "DAILY_STREAK";        // default 1
  static constexpr std::string_view UseGamesServiceKey = "UseGPGS";         // 1 use, 0 not; default 1

  // Visits per hour of day (index 0..23); field-only JSON.
  struct VisitedTimesWrapper {
    static constexpr std::string_view TypeName = "Persistence+VisitedTimesWrapper";
    static constexpr std::string_view LibraryName = "Game";
    std::vector<std::int32_t> visitedTimes = std::vector<std::int32_t>(24, 0);
    template <class A>
    void Reflect(A& a) {
      a.Field("visitedTimes", visitedTimes);
    }
  };

  using FClock = std::function<engine::DateTime()>;
  // The general config, or nullptr when the hub has none; an empty source
  // means there is no root or config hub at all.
  using FGeneralConfigSource = std::function<const GeneralConfig*()>;

  // `now` gives the current local time; empty means the system clock.
  explicit Persistence(engine::KeyValueStore& store, FClock now = {});

  // Data-version rule: a new config version resets the fight counter.
  void Init();
  void SetGeneralConfigSource(FGeneralConfigSource source) { GeneralConfig_ = std::move(source); }

  // The store itself, for the settings keys above and the platform services
  // that keep their own state in it (the local-notification schedule).
  engine::KeyValueStore& Store() const { return Store_; }

  // The cipher key of this device (see the rules above).
  std::string CryptoKey();

  // --- the user profile and pending achievement rewards (ciphered JSON)
  std::shared_ptr<User> SavedUser();
  void SetSavedUser(const User* user);
  // A profile about to be replaced by another one (the server's) is kept,
  // ciphered, under UserReplacedKey + "1", "2", ... (the first free one),
  // never lost. The key it went to; empty for none.
  static constexpr std::string_view UserReplacedKey = "USER_PROFILE_REPLACED_";
  std::string KeepUserAside(const User* user);
  // "UseGPGS": 1 use the games service (the default), 0 not.
  int UseGamesService() const;
  void SetUseGamesService(int v);
  std::optional<::game::UnconsumedAchievementRewardList> UnconsumedAchievementRewardList();
  void SetUnconsumedAchievementRewardList(const ::game::UnconsumedAchievementRewardList* list);

  // --- fight counter, rating
  int PrevConfigVersion() const;
  void SetPrevConfigVersion(int v);
  int NumFights() const;
  void SetNumFights(int v);
  bool IsVersionNeedToBeRated() const;
  void SetRateGame();
  void SetRateGameTime();
  engine::DateTime GetRateGameTime() const;

  // --- visits
  engine::DateTime GetLastActiveTime() const;
  void SetLastActiveTime();
  bool IsFirstTimePlaying() const;
  void AddVisitedTime(const engine::DateTime& time);
  int GetMostVisitedTime() const;

  // --- popups and campaign
  bool IsShowSalesPopup() const;
  void SetIsShowSalesPopup(bool v);
  engine::DateTime SalePanelTimeShown() const;
  void SetSalePanelTimeShown(const engine::DateTime& v);
  engine::DateTime LastDailyBonusShowDate() const;
  void SetLastDailyBonusShowDate(const engine::DateTime& v);
  int LocationBestReached() const;
  void SetLocationBestReached(int v);

  // --- settings
  Constants::Lang Lang() const;
  void SetLang(Constants::Lang v);
  bool IsHasSavedLang() const;
  int bAutoFireOn() const;  // -1 when never set
  void SetbAutoFireOn(int v);
  int Vibration() const;  // 2 on, 1 off, 0 never set
  void SetVibration(int v);
  int SoundVolume() const;  // SoundVolumeKey
  void SetSoundVolume(int v);
  int MusicVolume() const;  // MusicVolumeKey
  void SetMusicVolume(int v);
  bool IsTutorialFinished() const;
  void SetIsTutorialFinished(bool v);
  int HighScorePlace() const;
  void SetHighScorePlace(int v);
  engine::DateTime LastAdFreeShowDate() const;
  void SetLastAdFreeShowDate(const engine::DateTime& v);

  // --- new-item tracking (JSON arrays of UIDs; an empty text reads as absent)
  std::optional<std::vector<std::string>> GetNewGuns() const;
  void SetNewGuns(const std::vector<std::string>& uids);
  std::optional<std::vector<std::string>> GetNewHeroes() const;
  void SetNewHeroes(const std::vector<std::string>& uids);
  std::optional<std::vector<std::string>> GetNewHats() const;
  void SetNewHats(const std::vector<std::string>& uids);

  // --- gacha
  int SuperboxProgress();
  void SetSuperboxProgress(int v);
  engine::DateTime SuperboxStartTime();
  void SetSuperboxStartTime(const engine::DateTime& v);
  std::optional<std::deque<Reward>> GachaHistory() const;
  void SetGachaHistory(const std::deque<Reward>* history);
  bool IsInstragramClicked();
  void SetIsInstragramClicked(bool v);
  engine::DateTime LastFreeDailySpin() const;
  void SetLastFreeDailySpin(const engine::DateTime& v);
  bool HaveFreeSpin() const { return false; }

  // --- mission season
  int SeasonIndex() const;
  void SetSeasonIndex(int v);
  engine::DateTime SeasonStartDate() const;
  void SetSeasonStartDate(const engine::DateTime& v);
  std::optional<std::vector<int>> SeasonNotClaimedLevelsFree() { return GetSeasonLevels(Constants::UserPrefKeys::SeasonNotClaimedLevelsFree); }
  std::optional<std::vector<int>> SeasonNotClaimedLevelsPremium() { return GetSeasonLevels(Constants::UserPrefKeys::SeasonNotClaimedLevelsPremium); }
  std::optional<std::vector<int>> SeasonClaimedLevelsFree() { return GetSeasonLevels(Constants::UserPrefKeys::SeasonClaimedLevelsFree); }
  std::optional<std::vector<int>> SeasonClaimedLevelsPremium() { return GetSeasonLevels(Constants::UserPrefKeys::SeasonClaimedLevelsPremium); }
  // nullptr deletes the key.
  void SetSeasonNotClaimedLevelsFree(const std::vector<int>* v) { SetSeasonLevels(Constants::UserPrefKeys::SeasonNotClaimedLevelsFree, v); }
  void SetSeasonNotClaimedLevelsPremium(const std::vector<int>* v) { SetSeasonLevels(Constants::UserPrefKeys::SeasonNotClaimedLevelsPremium, v); }
  void SetSeasonClaimedLevelsFree(const std::vector<int>* v) { SetSeasonLevels(Constants::UserPrefKeys::SeasonClaimedLevelsFree, v); }
  void SetSeasonClaimedLevelsPremium(const std::vector<int>* v) { SetSeasonLevels(Constants::UserPrefKeys::SeasonClaimedLevelsPremium, v); }
  std::optional<std::vector<int>> GetSeasonLevels(std::string_view PrefKey);
  int SeasonLastCheckedRating();  // -1 when absent or unreadable
  void SetSeasonLastCheckedRating(int v);

  // --- VIP
  engine::DateTime VipEndDate();  // an unreadable value is deleted
  void SetVipEndDate(const engine::DateTime& v);

  // --- date text
  // The zero date for an absent or empty text; the zero date and a warning
  // for a text that does not parse.
  static engine::DateTime GetTimeFromPersist(std::string_view DateTimeString);
  static std::string DateToText(const engine::DateTime& DT);
  void SaveTimeToPersist(std::string_view Key, const engine::DateTime& DT);

 private:
  engine::DateTime Now() const;
  engine::DateTime ReadDate(std::string_view key) const;
  // The deciphered text, or nullopt with the error logged.
  std::optional<std::string> ReadCiphered(std::string_view key);
  void WriteCiphered(std::string_view key, std::string_view plain);
  std::optional<int> ReadCipheredInt(std::string_view key);
  // Ciphered general date-time; unreadable gives nullopt (error logged).
  std::optional<engine::DateTime> ReadCipheredDate(std::string_view key);
  void SetSeasonLevels(std::string_view key, const std::vector<int>* levels);
  std::optional<std::vector<std::string>> ReadUIDList(std::string_view key) const;
  void WriteUIDList(std::string_view key, const std::vector<std::string>& uids);

  engine::KeyValueStore& Store_;
  FClock Now_;
  FGeneralConfigSource GeneralConfig_;
};

}  // namespace game
