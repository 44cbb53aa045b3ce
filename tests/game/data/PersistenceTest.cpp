/*
 * Checks the saved state of a player end to end: values are written through Persistence, the store
 * is closed and reopened on the same folder, and the values are read back from disk. Some go in as
 * plain ints or date text, some as JSON, and the sensitive ones ciphered with a key built from an
 * identifier kept in the same store. Tests also put raw text under the keys to see how unreadable
 * data is handled. The clock is a field of the fixture, so tests move time by assigning it.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/data/GeneralConfig.h"
#include "game/data/Persistence.h"
#include "game/data/User.h"
#include "game/framework/XOREncryption.h"

using namespace game;
namespace Keys = game::Constants::UserPrefKeys;
using engine::LogLevel;

namespace {

// Seconds default to 0, which suits the date form without seconds: such a time comes back equal.
engine::DateTime D(int y, int mo, int d, int h, int mi, int s = 0) { return engine::DateTime::Make(y, mo, d, h, mi, s); }

// A real store in a temporary folder, a hand-set clock and the Persistence over them.
class PersistenceTest : public ::testing::Test {
 protected:
  PersistenceTest() {
    // mkdtemp replaces the X's in place, so it needs a string that can be written to. The finished
    // path is then copied to Dir.
    std::string pattern = (std::filesystem::temp_directory_path() / "persist-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data())) Dir = made;
    Open();
  }
  ~PersistenceTest() override {
    // The store has to be closed before its folder is removed. The overload of remove_all with an
    // error code is used because it does not throw for file system errors, and a destructor must
    // not let an exception out.
    Close();
    engine::World::Get().Reset();
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }
  // Closes and reopens the store: values must come from disk.
  void Open() {
    // The old store must be gone before a second one opens on the same folder. On the first call
    // there is nothing to close.
    Close();
    engine::FKeyValueStoreDef def;
    def.DataDir = Dir;
    Store = std::make_unique<engine::KeyValueStore>(def);
    // The ASSERT macros need a function returning void, which is why this is done here and not in
    // the constructor. A failure leaves Open only; the test itself goes on.
    ASSERT_TRUE(Store->IsPersistent());
    Root = engine::GameObject::Create("Game");
    // The lambda reads the Clock field at every call, so a test that assigns Clock changes the
    // time Persistence sees from then on.
    P = Root->AddComponent<Persistence>(*Store, [this] { return Clock; });
    ASSERT_NE(P, nullptr);
  }
  void Close() {
    // The component was given a reference to the store, so it is destroyed first. Clearing the
    // pointers afterwards makes a second Close harmless.
    if (Root) engine::DestroyImmediate(Root);
    Root = nullptr;
    P = nullptr;
    Store.reset();
  }
  // Shows what a ciphered key really holds. Text that does not decipher comes back as a marker, so
  // a value stored in clear fails the comparison instead of passing.
  std::string Plain(std::string_view key) {
    return XOREncryption::Decrypt(Store->GetString(key), P->CryptoKey()).value_or("<not ciphered>");
  }

  std::string Dir;
  engine::DateTime Clock = D(2026, 12, 26, 7, 19, 45);
  std::unique_ptr<engine::KeyValueStore> Store;
  // Belongs to the engine and is released with DestroyImmediate; P points to a component on it and
  // becomes invalid with it.
  engine::GameObject* Root = nullptr;
  Persistence* P = nullptr;
};

}  // namespace

TEST_F(PersistenceTest, EmptyStoreReadsDefaults) {
  engine::LogCapture log;
  const engine::DateTime zero;
  EXPECT_EQ(P->SavedUser(), nullptr);
  EXPECT_FALSE(P->UnconsumedAchievementRewardList().has_value());
  EXPECT_EQ(P->PrevConfigVersion(), 0);
  EXPECT_EQ(P->NumFights(), 0);
  EXPECT_TRUE(P->IsVersionNeedToBeRated());
  EXPECT_EQ(P->GetRateGameTime(), zero);
  EXPECT_EQ(P->GetLastActiveTime(), zero);
  EXPECT_TRUE(P->IsFirstTimePlaying());
  // 11 is the hour reported while no visits have been recorded.
  EXPECT_EQ(P->GetMostVisitedTime(), 11);
  EXPECT_FALSE(P->IsShowSalesPopup());
  EXPECT_EQ(P->SalePanelTimeShown(), zero);
  EXPECT_EQ(P->LastDailyBonusShowDate(), zero);
  EXPECT_EQ(P->LocationBestReached(), 0);
  EXPECT_EQ(P->Lang(), Constants::Lang::en);
  EXPECT_FALSE(P->IsHasSavedLang());
  // -1 stands for a choice not made yet, so callers can tell it from a stored value. The last
  // checked rating further down does the same.
  EXPECT_EQ(P->bAutoFireOn(), -1);
  EXPECT_FALSE(P->GetNewGuns().has_value());
  EXPECT_FALSE(P->GetNewHeroes().has_value());
  EXPECT_FALSE(P->GetNewHats().has_value());
  EXPECT_EQ(P->SuperboxProgress(), 0);
  EXPECT_EQ(P->SuperboxStartTime(), zero);
  EXPECT_FALSE(P->GachaHistory().has_value());
  EXPECT_FALSE(P->IsInstragramClicked());
  EXPECT_EQ(P->SeasonIndex(), 0);
  EXPECT_EQ(P->SeasonStartDate(), zero);
  EXPECT_FALSE(P->SeasonClaimedLevelsFree().has_value());
  EXPECT_EQ(P->SeasonLastCheckedRating(), -1);
  EXPECT_EQ(P->VipEndDate(), zero);
  EXPECT_EQ(P->Vibration(), 0);
  EXPECT_FALSE(P->IsTutorialFinished());
  EXPECT_EQ(P->HighScorePlace(), 0);
  EXPECT_FALSE(P->HaveFreeSpin());
  // A key that is absent is the normal state of a new player, so none of these reads may log
  // anything.
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(PersistenceTest, IntsAndFlagsRoundTripUnderTheirKeys) {
  struct Case {
    std::string_view key;
    std::function<void()> set;
    std::function<int()> get;
    int stored;  // the int the store holds afterwards
  };
  // The lambdas reach P through the fixture when they are called, not when they are created. That
  // matters because Open replaces the component between the set and get calls.
  const Case cases[] = {
      {Keys::PrevConfigVersion, [&] { P->SetPrevConfigVersion(20); }, [&] { return P->PrevConfigVersion(); }, 20},
      {Keys::NumFights, [&] { P->SetNumFights(9); }, [&] { return P->NumFights(); }, 9},
      {Keys::IsShowSalesPopup, [&] { P->SetIsShowSalesPopup(true); }, [&] { return int(P->IsShowSalesPopup()); }, 1},
      {Keys::LocationBestReached, [&] { P->SetLocationBestReached(14); }, [&] { return P->LocationBestReached(); }, 14},
      {Keys::Lang, [&] { P->SetLang(Constants::Lang::pt_br); }, [&] { return int(P->Lang()); }, 8},
      {Keys::AutoFireKey, [&] { P->SetbAutoFireOn(1); }, [&] { return P->bAutoFireOn(); }, 1},
      {Keys::MSeasonIndex, [&] { P->SetSeasonIndex(3); }, [&] { return P->SeasonIndex(); }, 3},
      {Keys::VibrOnOff, [&] { P->SetVibration(2); }, [&] { return P->Vibration(); }, 2},
      {Keys::IsTutorialFinished, [&] { P->SetIsTutorialFinished(true); }, [&] { return int(P->IsTutorialFinished()); }, 1},
      {Keys::HIGHSCORE_PLACE, [&] { P->SetHighScorePlace(77); }, [&] { return P->HighScorePlace(); }, 77},
  };
  // All values are written before any is read, so two properties sharing a key would overwrite
  // each other and show up here.
  for (const auto& c : cases) c.set();
  Open();
  for (const auto& c : cases) {
    EXPECT_EQ(c.get(), c.stored) << c.key;
    // The fallback is a number that no row stores, so a missing key cannot pass for a match.
    EXPECT_EQ(Store->GetInt(c.key, -12345), c.stored) << c.key;
  }
  EXPECT_TRUE(P->IsHasSavedLang());
  P->SetIsShowSalesPopup(false);
  // False is written as 0 and the key stays; a deleted key would read -1 here.
  EXPECT_EQ(Store->GetInt(Keys::IsShowSalesPopup, -1), 0);
}

TEST_F(PersistenceTest, DateTextForm) {
  P->SetSalePanelTimeShown(D(2026, 3, 4, 17, 5, 59));
  // Month comes first and hours run to 24. The minute is cut, not rounded: 59 seconds do not turn
  // 17:05 into 17:06.
  EXPECT_EQ(Store->GetString(Keys::SalePanelTimeShown), "03/04/2026 17:05");  // seconds dropped
  EXPECT_EQ(P->SalePanelTimeShown(), D(2026, 3, 4, 17, 5));
  // Takes no time of its own; the date comes from the fixture's clock.
  P->SetRateGameTime();
  EXPECT_EQ(Store->GetString(Keys::RateGameTime), "12/26/2026 07:19");
  struct Case {
    std::string_view key;
    std::function<void(const engine::DateTime&)> set;
    std::function<engine::DateTime()> get;
  };
  const Case cases[] = {
      {Keys::LastDailyBonusShowDate, [&](auto& t) { P->SetLastDailyBonusShowDate(t); }, [&] { return P->LastDailyBonusShowDate(); }},
      {Keys::LastFreeDailySpin, [&](auto& t) { P->SetLastFreeDailySpin(t); }, [&] { return P->LastFreeDailySpin(); }},
      {Keys::MSeasonStart, [&](auto& t) { P->SetSeasonStartDate(t); }, [&] { return P->SeasonStartDate(); }},
      {Keys::LastAdFreeShowDate, [&](auto& t) { P->SetLastAdFreeShowDate(t); }, [&] { return P->LastAdFreeShowDate(); }},
  };
  // A date far from the clock, so a setter that stored the current time instead of its argument
  // would be caught.
  for (const auto& c : cases) c.set(D(1999, 12, 31, 23, 59));
  Open();
  for (const auto& c : cases) {
    EXPECT_EQ(c.get(), D(1999, 12, 31, 23, 59)) << c.key;
    EXPECT_EQ(Store->GetString(c.key), "12/31/1999 23:59") << c.key;
  }
}

TEST_F(PersistenceTest, BadDateTextIsZeroWithWarning) {
  // Wrong field order, a month 13, a day February does not have, an hour of one digit, plain
  // words, and seconds at the end. The pattern must match completely, so the general form with
  // seconds is refused here too.
  const char* bad[] = {"2026-12-26 07:19", "13/01/2026 10:00", "02/30/2026 10:00", "12/26/2026 7:19", "garbage",
                       "12/26/2026 07:19:00"};
  for (const char* text : bad) {
    // A new capture for each text, so a warning from an earlier round cannot satisfy this one.
    engine::LogCapture log;
    EXPECT_EQ(Persistence::GetTimeFromPersist(text), engine::DateTime()) << text;
    EXPECT_TRUE(log.Has(LogLevel::Warning, std::string("Error parsing Time for ") + text + "!")) << text;
  }
  engine::LogCapture log;
  // Empty text means no date was stored, so it gives zero without the warning.
  EXPECT_EQ(Persistence::GetTimeFromPersist(""), engine::DateTime());
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(PersistenceTest, CipheredValuesRoundTrip) {
  P->SetSuperboxProgress(-42);
  P->SetSeasonLastCheckedRating(1300);
  P->SetIsInstragramClicked(true);
  P->SetSuperboxStartTime(D(2026, 1, 2, 3, 4, 5));
  P->SetVipEndDate(D(2027, 1, 2, 13, 14, 15));
  const std::vector<int> levels{3, 7, 12};
  P->SetSeasonNotClaimedLevelsPremium(&levels);
  // The reads below also need the cipher key to be the same after reopening, since it is what
  // deciphers the values written before.
  Open();
  EXPECT_EQ(P->SuperboxProgress(), -42);
  EXPECT_EQ(P->SeasonLastCheckedRating(), 1300);
  EXPECT_TRUE(P->IsInstragramClicked());
  EXPECT_EQ(P->SuperboxStartTime(), D(2026, 1, 2, 3, 4, 5));  // the general form keeps seconds
  EXPECT_EQ(P->VipEndDate(), D(2027, 1, 2, 13, 14, 15));
  EXPECT_EQ(P->SeasonNotClaimedLevelsPremium(), levels);

  // Stored ciphered, never in clear.
  struct Case {
    std::string_view key;
    std::string plain;
  };
  // The text under the cipher is pinned as well: flags are the words True and False, lists are
  // joined with commas, and dates carry seconds.
  const Case cases[] = {
      {Keys::SuperboxProgress, "-42"},
      {Keys::SeasonLastCheckedRating, "1300"},
      {Keys::Instagram, "True"},
      {Keys::SuperboxStartTime, "01/02/2026 03:04:05"},
      {Keys::VipEndDate, "01/02/2027 13:14:15"},
      {Keys::SeasonNotClaimedLevelsPremium, "3,7,12"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(Store->GetString(c.key), c.plain) << c.key;
    EXPECT_EQ(Plain(c.key), c.plain) << c.key;
  }
  P->SetIsInstragramClicked(false);
  EXPECT_EQ(Plain(Keys::Instagram), "False");
  EXPECT_FALSE(P->IsInstragramClicked());
}

TEST_F(PersistenceTest, SeasonListNullDeletesKey) {
  const std::vector<int> levels{3, 7, 12};
  P->SetSeasonClaimedLevelsFree(&levels);
  EXPECT_TRUE(Store->HasKey(Keys::SeasonClaimedLevelsFree));
  // Passing null removes the key, and reading then gives no list at all instead of an empty one.
  P->SetSeasonClaimedLevelsFree(nullptr);
  EXPECT_FALSE(Store->HasKey(Keys::SeasonClaimedLevelsFree));
  EXPECT_FALSE(P->SeasonClaimedLevelsFree().has_value());
  // The four lists live under their own keys.
  P->SetSeasonNotClaimedLevelsFree(&levels);
  // Spelled out here instead of taken from Keys, so that renaming a constant's value, which would
  // orphan data already saved, makes the test fail.
  EXPECT_TRUE(Store->HasKey("MSeasonNotClaimedLevels"));
  P->SetSeasonClaimedLevelsPremium(&levels);
  EXPECT_TRUE(Store->HasKey("SeasonClaimedLevelsPremium"));
}

TEST_F(PersistenceTest, CryptoKeyIsPerDevice) {
  // The first call creates the identifier and stores it under UserEKey. The key is that identifier
  // of 36 characters followed by 11 more, 47 in all.
  const std::string key = P->CryptoKey();
  const std::string id = Store->GetString(Keys::UserEKey);
  ASSERT_EQ(id.size(), 36u);
  EXPECT_EQ(id[8], '-');
  EXPECT_EQ(key.size(), 47u);
  EXPECT_EQ(key.substr(0, 36), id);
  EXPECT_EQ(P->CryptoKey(), key);
  P->SetSuperboxProgress(5);
  Open();
  // The identifier was read back from disk; a new one here would make the progress stored above
  // unreadable.
  EXPECT_EQ(P->CryptoKey(), key);
  EXPECT_EQ(P->SuperboxProgress(), 5);

  // A cleared identifier: a new one is made and an old profile no longer reads.
  // (A one-digit number can decipher into another digit under a new key, so
  // the profile is what shows it.)
  User u;
  u.Name = "Warrior";
  P->SetSavedUser(&u);
  // With the identifier gone the next CryptoKey call makes another, and whatever was ciphered
  // under the old key is lost to the reader.
  Store->DeleteKey(Keys::UserEKey);
  engine::LogCapture log;
  EXPECT_NE(P->CryptoKey(), key);
  EXPECT_EQ(P->SavedUser(), nullptr);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

TEST_F(PersistenceTest, UnreadableValuesFallBackToDefaults) {
  struct Case {
    std::string_view key;
    std::string stored;  // raw text in the store
    std::function<bool()> readsDefault;
    bool bKept;  // the stored text survives the read
  };
  // The two texts fail at different stages. The first cannot be decoded at all, since % is not a
  // base64 character; the second deciphers properly into a word that is no number, date, list or
  // JSON.
  const std::string notCiphered = "%%%not base64%%%";
  const std::string cipheredWord = XOREncryption::Encrypt("seven", P->CryptoKey());
  // Each read must fall back to the same default as an absent key. Only VipEndDate deletes the
  // text it could not read; for the others the stored text stays in place.
  const Case cases[] = {
      {Keys::User, notCiphered, [&] { return P->SavedUser() == nullptr; }, true},
      {Keys::User, cipheredWord, [&] { return P->SavedUser() == nullptr; }, true},
      {Keys::UnconsumedAchReward, cipheredWord, [&] { return !P->UnconsumedAchievementRewardList(); }, true},
      {Keys::SuperboxProgress, cipheredWord, [&] { return P->SuperboxProgress() == 0; }, true},
      {Keys::SuperboxProgress, notCiphered, [&] { return P->SuperboxProgress() == 0; }, true},
      {Keys::SuperboxStartTime, cipheredWord, [&] { return P->SuperboxStartTime() == engine::DateTime(); }, true},
      {Keys::Instagram, cipheredWord, [&] { return !P->IsInstragramClicked(); }, true},
      {Keys::SeasonNotClaimedLevelsFree, cipheredWord, [&] { return !P->SeasonNotClaimedLevelsFree(); }, true},
      {Keys::SeasonLastCheckedRating, notCiphered, [&] { return P->SeasonLastCheckedRating() == -1; }, true},
      {Keys::VipEndDate, cipheredWord, [&] { return P->VipEndDate() == engine::DateTime(); }, false},
      {Keys::VipEndDate, notCiphered, [&] { return P->VipEndDate() == engine::DateTime(); }, false},
  };
  for (const auto& c : cases) {
    Store->SetString(c.key, c.stored);
    engine::LogCapture log;
    EXPECT_TRUE(c.readsDefault()) << c.key << " = " << c.stored;
    // Exactly one error per read, so a failure is neither silent nor reported again by a later
    // stage.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1) << c.key << " = " << c.stored;
    EXPECT_EQ(Store->HasKey(c.key), c.bKept) << c.key;
    // The same key appears in several rows, so each row leaves it empty for the next.
    Store->DeleteKey(c.key);
  }
}

TEST_F(PersistenceTest, UnreadableProfileIsKeptAsideBeforeANewUserReplacesIt) {
  // Deciphers without trouble, but the JSON inside is broken off, so it is the parser that refuses
  // it.
  const std::string first = XOREncryption::Encrypt("{\"UID\": broken", P->CryptoKey());
  Store->SetString(Keys::User, first);
  {
    engine::LogCapture log;
    EXPECT_EQ(P->SavedUser(), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Unreadable user profile kept under USER_PROFILE_UNREADABLE"));
  }
  // The copy is the raw ciphered text, byte for byte, and not something deciphered or repaired.
  EXPECT_EQ(Store->GetString(Keys::UserUnreadable), first);

  // A later unreadable profile does not replace the first copy kept aside.
  Store->SetString(Keys::User, "%%%not base64%%%");
  engine::LogCapture log;
  EXPECT_EQ(P->SavedUser(), nullptr);
  // The first copy is the one worth keeping: the second text is just the latest damage and must
  // not push it out.
  EXPECT_EQ(Store->GetString(Keys::UserUnreadable), first);

  // A profile that is the text null is no user, and nothing is kept aside.
  Store->DeleteKey(Keys::UserUnreadable);
  Store->SetString(Keys::User, XOREncryption::Encrypt("null", P->CryptoKey()));
  EXPECT_EQ(P->SavedUser(), nullptr);
  EXPECT_FALSE(Store->HasKey(Keys::UserUnreadable));
}

TEST_F(PersistenceTest, StoredNumberThatIsNoLanguageReadsAsTheDefault) {
  // NUM is one past the last language, so it is the smallest number above the valid range; -1 is
  // the nearest below.
  for (int stored : {-1, static_cast<int>(Constants::Lang::NUM), 99}) {
    Store->SetInt(Keys::Lang, stored);
    engine::LogCapture log;
    EXPECT_EQ(P->Lang(), Constants::Lang::en) << stored;
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1) << stored;
  }
  Store->SetInt(Keys::Lang, static_cast<int>(Constants::Lang::ko));
  EXPECT_EQ(P->Lang(), Constants::Lang::ko);
}

TEST_F(PersistenceTest, MalformedJsonUnderOwnKeysReadsAsAbsent) {
  for (auto key : {Keys::NewGuns, Keys::NewHeroes, Keys::NewHats, Keys::GachaHistory, Keys::VisitedTime})
    Store->SetString(key, "{not json");
  engine::LogCapture log;
  EXPECT_FALSE(P->GetNewGuns().has_value());
  EXPECT_FALSE(P->GetNewHeroes().has_value());
  EXPECT_FALSE(P->GetNewHats().has_value());
  EXPECT_FALSE(P->GachaHistory().has_value());
  EXPECT_EQ(P->GetMostVisitedTime(), 11);
  // One warning for each of the five reads above.
  EXPECT_EQ(log.CountLevel(LogLevel::Warning), 5);
  // A visit over a broken record starts a new one.
  P->AddVisitedTime(D(2026, 12, 26, 5, 0));
  EXPECT_EQ(P->GetMostVisitedTime(), 5);
  // A record shorter than a day still takes a late hour (it is padded, not overrun).
  Store->SetString(Keys::VisitedTime, R"({"visitedTimes":[9]})");
  // An hour on, the next visit is past the half hour within which a repeat is not counted.
  Clock = Clock.AddHours(1);
  P->AddVisitedTime(D(2026, 12, 26, 23, 0));
  const auto j = nlohmann::json::parse(Store->GetString(Keys::VisitedTime));
  // The record is filled up with zeros to 24 hours: hour 0 keeps its 9 and hour 23 gets its first
  // visit.
  ASSERT_EQ(j["visitedTimes"].size(), 24u);
  EXPECT_EQ(j["visitedTimes"][0], 9);
  EXPECT_EQ(j["visitedTimes"][23], 1);
}

TEST_F(PersistenceTest, JsonValuesRoundTrip) {
  P->SetNewGuns({"G1", "G2"});
  EXPECT_EQ(nlohmann::json::parse(Store->GetString(Keys::NewGuns)), (nlohmann::json{"G1", "G2"}));
  // An empty list is written like any other and must read back as present but empty, which differs
  // from never having been set.
  P->SetNewHeroes({});
  P->SetNewHats({"Hat01"});
  std::deque<Reward> history;
  Reward r1(Resource(ResType::SOFT, 10, -1));
  Reward r2;
  r2.Heroes = {"H9"};
  history.push_back(r1);
  history.push_back(r2);
  P->SetGachaHistory(&history);
  // Unlike the season lists, null does not delete anything here; the history set just before is
  // still expected after the reopening.
  P->SetGachaHistory(nullptr);  // ignored
  Open();
  EXPECT_EQ(P->GetNewGuns(), (std::vector<std::string>{"G1", "G2"}));
  EXPECT_EQ(P->GetNewHeroes(), std::vector<std::string>{});
  EXPECT_EQ(P->GetNewHats(), std::vector<std::string>{"Hat01"});
  const auto back = P->GachaHistory();
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, history);  // oldest first
  EXPECT_TRUE(nlohmann::json::parse(Store->GetString(Keys::GachaHistory)).is_array());
  // Both the JSON text null and, below, an empty string count as nothing stored.
  Store->SetString(Keys::GachaHistory, "null");
  EXPECT_FALSE(P->GachaHistory().has_value());
  Store->SetString(Keys::NewGuns, "");
  EXPECT_FALSE(P->GetNewGuns().has_value());
}

TEST_F(PersistenceTest, SavedUserRoundTrip) {
  // A null user is ignored, so the key is not even created.
  P->SetSavedUser(nullptr);
  EXPECT_FALSE(Store->HasKey(Keys::User));
  User u;
  u.UID = 77;
  u.Name = "Warrior#77";
  u.SetLevel(3);
  u.Inventory = std::make_shared<UserInventory>();
  u.Inventory->AddHero("H1", 1);
  u.Stats->SetKills(11);
  P->SetSavedUser(&u);
  // Looks for the name in the raw text, as a profile stored in clear would contain it.
  EXPECT_EQ(Store->GetString(Keys::User).find("Warrior"), std::string::npos);  // ciphered
  Open();
  const auto back = P->SavedUser();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->UID, 77);
  EXPECT_EQ(back->Name, "Warrior#77");
  EXPECT_EQ(back->Level(), 3);
  EXPECT_EQ(back->Stats->Kills(), 11);
  // The nested parts, stats and inventory, have to survive along with the plain fields of the
  // user.
  EXPECT_TRUE(back->Inventory->HasHero("H1"));

  UnconsumedAchievementRewardList list;
  UnconsumedAchievementReward rec;
  rec.AchievementUID = "ACH";
  rec.Level = 2;
  rec.Reward = Resource(ResType::HARD, 5, -1);
  list.collection.push_back(rec);
  P->SetUnconsumedAchievementRewardList(&list);
  // Parsing the deciphered text pins the JSON field names, which data already saved depends on.
  const auto j = nlohmann::json::parse(Plain(Keys::UnconsumedAchReward));
  EXPECT_EQ(j["collection"][0]["AchievementUID"], "ACH");
  const auto listBack = P->UnconsumedAchievementRewardList();
  ASSERT_TRUE(listBack.has_value());
  ASSERT_EQ(listBack->collection.size(), 1u);
  EXPECT_EQ(listBack->collection[0].Reward, Resource(ResType::HARD, 5, -1));

  Store->SetString(Keys::User, "   ");  // blank reads as no user, without an error
  engine::LogCapture log;
  EXPECT_EQ(P->SavedUser(), nullptr);
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(PersistenceTest, FightCounterResetsOnNewDataVersion) {
  struct Case {
    bool bHasPrev;
    int prev;
    int fights;
    int wantFights;
  };
  // Init compares for equality with data version 21, not for less: an earlier 20 and a later 22
  // both reset the fights from 8 to 0. Whatever came before, the stored version is 21 afterwards.
  const Case cases[] = {
      {false, 0, 0, 0},   // first start
      {true, 20, 8, 0},   // an older data version
      {true, 22, 8, 0},   // any other version
      {true, 21, 8, 8},   // the same version keeps the count
  };
  for (const auto& c : cases) {
    // Starts each row from an empty store, so that the first row really has no previous version.
    Store->DeleteAll();
    if (c.bHasPrev) P->SetPrevConfigVersion(c.prev);
    P->SetNumFights(c.fights);
    P->Init();
    EXPECT_EQ(P->PrevConfigVersion(), 21) << c.prev;
    EXPECT_EQ(P->NumFights(), c.wantFights) << c.prev;
  }
}

TEST_F(PersistenceTest, RatedVersionRule) {
  GeneralConfig general;
  struct Case {
    const char* what;
    bool bHasSource;
    const GeneralConfig* config;
    int configVersion;
    bool bRated;
    bool want;
  };
  // Without a config the answer depends only on whether this version was rated. With one, the
  // prompt must also be switched on through RateUsShowConfigVersion: 20 leaves it off and 21 turns
  // it on.
  const Case cases[] = {
      {"no root or hub, not rated", false, nullptr, 0, false, true},
      {"no root or hub, rated", false, nullptr, 0, true, false},
      {"hub without general config", true, nullptr, 0, false, true},
      {"prompt off for this build", true, &general, 20, false, false},
      {"prompt on, not rated", true, &general, 21, false, true},
      {"prompt on, rated", true, &general, 21, true, false},
  };
  for (const auto& c : cases) {
    Store->DeleteAll();
    // The rows hold a pointer to this one config, so the version of the current row is written
    // into it before the source is asked.
    general.RateUsShowConfigVersion = c.configVersion;
    if (c.bHasSource)
      P->SetGeneralConfigSource([cfg = c.config] { return cfg; });
    else
      P->SetGeneralConfigSource({});
    // Rating stores the current data version, which is what the check after the loop reads from
    // the last row.
    if (c.bRated) P->SetRateGame();
    EXPECT_EQ(P->IsVersionNeedToBeRated(), c.want) << c.what;
  }
  EXPECT_EQ(Store->GetInt(Keys::RatedConfigVersion), 21);
}

TEST_F(PersistenceTest, VisitsCountOncePerHalfHour) {
  // A player counts as new until the first visit is recorded; reading the flag does not change it.
  EXPECT_TRUE(P->IsFirstTimePlaying());
  P->AddVisitedTime(Clock);  // 07:19
  EXPECT_FALSE(P->IsFirstTimePlaying());
  EXPECT_EQ(Store->GetString(Keys::LastActiveTime), "12/26/2026 07:19");

  // LastActiveTime moves only with a counted visit. Ten minutes after 07:19 is too soon, while
  // 08:00, 41 minutes after it, counts and moves the time on.
  Clock = D(2026, 12, 26, 7, 29, 45);  // 10 minutes later: not counted, LastActiveTime stays
  P->AddVisitedTime(Clock);
  EXPECT_EQ(Store->GetString(Keys::LastActiveTime), "12/26/2026 07:19");
  Clock = D(2026, 12, 26, 8, 0, 45);  // 31 minutes after the first
  P->AddVisitedTime(Clock);
  EXPECT_EQ(Store->GetString(Keys::LastActiveTime), "12/26/2026 08:00");

  const auto j = nlohmann::json::parse(Store->GetString(Keys::VisitedTime));
  ASSERT_EQ(j["visitedTimes"].size(), 24u);
  // The skipped visit at 07:29 would have made this 2.
  EXPECT_EQ(j["visitedTimes"][7], 1);
  EXPECT_EQ(j["visitedTimes"][8], 1);
  EXPECT_EQ(P->GetMostVisitedTime(), 7);  // the earliest hour wins a tie
}

TEST_F(PersistenceTest, BusiestHour) {
  struct Case {
    std::string stored;
    int want;
  };
  std::vector<int> v(24, 0);
  v[1] = 5, v[2] = 5, v[3] = 2;
  // Ties go to the earlier hour, so 1 beats 2 when both hold 5. A record of zeros gives hour 0,
  // not the 11 used when there is no record. Arrays shorter than 24 are searched as they are: in
  // [1,2,3] the largest count is at hour 2.
  const Case cases[] = {
      {nlohmann::json{{"visitedTimes", v}}.dump(), 1},
      {nlohmann::json{{"visitedTimes", std::vector<int>(24, 0)}}.dump(), 0},
      {R"({"visitedTimes":[9]})", 0},
      {R"({"visitedTimes":[1,2,3]})", 2},
  };
  for (const auto& c : cases) {
    Store->SetString(Keys::VisitedTime, c.stored);
    EXPECT_EQ(P->GetMostVisitedTime(), c.want) << c.stored;
  }
}
