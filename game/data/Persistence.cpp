/*
 * Reads and writes the player's saved state in a key-value store, in three forms: bare integers,
 * plain text (dates, JSON lists, visit counts) and ciphered text (the profile, season levels, the
 * VIP end date and others). Ciphered values pass through WriteCiphered and ReadCiphered, which
 * share the key made by CryptoKey. The getters go back to the store on every call, and a value
 * that is absent or cannot be read becomes a default or an empty optional. A getter and its setter
 * must agree on form and date format, or stored values stop being readable.
 */
#include "game/data/Persistence.h"

#include <nlohmann/json.hpp>

#include <charconv>

#include "engine/core/Log.h"
#include "engine/formats/Guid.h"
#include "engine/formats/Json.h"
#include "engine/store/KeyValueStore.h"
#include "game/data/GeneralConfig.h"
#include "game/data/User.h"
#include "game/framework/XOREncryption.h"

#ifndef GAME_STORE_KEY_SUFFIX
#error "GAME_STORE_KEY_SUFFIX must be set by the build (CMake cache variable of the same name)"
#endif

namespace game {
namespace {

namespace Keys = Constants::UserPrefKeys;

// Part of the key for every ciphered value. A build with another suffix derives another key, and
// so cannot read back what this one stored.
constexpr std::string_view kKeySuffix = GAME_STORE_KEY_SUFFIX;
constexpr std::string_view kUserKeptAside = "Unreadable user profile kept under ";
// The stored profile's extra member: gifts granted, not yet confirmed.
constexpr const char* kGrantedGiftIDs = "GrantedGiftIDs";
static_assert(kKeySuffix.size() == 11, "the store key suffix is 11 characters");

// Visits closer together than this count as one.
constexpr int kVisitGapMinutes = 30;
// The answer of GetMostVisitedTime when there are no readable counts.
constexpr int kDefaultBusiestHour = 11;

// Accepts a whole decimal integer and nothing else: "12a", " 12", an empty text and a number too
// large for int all fail. from_chars takes a minus but no plus, so a leading plus is removed
// first.
bool ParseInt(std::string_view text, int& out) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

Persistence::Persistence(engine::KeyValueStore& store, FClock now) : Store_(store), Now_(std::move(now)) {}

// A clock passed to the constructor replaces the system time, and the time rules below follow it.
engine::DateTime Persistence::Now() const { return Now_ ? Now_() : engine::DateTime::Now(); }

// The fight count belongs to one config version. A new version starts it again from 0; with the
// same version stored, nothing is written.
void Persistence::Init() {
  if (PrevConfigVersion() != Constants::CONFIG_VERSION) {
    SetPrevConfigVersion(Constants::CONFIG_VERSION);
    SetNumFights(0);
  }
}

// The first call makes an identifier and stores it, so even a read can write to the store. Later
// calls must find the same identifier: if UserEKey is lost, a new key is made and the values
// ciphered under the old one can no longer be read.
std::string Persistence::CryptoKey() {
  std::string id = Store_.GetString(Keys::UserEKey);
  if (id.empty()) {
    id = engine::Guid::NewGuid().ToString();
    Store_.SetString(Keys::UserEKey, id);
  }
  return id + std::string(kKeySuffix);
}

// ---------------------------------------------------------------- cipher

std::optional<std::string> Persistence::ReadCiphered(std::string_view key) {
  // The callers test for an empty stored value before coming here, so that a value never saved is
  // not treated as a failed decryption. A failure is logged here, and callers need not log it
  // again.
  const std::string stored = Store_.GetString(key);
  std::string error;
  auto plain = XOREncryption::Decrypt(stored, CryptoKey(), &error);
  if (!plain) engine::Log::Error(error);
  return plain;
}

void Persistence::WriteCiphered(std::string_view key, std::string_view plain) {
  Store_.SetString(key, XOREncryption::Encrypt(plain, CryptoKey()));
}

// Empty when either the decryption or the number fails; the callers then put their own default in
// place, such as 0 or -1.
std::optional<int> Persistence::ReadCipheredInt(std::string_view key) {
  auto plain = ReadCiphered(key);
  if (!plain) return std::nullopt;
  int v = 0;
  if (!ParseInt(*plain, v)) {
    engine::Log::Error("Input string was not in a correct format: " + *plain);
    return std::nullopt;
  }
  return v;
}

// Reads the general date format that FormatGeneral writes for ciphered dates. The plain dates use
// the store format instead, and the two must not be mixed.
std::optional<engine::DateTime> Persistence::ReadCipheredDate(std::string_view key) {
  auto plain = ReadCiphered(key);
  if (!plain) return std::nullopt;
  engine::DateTime t;
  if (!engine::DateTime::ParseGeneral(*plain, t)) {
    engine::Log::Error("String was not recognized as a valid DateTime: " + *plain);
    return std::nullopt;
  }
  return t;
}

// ---------------------------------------------------------------- dates

engine::DateTime Persistence::GetTimeFromPersist(std::string_view DateTimeString) {
  // An empty text gives the default DateTime, which stands for "no date" throughout this class. An
  // unreadable one gives the same value, but with a warning, so callers cannot tell the two apart.
  if (DateTimeString.empty()) return engine::DateTime();
  engine::DateTime t;
  if (engine::DateTime::ParseStore(DateTimeString, t)) return t;
  engine::Log::Warning("Error parsing Time for " + std::string(DateTimeString) + "!");
  return engine::DateTime();
}

std::string Persistence::DateToText(const engine::DateTime& DT) { return DT.FormatStore(); }

// Together with ReadDate this is the one path for plain dates, which keeps their text in the store
// format.
void Persistence::SaveTimeToPersist(std::string_view Key, const engine::DateTime& DT) {
  Store_.SetString(Key, DateToText(DT));
}

engine::DateTime Persistence::ReadDate(std::string_view key) const { return GetTimeFromPersist(Store_.GetString(key)); }

// ---------------------------------------------------------------- JSON records

std::shared_ptr<User> Persistence::SavedUser() {
  // The stored text is kept at hand, still ciphered, because it is what gets set aside if the
  // profile cannot be read.
  const std::string stored = Store_.GetString(Keys::User);
  if (stored.find_first_not_of(" \t\r\n") == std::string::npos) return nullptr;
  auto plain = ReadCiphered(Keys::User);
  std::string error;
  std::optional<User> user;
  // Three outcomes follow: a user; no user and an error; or no user and no error, which is the
  // JSON null. Failed decryption leaves plain empty and has already been logged.
  if (plain) user = engine::Json::FromJson<User>(*plain, &error);
  if (!user) {
    if (!error.empty()) engine::Log::Error(error);  // the text null reads as no user
    // The caller starts a new user and saves it under the same key: keep the
    // player's old progress aside (the first unreadable copy wins), never lose it.
    if (plain && error.empty()) return nullptr;
    if (!Store_.HasKey(Keys::UserUnreadable)) {
      // The ciphered text is copied as it stands, since decryption itself may be what failed. A
      // later failure finds the key taken and leaves the first copy alone.
      Store_.SetString(Keys::UserUnreadable, stored);
      engine::Log::Warning(std::string(kUserKeptAside) + std::string(Keys::UserUnreadable));
    }
    return nullptr;
  }
  auto restored = std::make_shared<User>(std::move(*user));
  // The gift identifiers are an extra member that SetSavedUser adds beside the reflected ones, so
  // they are taken from the JSON directly. The text search avoids a second parse for profiles
  // without them.
  if (plain->find(kGrantedGiftIDs) != std::string::npos) {
    // With exceptions turned off a failed parse gives a discarded value, which is no object, and
    // the profile is then returned without gifts. Entries that are not integers are skipped.
    const auto j = nlohmann::json::parse(*plain, nullptr, false);
    const auto ids = j.is_object() ? j.find(kGrantedGiftIDs) : j.end();
    if (j.is_object() && ids != j.end() && ids->is_array())
      for (const auto& id : *ids)
        if (id.is_number_integer()) restored->GrantedGiftIDs.push_back(id.get<std::int64_t>());
  }
  return restored;
}

// An absent user leaves the stored profile as it was; this call never erases it.
void Persistence::SetSavedUser(const User* user) {
  if (!user) return;
  std::string text = engine::Json::ToJson(*user);
  if (!user->GrantedGiftIDs.empty()) {
    // The profile's unconfirmed gifts go into the same stored text as the
    // profile, so the grant and its note are one write.
    auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    // ordered_json keeps the members in the order ToJson wrote them; the default json type would
    // sort them by name.
    if (j.is_object()) {
      j[kGrantedGiftIDs] = user->GrantedGiftIDs;
      text = j.dump();
    }
  }
  WriteCiphered(Keys::User, text);
}

std::string Persistence::KeepUserAside(const User* user) {
  if (!user) return {};
  // Takes the first free number, so earlier copies are never overwritten: with 1 and 2 in use the
  // profile goes under 3. The key used is returned, and an empty string means that nothing was
  // written.
  for (int i = 1;; ++i) {
    std::string key = std::string(UserReplacedKey) + std::to_string(i);
    if (Store_.HasKey(key)) continue;
    WriteCiphered(key, engine::Json::ToJson(*user));
    return key;
  }
}

// Reads as 1 until a value has been stored.
int Persistence::UseGamesService() const { return Store_.GetInt(UseGamesServiceKey, 1); }
void Persistence::SetUseGamesService(int v) { Store_.SetInt(UseGamesServiceKey, v); }

std::optional<::game::UnconsumedAchievementRewardList> Persistence::UnconsumedAchievementRewardList() {
  if (Store_.GetString(Keys::UnconsumedAchReward).empty()) return std::nullopt;
  auto plain = ReadCiphered(Keys::UnconsumedAchReward);
  if (!plain) return std::nullopt;
  std::string error;
  auto list = engine::Json::FromJson<::game::UnconsumedAchievementRewardList>(*plain, &error);
  // A stored JSON null also gives an empty result, but without an error to log.
  if (!list && !error.empty()) engine::Log::Error(error);
  return list;
}

void Persistence::SetUnconsumedAchievementRewardList(const ::game::UnconsumedAchievementRewardList* list) {
  if (!list) return;
  WriteCiphered(Keys::UnconsumedAchReward, engine::Json::ToJson(*list));
}

// ---------------------------------------------------------------- fights, rating

int Persistence::PrevConfigVersion() const { return Store_.GetInt(Keys::PrevConfigVersion, 0); }
void Persistence::SetPrevConfigVersion(int v) { Store_.SetInt(Keys::PrevConfigVersion, v); }
int Persistence::NumFights() const { return Store_.GetInt(Keys::NumFights, 0); }
void Persistence::SetNumFights(int v) { Store_.SetInt(Keys::NumFights, v); }

// A rating counts for one config version, so the question can return when CONFIG_VERSION changes.
// If the general config can be had, its RateUsShowConfigVersion must also name the current
// version; without that config the stored rating alone decides.
bool Persistence::IsVersionNeedToBeRated() const {
  const bool notRated = Store_.GetInt(Keys::RatedConfigVersion, 0) != Constants::CONFIG_VERSION;
  if (!GeneralConfig_) return notRated;
  const GeneralConfig* general = GeneralConfig_();
  if (general && general->RateUsShowConfigVersion != Constants::CONFIG_VERSION) return false;
  return notRated;
}

// Marks the current version as rated, which makes IsVersionNeedToBeRated false. The time is stored
// separately by SetRateGameTime, and that call does not mark the version.
void Persistence::SetRateGame() { Store_.SetInt(Keys::RatedConfigVersion, Constants::CONFIG_VERSION); }
void Persistence::SetRateGameTime() { SaveTimeToPersist(Keys::RateGameTime, Now()); }
engine::DateTime Persistence::GetRateGameTime() const { return ReadDate(Keys::RateGameTime); }

// ---------------------------------------------------------------- visits

engine::DateTime Persistence::GetLastActiveTime() const { return ReadDate(Keys::LastActiveTime); }
void Persistence::SetLastActiveTime() { SaveTimeToPersist(Keys::LastActiveTime, Now()); }
// Goes by the presence of the key and not by its date. It turns false once SetLastActiveTime has
// run, also from within AddVisitedTime, so it has to be asked before either.
bool Persistence::IsFirstTimePlaying() const { return !Store_.HasKey(Keys::LastActiveTime); }

// Counts a visit in the slot of its hour, unless the last active time is under 30 minutes ago. The
// gap is measured with Now(), while the slot comes from the time passed in. An ignored visit does
// not move the last active time: after one counted at 10:00, one at 10:20 is dropped and one at
// 10:31 counts, if nothing else has set that time.
void Persistence::AddVisitedTime(const engine::DateTime& time) {
  const engine::DateTime last = GetLastActiveTime();
  if (last != engine::DateTime() && Now().SecondsSince(last) < kVisitGapMinutes * 60.0) return;

  VisitedTimesWrapper visits;
  const std::string stored = Store_.GetString(Keys::VisitedTime);
  if (!stored.empty()) {
    std::string error;
    if (auto read = engine::JsonUtility::FromJson<VisitedTimesWrapper>(stored, &error))
      visits = std::move(*read);
    else if (!error.empty())
      engine::Log::Warning("Unreadable visit counts, starting anew: " + error);
  }
  // A record of another length still counts by hour; make room for it.
  if (visits.visitedTimes.size() < 24) visits.visitedTimes.resize(24, 0);
  auto& slot = visits.visitedTimes[static_cast<std::size_t>(time.Hour())];
  // Adding as unsigned makes a full counter wrap, where signed overflow would be undefined.
  slot = static_cast<std::int32_t>(static_cast<std::uint32_t>(slot) + 1u);
  Store_.SetString(Keys::VisitedTime, engine::JsonUtility::ToJson(visits));
  // Comes last because the gap test above needs the previous time; from here the next gap is
  // measured.
  SetLastActiveTime();
}

int Persistence::GetMostVisitedTime() const {
  const std::string stored = Store_.GetString(Keys::VisitedTime);
  if (stored.empty()) return kDefaultBusiestHour;
  std::string error;
  const auto visits = engine::JsonUtility::FromJson<VisitedTimesWrapper>(stored, &error);
  if (!visits) {
    if (!error.empty()) engine::Log::Warning("Unreadable visit counts: " + error);
    return kDefaultBusiestHour;
  }
  const auto& v = visits->visitedTimes;
  // No hours to compare, so the answer is hour 0. An absent or unreadable record gives the default
  // hour instead.
  if (v.size() < 2) return 0;
  std::size_t best = 0;
  // The strict comparison lets the earliest hour win a tie: equal highest counts at 9 and 21 give
  // 9.
  for (std::size_t i = 1; i < v.size(); ++i)
    if (v[i] > v[best]) best = i;
  return static_cast<int>(best);
}

// ---------------------------------------------------------------- popups, campaign

bool Persistence::IsShowSalesPopup() const { return Store_.GetInt(Keys::IsShowSalesPopup, 0) == 1; }
void Persistence::SetIsShowSalesPopup(bool v) { Store_.SetInt(Keys::IsShowSalesPopup, v ? 1 : 0); }
engine::DateTime Persistence::SalePanelTimeShown() const { return ReadDate(Keys::SalePanelTimeShown); }
void Persistence::SetSalePanelTimeShown(const engine::DateTime& v) { SaveTimeToPersist(Keys::SalePanelTimeShown, v); }
engine::DateTime Persistence::LastDailyBonusShowDate() const { return ReadDate(Keys::LastDailyBonusShowDate); }
void Persistence::SetLastDailyBonusShowDate(const engine::DateTime& v) {
  SaveTimeToPersist(Keys::LastDailyBonusShowDate, v);
}
int Persistence::LocationBestReached() const { return Store_.GetInt(Keys::LocationBestReached, 0); }
void Persistence::SetLocationBestReached(int v) { Store_.SetInt(Keys::LocationBestReached, v); }

// ---------------------------------------------------------------- settings

Constants::Lang Persistence::Lang() const {
  const int stored = Store_.GetInt(Keys::Lang, 0);
  // A number that is no language (a damaged store, another build's) must not
  // reach the tables indexed by language: it reads as the default.
  if (stored < 0 || stored >= static_cast<int>(Constants::Lang::NUM)) {
    engine::Log::Warning("Stored language is not one of the game's, using the default: " + std::to_string(stored));
    return Constants::Lang::en;
  }
  return static_cast<Constants::Lang>(stored);
}
void Persistence::SetLang(Constants::Lang v) { Store_.SetInt(Keys::Lang, static_cast<int>(v)); }
// Tells a language that was stored from the default, which Lang() returns in both cases when the
// stored number is 0.
bool Persistence::IsHasSavedLang() const { return Store_.HasKey(Keys::Lang); }
// -1 means that no choice has been stored yet, which callers can tell from a stored 0.
int Persistence::bAutoFireOn() const { return Store_.GetInt(Keys::AutoFireKey, -1); }
void Persistence::SetbAutoFireOn(int v) { Store_.SetInt(Keys::AutoFireKey, v); }
int Persistence::Vibration() const { return Store_.GetInt(Keys::VibrOnOff, 0); }
void Persistence::SetVibration(int v) { Store_.SetInt(Keys::VibrOnOff, v); }
// Volumes start at 1 when nothing is stored, while Vibration above starts at 0.
int Persistence::SoundVolume() const { return Store_.GetInt(SoundVolumeKey, 1); }
void Persistence::SetSoundVolume(int v) { Store_.SetInt(SoundVolumeKey, v); }
int Persistence::MusicVolume() const { return Store_.GetInt(MusicVolumeKey, 1); }
void Persistence::SetMusicVolume(int v) { Store_.SetInt(MusicVolumeKey, v); }
bool Persistence::IsTutorialFinished() const { return Store_.GetInt(Keys::IsTutorialFinished, 0) == 1; }
void Persistence::SetIsTutorialFinished(bool v) { Store_.SetInt(Keys::IsTutorialFinished, v ? 1 : 0); }
int Persistence::HighScorePlace() const { return Store_.GetInt(Keys::HIGHSCORE_PLACE, 0); }
void Persistence::SetHighScorePlace(int v) { Store_.SetInt(Keys::HIGHSCORE_PLACE, v); }
engine::DateTime Persistence::LastAdFreeShowDate() const { return ReadDate(Keys::LastAdFreeShowDate); }
void Persistence::SetLastAdFreeShowDate(const engine::DateTime& v) { SaveTimeToPersist(Keys::LastAdFreeShowDate, v); }

// ---------------------------------------------------------------- new items

std::optional<std::vector<std::string>> Persistence::ReadUIDList(std::string_view key) const {
  // An empty optional means that nothing is stored or that it cannot be read; a stored empty list
  // comes back as a list with no entries. Callers that care about the difference must test the
  // optional first.
  const std::string stored = Store_.GetString(key);
  if (stored.empty()) return std::nullopt;
  std::string error;
  auto uids = engine::Json::FromJson<std::vector<std::string>>(stored, &error);
  if (!uids && !error.empty()) engine::Log::Warning("Unreadable item list under " + std::string(key) + ": " + error);
  return uids;
}

// Replaces the whole list under the key. To add one item, read the list, append to it and write it
// back.
void Persistence::WriteUIDList(std::string_view key, const std::vector<std::string>& uids) {
  Store_.SetString(key, engine::Json::ToJson(uids));
}

std::optional<std::vector<std::string>> Persistence::GetNewGuns() const { return ReadUIDList(Keys::NewGuns); }
void Persistence::SetNewGuns(const std::vector<std::string>& uids) { WriteUIDList(Keys::NewGuns, uids); }
std::optional<std::vector<std::string>> Persistence::GetNewHeroes() const { return ReadUIDList(Keys::NewHeroes); }
void Persistence::SetNewHeroes(const std::vector<std::string>& uids) { WriteUIDList(Keys::NewHeroes, uids); }
std::optional<std::vector<std::string>> Persistence::GetNewHats() const { return ReadUIDList(Keys::NewHats); }
void Persistence::SetNewHats(const std::vector<std::string>& uids) { WriteUIDList(Keys::NewHats, uids); }

// ---------------------------------------------------------------- gacha

int Persistence::SuperboxProgress() {
  // A box never started has no stored value and gives 0 without going through decryption. An
  // unreadable value also gives 0, after the error has been logged.
  if (Store_.GetString(Keys::SuperboxProgress).empty()) return 0;
  return ReadCipheredInt(Keys::SuperboxProgress).value_or(0);
}
void Persistence::SetSuperboxProgress(int v) { WriteCiphered(Keys::SuperboxProgress, std::to_string(v)); }

// The default DateTime stands for both an absent and an unreadable start.
engine::DateTime Persistence::SuperboxStartTime() {
  if (Store_.GetString(Keys::SuperboxStartTime).empty()) return engine::DateTime();
  return ReadCipheredDate(Keys::SuperboxStartTime).value_or(engine::DateTime());
}
void Persistence::SetSuperboxStartTime(const engine::DateTime& v) {
  WriteCiphered(Keys::SuperboxStartTime, v.FormatGeneral());
}

std::optional<std::deque<Reward>> Persistence::GachaHistory() const {
  const std::string stored = Store_.GetString(Keys::GachaHistory);
  if (stored.empty()) return std::nullopt;
  std::string error;
  // Stored as a JSON array and read through a vector; the copy into the deque keeps the order.
  const auto items = engine::Json::FromJson<std::vector<Reward>>(stored, &error);
  if (!items) {  // also the JSON null, which leaves no error
    if (!error.empty()) engine::Log::Warning("Unreadable gacha history: " + error);
    return std::nullopt;
  }
  return std::deque<Reward>(items->begin(), items->end());
}

// An absent history leaves the stored one untouched, unlike SetSeasonLevels, where an absent list
// deletes the key.
void Persistence::SetGachaHistory(const std::deque<Reward>* history) {
  if (!history) return;
  const std::vector<Reward> items(history->begin(), history->end());
  Store_.SetString(Keys::GachaHistory, engine::Json::ToJson(items));
}

bool Persistence::IsInstragramClicked() {
  if (Store_.GetString(Keys::Instagram).empty()) return false;
  auto plain = ReadCiphered(Keys::Instagram);
  if (!plain) return false;
  std::string lower;
  // Folds ASCII letters to lower case, so "True", as the setter writes it, and "TRUE" both match.
  // Any other word is logged and reads as false.
  for (char c : *plain) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "true") return true;
  if (lower != "false") engine::Log::Error("String '" + *plain + "' was not recognized as a valid Boolean.");
  return false;
}
void Persistence::SetIsInstragramClicked(bool v) { WriteCiphered(Keys::Instagram, v ? "True" : "False"); }

engine::DateTime Persistence::LastFreeDailySpin() const { return ReadDate(Keys::LastFreeDailySpin); }
void Persistence::SetLastFreeDailySpin(const engine::DateTime& v) { SaveTimeToPersist(Keys::LastFreeDailySpin, v); }

// ---------------------------------------------------------------- mission season

int Persistence::SeasonIndex() const { return Store_.GetInt(Keys::MSeasonIndex, 0); }
void Persistence::SetSeasonIndex(int v) { Store_.SetInt(Keys::MSeasonIndex, v); }
engine::DateTime Persistence::SeasonStartDate() const { return ReadDate(Keys::MSeasonStart); }
void Persistence::SetSeasonStartDate(const engine::DateTime& v) { SaveTimeToPersist(Keys::MSeasonStart, v); }

// Reads a ciphered list such as "3,5,8" into 3, 5, 8. One part that is no integer rejects the
// whole list, so a caller never gets some of the levels with the rest missing.
std::optional<std::vector<int>> Persistence::GetSeasonLevels(std::string_view PrefKey) {
  if (Store_.GetString(PrefKey).empty()) return std::nullopt;
  auto plain = ReadCiphered(PrefKey);
  if (!plain) return std::nullopt;
  std::vector<int> levels;
  std::string_view rest = *plain;
  while (true) {
    const auto comma = rest.find(',');
    // Without a further comma the count is npos, and substr then takes all that is left, which is
    // the last number.
    const std::string_view part = rest.substr(0, comma);
    int v = 0;
    if (!ParseInt(part, v)) {
      engine::Log::Error("Input string was not in a correct format: " + std::string(part));
      return std::nullopt;
    }
    levels.push_back(v);
    // Must come before the prefix is removed: npos + 1 wraps to 0, nothing would be cut off, and
    // the last number would be read again without end.
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return levels;
}

void Persistence::SetSeasonLevels(std::string_view key, const std::vector<int>* levels) {
  // An absent list removes the key, so GetSeasonLevels then returns an empty optional.
  if (!levels) {
    Store_.DeleteKey(key);
    return;
  }
  std::string text;
  for (std::size_t i = 0; i < levels->size(); ++i) {
    if (i) text += ',';
    text += std::to_string((*levels)[i]);
  }
  WriteCiphered(key, text);
}

// -1 stands for no rating checked yet, or one that cannot be read, and so differs from a stored
// rating of 0.
int Persistence::SeasonLastCheckedRating() {
  if (Store_.GetString(Keys::SeasonLastCheckedRating).empty()) return -1;
  return ReadCipheredInt(Keys::SeasonLastCheckedRating).value_or(-1);
}
void Persistence::SetSeasonLastCheckedRating(int v) { WriteCiphered(Keys::SeasonLastCheckedRating, std::to_string(v)); }

// ---------------------------------------------------------------- VIP

engine::DateTime Persistence::VipEndDate() {
  // With no stored date the result is the default DateTime, and nothing is deleted.
  if (Store_.GetString(Keys::VipEndDate).empty()) return engine::DateTime();
  if (auto t = ReadCipheredDate(Keys::VipEndDate)) return *t;
  // An unreadable end date must not grant or keep VIP: drop it.
  Store_.DeleteKey(Keys::VipEndDate);
  return engine::DateTime();
}
// Uses the general format because ReadCipheredDate parses that one; a date in another format could
// be taken as unreadable and dropped on the next read.
void Persistence::SetVipEndDate(const engine::DateTime& v) { WriteCiphered(Keys::VipEndDate, v.FormatGeneral()); }

}  // namespace game
