// Local notifications: the four invitations scheduled at every pause at
// times computed from an injected clock and time zone, cancelled at every
// resume; the texts of downloaded tables; the desktop's schedule and its
// notifier.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/LocalNotifications.h"
#include "game/services/GameNotificationsManager.h"
#include "tests/game/core/RootFixture.h"

namespace game::test {
namespace {

using engine::FLocalNotification;

// Every notice shown, in order.
class RecordingNotifier final : public engine::DesktopNotifier {
 public:
  std::vector<engine::FDesktopNotice> Shown;
  // Answers true, as a notifier that showed the notice would, and keeps a copy for the test to
  // read.
  bool Show(const engine::FDesktopNotice& n) override {
    Shown.push_back(n);
    return true;
  }
};

// Seconds since 1970 of a UTC date.
std::int64_t Utc(int y, int mo, int d, int h = 0, int mi = 0) {
  std::tm tm{};
  // A std::tm counts years from 1900 and months from 0, so 10 March 2027 is stored as 127, 2, 10.
  tm.tm_year = y - 1900, tm.tm_mon = mo - 1, tm.tm_mday = d, tm.tm_hour = h, tm.tm_min = mi;
  // timegm reads the fields as UTC; mktime would apply the time zone of the machine running the
  // tests.
  return static_cast<std::int64_t>(timegm(&tm));
}

// Runs the real manager of a test root over an injected clock and a desktop platform whose store
// is a string. Initialize makes the platform through the factory; after that a pause fills its
// schedule and a resume empties it, and the tests read the result through Platform.
class Notifications : public RootTest {
 protected:
  void SetUp() override {
    RootTest::SetUp();
    MakeRoot();
    Root->InitFirst();
    Manager = Root->NotificationsManager();
    ASSERT_NE(Manager, nullptr);
    // Both functions read the fixture's members at each call, so a test moves time by assigning
    // Now or Offset, even after Initialize. The offset here is the same for every moment asked
    // about.
    Manager->SetClock({[this] { return Now; }, [this](std::int64_t) { return Offset; }});
    Manager->SetPlatformFactory([this] {
      auto platform = std::make_unique<engine::DesktopLocalNotifications>(
          engine::FNotificationScheduleStore{[this] { return Saved; }, [this](const std::string& s) { Saved = s; }},
          Notifier);
      // Ownership passes to the caller of the factory; the raw pointer is kept only for
      // inspection. It stays null until the factory has run, which is how a test sees that nothing
      // was made yet.
      Platform = platform.get();
      return platform;
    });
  }
  // Visits counted at `hour` (as the store keeps them).
  void VisitsAt(int hour, int count) {
    std::vector<int> v(24, 0);
    v[static_cast<std::size_t>(hour)] = count;
    std::ostringstream json;
    json << "{\"visitedTimes\":[";
    for (std::size_t i = 0; i < v.size(); ++i) json << (i ? "," : "") << v[i];
    json << "]}";
    Store->SetString(Constants::UserPrefKeys::VisitedTime, json.str());
  }
  // Null when nothing with that id is waiting. The pointer leads into the platform's own list, so
  // read it before the next pause or resume changes that list; Initialize must have run first.
  const FLocalNotification* Pending(int id) const {
    for (const FLocalNotification& n : Platform->Pending())
      if (n.Id == id) return &n;
    return nullptr;
  }
  // Keeps the order of the schedule, so comparing with {1, 2, 3, 4} also shows that no id is there
  // twice.
  std::vector<int> PendingIds() const {
    std::vector<int> ids;
    for (const FLocalNotification& n : Platform->Pending()) ids.push_back(n.Id);
    return ids;
  }

  GameNotificationsManager* Manager = nullptr;
  engine::DesktopLocalNotifications* Platform = nullptr;
  std::shared_ptr<RecordingNotifier> Notifier = std::make_shared<RecordingNotifier>();
  // Stands in for the saved schedule: the platform writes its text here and reads it back from
  // here.
  std::string Saved;
  // The injected present, in UTC seconds since 1970.
  std::int64_t Now = 0;
  // Seconds that local time is ahead of UTC; 3 * 3600 means three hours.
  int Offset = 0;
};

TEST_F(Notifications, PauseAt20WithBusiestHour18SchedulesTheFour) {
  // Initialize itself counts a visit, here at 20:00; five visits at 18 keep that hour the busiest.
  VisitsAt(18, 5);
  Now = Utc(2027, 3, 10, 20, 0);
  Manager->Initialize();
  EXPECT_TRUE(Platform->Pending().empty());
  // Pausing, resuming and pausing again must leave one set of four, not eight.
  engine::AppLifecycle::ReportPause(true);
  engine::AppLifecycle::ReportPause(false);
  engine::AppLifecycle::ReportPause(true);

  ASSERT_EQ(PendingIds(), (std::vector<int>{1, 2, 3, 4}));
  // From a pause at 20:00 on 10 March, ids 1 and 2 come 3 and 7 days later at the busiest hour,
  // 18:00. Id 3 comes the next day at 11:11. Id 4 comes the next day at 18:00 and is the only one
  // that repeats, every 86400 s.
  EXPECT_EQ(Pending(1)->DeliveryTime, Utc(2027, 3, 13, 18));
  EXPECT_EQ(Pending(2)->DeliveryTime, Utc(2027, 3, 17, 18));
  EXPECT_EQ(Pending(3)->DeliveryTime, Utc(2027, 3, 11, 11, 11));
  EXPECT_EQ(Pending(4)->DeliveryTime, Utc(2027, 3, 11, 18));
  EXPECT_EQ(Pending(4)->RepeatSeconds, 24 * 3600);
  for (int id : {1, 2, 3}) EXPECT_EQ(Pending(id)->RepeatSeconds, 0) << id;
  // The look-up has no text for these keys and hands the key back, so the key itself is what
  // appears.
  EXPECT_EQ(Pending(1)->Title, "SID_NOTIFICATION_0_T");
  EXPECT_EQ(Pending(4)->Body, "SID_NOTIFICATION_MISSI_D");
  EXPECT_EQ(Pending(1)->ChannelId, "iotamrick");
  EXPECT_EQ(Pending(1)->SmallIcon, "ic_stat_mail");
  EXPECT_EQ(Pending(1)->LargeIcon, "big");
  EXPECT_EQ(Pending(1)->Color, (std::array<std::uint8_t, 4>{0, 179, 2, 255}));
  EXPECT_EQ(engine::DesktopLocalNotifications::FromText(Saved), Platform->Pending()) << "the schedule is stored";
  // The pause state is reported to the engine, outside the fixture, so the test ends with the
  // application resumed.
  engine::AppLifecycle::ReportPause(false);
}

TEST_F(Notifications, ThreeHoursAheadOfUtcAt22TheMissionsComeAt21TheNextDay) {
  VisitsAt(18, 5);
  // With an offset of zero, local and universal midnight coincide; three hours pull them apart and
  // show which one each notification counts from.
  Offset = 3 * 3600;
  Now = Utc(2027, 3, 10, 19, 0);  // 22:00 local
  Manager->Initialize();
  Manager->OnApplicationPause(true);
  ASSERT_NE(Pending(4), nullptr);
  // Universal midnight is 03:00 local; 18 hours later is 21:00 local.
  EXPECT_EQ(Pending(4)->DeliveryTime + Offset, Utc(2027, 3, 11, 21));
  // Adding Offset turns the UTC delivery time into local wall time, so the expected dates read as
  // the player's clock would show them.
  EXPECT_EQ(Pending(1)->DeliveryTime + Offset, Utc(2027, 3, 13, 18)) << "local midnight + 3 days + 18 h";
  EXPECT_EQ(Pending(3)->DeliveryTime + Offset, Utc(2027, 3, 11, 11, 11));
}

TEST_F(Notifications, ASummerTimeChangeBeforeDeliveryKeepsTheWallTime) {
  VisitsAt(18, 5);
  const std::int64_t change = Utc(2027, 3, 28, 1);  // +1 h before, +2 h after
  // This offset depends on the moment asked about, so a delivery time has to be converted with the
  // offset valid at delivery, not the one valid at the pause.
  Manager->SetClock({[this] { return Now; }, [change](std::int64_t utc) { return utc < change ? 3600 : 7200; }});
  Now = Utc(2027, 3, 26, 19, 0);  // 20:00 local
  Manager->Initialize();
  Manager->OnApplicationPause(true);
  // 29 March 18:00 local lies after the change, so 2 h are taken off and 16:00 UTC is left; the
  // offset at the pause, 1 h, would give 17:00. Id 3 falls on 27 March, before the change: 11:11
  // less 1 h is 10:11.
  EXPECT_EQ(Pending(1)->DeliveryTime, Utc(2027, 3, 29, 16)) << "18:00 local in summer time";
  EXPECT_EQ(Pending(3)->DeliveryTime, Utc(2027, 3, 27, 10, 11)) << "11:11 local, still winter time";
}

TEST_F(Notifications, ResumeCancelsAllAndTheNextPauseSchedulesFreshTimes) {
  Now = Utc(2027, 3, 10, 8, 0);
  Manager->Initialize();
  Manager->OnApplicationPause(true);
  const std::int64_t first = Pending(1)->DeliveryTime;
  Manager->OnApplicationPause(false);
  EXPECT_TRUE(Platform->Pending().empty());
  EXPECT_TRUE(Manager->inForeground);
  // Two whole days leave the time of day at 08:00, so the busiest hour does not move and the new
  // delivery must shift by exactly the same two days.
  Now += 2 * 24 * 3600;
  Manager->OnApplicationPause(true);
  ASSERT_EQ(PendingIds(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Pending(1)->DeliveryTime, first + 2 * 24 * 3600);
  EXPECT_FALSE(Manager->inForeground);
}

TEST_F(Notifications, WithoutVisitsTheHourIs11AndTheStreakAtLeast2) {
  // The foreground step counts a visit at 03:00: the store's rule then
  // makes that the busiest hour; so read H before any visit.
  Store->SetInt(Persistence::DailyStreakKey, 1);
  EXPECT_EQ(Persist->GetMostVisitedTime(), 11);
  Now = Utc(2027, 3, 10, 3, 0);
  Manager->Initialize();
  // Takes away the visit that Initialize counted at 03:00; with it, id 1 would be delivered at 3
  // and not at the default hour of 11.
  Store->DeleteKey(Constants::UserPrefKeys::VisitedTime);
  Manager->OnApplicationPause(true);
  EXPECT_EQ(Pending(1)->DeliveryTime, Utc(2027, 3, 13, 11));
  EXPECT_EQ(Pending(3)->Title, GameNotificationsManager::FormatTitle("SID_NOTIFICATION_DAILY_T", 2, 3));
}

TEST_F(Notifications, InitializeCountsAVisitAndRefusesASecondCall) {
  Now = Utc(2027, 3, 10, 14, 0);
  EXPECT_TRUE(Persist->IsFirstTimePlaying());
  engine::LogCapture log;
  // A pause before Initialize passes silently, while the direct call to schedule logs an error
  // naming the method. Neither runs the platform factory, so Platform is still null.
  Manager->OnApplicationPause(true);  // before Initialize: nothing
  Manager->ScheduleAllNotifications();
  EXPECT_TRUE(log.Has(engine::LogLevel::Error,
                      std::string(GameNotificationsManager::kNotInitialized) + " (ScheduleAllNotifications)"));
  EXPECT_EQ(Platform, nullptr);
  Manager->Initialize();
  EXPECT_FALSE(Persist->IsFirstTimePlaying());
  EXPECT_EQ(Persist->GetMostVisitedTime(), 14);
  // A second run of the factory would put a new address into Platform, so the unchanged pointer
  // shows that the second Initialize stopped before it.
  engine::DesktopLocalNotifications* first = Platform;
  Manager->Initialize();
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, GameNotificationsManager::kAlreadyInitialized));
  EXPECT_EQ(Platform, first) << "nothing else happens";
}

TEST_F(Notifications, TheChannelDoesNotBypassDoNotDisturb) {
  Manager->Initialize();
  ASSERT_EQ(Platform->Channels().size(), 1u);
  const engine::FNotificationChannel& c = Platform->Channels()[0];
  EXPECT_EQ(c.Id, "iotamrick");
  // High importance does not by itself pass Do Not Disturb; that is a separate flag, and the
  // channel leaves it off.
  EXPECT_EQ(c.Importance, engine::ENotificationImportance::High);
  EXPECT_FALSE(c.bCanBypassDnd);
  EXPECT_FALSE(c.bCanShowBadge);
}

// ---- texts of downloaded tables ------------------------------------------------------

TEST(NotificationTexts, TitlesAreFilledLiterally) {
  struct FCase {
    const char* In;
    const char* Out;
  };
  // The arguments are 2 for {0} and 3 for {1}, so "{1}{0}{1}" gives "323". Other numbers and
  // unclosed braces stay as they are, and doubled braces are no escape: in "{{0}}" only the inner
  // part is replaced, giving "{2}".
  const FCase cases[] = {
      {"DAY {0} OF {1}!", "DAY 2 OF 3!"},
      {"{1}{0}{1}", "323"},
      {"NO PLACEHOLDER", "NO PLACEHOLDER"},
      {"{2} {X} {} {0", "{2} {X} {} {0"},        // not ours: kept
      {"{{0}} }{ {0:D2}", "{2} }{ {0:D2}"},      // stray braces never throw
      {"{", "{"},
      {"", ""},
  };
  for (const FCase& c : cases) EXPECT_EQ(GameNotificationsManager::FormatTitle(c.In, 2, 3), c.Out) << c.In;
}

TEST(NotificationTexts, BodyEscapesBecomeTheirCharacters) {
  struct FCase {
    const char* In;
    const char* Out;
  };
  // The raw strings hold a real backslash followed by a letter. Both \n and \N become a line
  // break; an unknown escape and a backslash at the very end keep their backslash.
  const FCase cases[] = {
      {R"(LINE\NNEXT)", "LINE\nNEXT"},  // as the look-up upper-cases it
      {R"(a\nb\tc)", "a\nb\tc"},
      {R"(back\\slash)", "back\\slash"},
      {R"(say \"hi\")", "say \"hi\""},
      {R"(\q unknown)", R"(\q unknown)"},
      {R"(ends with \)", R"(ends with \)"},
  };
  for (const FCase& c : cases) EXPECT_EQ(GameNotificationsManager::Unescape(c.In), c.Out) << c.In;
}

// ---- the desktop platform ------------------------------------------------------------

TEST(DesktopNotifications, DeliversWhatIsDueOnlyInTheBackgroundAndRepeats) {
  std::string saved;
  auto notifier = std::make_shared<RecordingNotifier>();
  // The schedule is stored in a local string, which a second platform further down reads again.
  engine::DesktopLocalNotifications platform({[&] { return saved; }, [&](const std::string& s) { saved = s; }},
                                             notifier);
  platform.RegisterChannel(GameNotificationsManager::GameChannel());
  platform.SetDefaultChannel("iotamrick");
  FLocalNotification once = platform.CreateNotification();
  once.Id = 1, once.Title = "T1", once.Body = "B1", once.DeliveryTime = 100;
  FLocalNotification daily = platform.CreateNotification();
  daily.Id = 4, daily.Title = "T4", daily.Body = "B4", daily.DeliveryTime = 150, daily.RepeatSeconds = 1000;
  platform.ScheduleNotification(once);
  platform.ScheduleNotification(daily);

  // Both notifications are long due at 5000, at 100 and 150, but OnBackground has not been called
  // yet. They must stay in the schedule, since the later updates still deliver them.
  platform.Update(5000);
  EXPECT_TRUE(notifier->Shown.empty()) << "a player who is looking needs no invitation";
  platform.OnBackground();
  // One second before the first delivery time nothing may come yet.
  platform.Update(99);
  EXPECT_TRUE(notifier->Shown.empty());
  platform.Update(3200);  // the daily one missed three intervals: shown once
  ASSERT_EQ(notifier->Shown.size(), 2u);
  EXPECT_EQ(notifier->Shown[0].Title, "T1");
  EXPECT_EQ(notifier->Shown[0].Urgency, "normal") << "never critical";
  ASSERT_EQ(platform.Pending().size(), 1u);
  // The daily one was due at 150, 1150, 2150 and 3150; the next time after 3200 is 4150. The
  // one-time notification has left the schedule, so a single entry remains.
  EXPECT_EQ(platform.Pending()[0].DeliveryTime, 4150);
  // A time equal to the delivery time already counts as due.
  platform.Update(4150);
  EXPECT_EQ(notifier->Shown.size(), 3u);

  // A new platform over the same store knows the schedule; a cancelled one never comes.
  engine::DesktopLocalNotifications again({[&] { return saved; }, [&](const std::string& s) { saved = s; }}, notifier);
  ASSERT_EQ(again.Pending().size(), 1u);
  // The cancelled entry was the only one left, so even an update far beyond 4150 adds nothing to
  // the three notices shown.
  again.CancelNotification(4);
  again.OnBackground();
  again.Update(100000);
  EXPECT_EQ(notifier->Shown.size(), 3u);
}

TEST(DesktopNotifications, AnUnreadableStoredScheduleStartsEmpty) {
  engine::LogCapture log;
  EXPECT_TRUE(engine::DesktopLocalNotifications::FromText("{not json").empty());
  // The first entry has a text where the id should be a number and the last is no object at all;
  // both are dropped without losing the one between them. Its negative repeat of -9 becomes 0,
  // which means no repeat.
  const auto kept = engine::DesktopLocalNotifications::FromText(
      R"([{"Id":"x"},{"Id":2,"Title":"ok","DeliveryTime":5,"RepeatSeconds":-9},7])");
  ASSERT_EQ(kept.size(), 1u) << "the wrong-shaped entries are skipped";
  EXPECT_EQ(kept[0].Title, "ok");
  EXPECT_EQ(kept[0].RepeatSeconds, 0);
}

// notify-send stand-in: writes each argument on its own line.
class NotifySend : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "notify-send-XXXXXX").string();
    // mkdtemp replaces the six X in place, so it needs the string's own writable buffer;
    // afterwards `pattern` holds the name of the folder really made.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    Dir = pattern;
    Out = Dir + "/args";
    const std::string script = Dir + "/notify-send";
    // Quoting "$@" keeps an argument with spaces in one piece, so one line in the output is one
    // argument. The file must also be made executable before it can be run as a command.
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " << Out << "\n";
    ::chmod(script.c_str(), 0700);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  std::vector<std::string> Written() {
    // The child runs on its own; wait for its file.
    for (int i = 0; i < 200 && !std::filesystem::exists(Out); ++i) ::usleep(10000);
    ::usleep(20000);
    // The wait before this is at most 200 times 10 ms, about 2 s, for the file to appear. The
    // shell creates the file before it writes the lines, hence the further 20 ms before reading.
    std::ifstream in(Out);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  std::string Dir, Out;
};

TEST_F(NotifySend, TextsArriveAsSeparateArgumentsNeverThroughAShell) {
  // The script's folder is the second of three entries, so the search has to go on past the first.
  const std::string path = "relative:" + Dir + ":/nonexistent";
  engine::NotifySendNotifier notifier("Arena", path.c_str());
  ASSERT_TRUE(notifier.Available());
  EXPECT_EQ(notifier.Executable(), Dir + "/notify-send");
  // The title looks like an option and the body is full of shell syntax. Both must arrive as plain
  // text: the "--" before them ends the options, and the file "pwned" would exist if a shell had
  // run the body.
  const std::string title = "--urgency=critical";
  const std::string body = "$(touch " + Dir + "/pwned); `id` ; 'q' \"d\"";
  ASSERT_TRUE(notifier.Show({title, body, "normal"}));
  EXPECT_EQ(Written(), (std::vector<std::string>{"--app-name=Arena", "--urgency=normal", "--", title, body}));
  EXPECT_FALSE(std::filesystem::exists(Dir + "/pwned"));
}

TEST_F(NotifySend, WithoutItOnThePathNothingIsShown) {
  engine::NotifySendNotifier notifier("Arena", "/nonexistent:relative");
  // Without an executable the notifier can still be built; Available and Show answer false.
  EXPECT_FALSE(notifier.Available());
  EXPECT_FALSE(notifier.Show({"t", "b", "normal"}));
  EXPECT_EQ(engine::FindExecutableOnPath("notify-send", ""), "");
  EXPECT_EQ(engine::FindExecutableOnPath("../notify-send", Dir), "") << "a name, not a path";
}

}  // namespace
}  // namespace game::test
