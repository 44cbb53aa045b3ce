/*
 * Schedules four reminders when the game is paused and withdraws them when it returns. Initialize
 * obtains the platform and registers the channel, and must come first: until then pauses are
 * ignored and the public forwards are refused by Ready. From then on a pause leads through
 * BackgroundStep to ScheduleAllNotifications, and a resume leads to ForegroundStep, which records
 * the visit that later helps choose the delivery hour. Platform, Initialized and inForeground are
 * the state these paths share, and Update polls the platform only between a pause and the next
 * resume.
 */
#include "game/services/GameNotificationsManager.h"

#include <ctime>

#include "engine/core/Log.h"
#include "engine/formats/DateTime.h"
#include "engine/loop/Time.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Game.h"
#include "game/data/Persistence.h"
#include "game/services/Locale.h"

namespace game {

namespace {
// Notification ids, their texts and the first delivery's rule (see the header).
constexpr int kReturnIn3Days = 1;
constexpr int kReturnIn7Days = 2;
constexpr int kDailyBonus = 3;
constexpr int kMissions = 4;
// ForegroundStep cancels by this list, while scheduling walks kTexts. A new reminder therefore
// needs an id here, a row in kTexts and a case in the delivery switch.
constexpr int kIds[] = {kReturnIn3Days, kReturnIn7Days, kDailyBonus, kMissions};

struct FTexts {
  int Id;
  std::string_view Title;
  std::string_view Body;
};
constexpr FTexts kTexts[] = {
    {kReturnIn3Days, "SID_NOTIFICATION_0_T", "SID_NOTIFICATION_0_D"},
    {kReturnIn7Days, "SID_NOTIFICATION_1_T", "SID_NOTIFICATION_1_D"},
    {kDailyBonus, "SID_NOTIFICATION_DAILY_T", "SID_NOTIFICATION_DAILY_D"},
    {kMissions, "SID_NOTIFICATION_MISSI_T", "SID_NOTIFICATION_MISSI_D"},
};
constexpr std::array<std::uint8_t, 4> kAccent{0, 179, 2, 255};
// Ticks of 1970-01-01 in the engine's dates.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000LL;

// Rounds down, where plain division rounds toward zero. For a = -1 and b = 86400 the quotient is 0
// and the correction makes it -1, so a moment before 1970 falls on the day before. b must not be
// zero.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Callers must cope with null: the desktop schedule is then not stored, no visit is counted, and
// the default hour and streak apply.
Persistence* RootPersist() { return Game::Exist() ? Game::I()->GamePersist() : nullptr; }

std::int64_t SystemUtcNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

// Gives the seconds east of UTC in force at that instant, summer time included: 7200 for UTC+2.
int SystemOffset(std::int64_t utc) {
  const std::time_t t = static_cast<std::time_t>(utc);
  std::tm local{};
  localtime_r(&t, &local);
  return static_cast<int>(local.tm_gmtoff);
}
}  // namespace

// ---- texts ----------------------------------------------------------------------

std::string GameNotificationsManager::FormatTitle(std::string_view text, int first, int second) {
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The bound keeps text[i + 2] inside the view, so a cut-off "{0" at the end is copied as it
    // stands, and so is "{2}".
    if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && (text[i + 1] == '0' || text[i + 1] == '1')) {
      out += std::to_string(text[i + 1] == '0' ? first : second);
      // Moves to the closing brace, and the loop's own step passes it. Inserted numbers go
      // straight to the output and are not scanned again.
      i += 2;
      continue;
    }
    out += text[i];
  }
  return out;
}

std::string GameNotificationsManager::Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A lone backslash at the very end has nothing to escape and is kept.
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[i + 1];
    switch (next) {
      case 'n':
      case 'N': out += '\n'; break;  // the look-up upper-cases every text
      case 't':
      case 'T': out += '\t'; break;
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      default:
        out += '\\';
        out += next;
        break;
    }
    // Consumes the escaped character too. Two backslashes followed by n thus give one backslash
    // and an n, not a line break.
    ++i;
  }
  return out;
}

engine::FNotificationChannel GameNotificationsManager::GameChannel() {
  engine::FNotificationChannel c;
  c.Id = std::string(kChannelId);
  c.Name = "Game Channel";
  c.Description = "Generic notifications";
  c.Importance = engine::ENotificationImportance::High;
  // An invitation to play is never worth waking someone who asked for quiet.
  c.bCanBypassDnd = false;
  c.bCanShowBadge = false;
  c.bEnableLights = true;
  c.bEnableVibration = true;
  c.LockScreenVisibility = engine::ELockScreenVisibility::Public;
  return c;
}

// ---- clock ------------------------------------------------------------------------

void GameNotificationsManager::SetClock(FClock clock) { Clock_ = std::move(clock); }

// Each half of the clock falls back to the system on its own, so a test may inject just the time
// or just the offset.
std::int64_t GameNotificationsManager::UtcNow() const { return Clock_.UtcNow ? Clock_.UtcNow() : SystemUtcNow(); }

int GameNotificationsManager::Offset(std::int64_t utc) const {
  return Clock_.UtcOffsetSeconds ? Clock_.UtcOffsetSeconds(utc) : SystemOffset(utc);
}

std::int64_t GameNotificationsManager::LocalToUtc(std::int64_t local) const {
  // The offset at the answer, not at now: a change of summer time between
  // now and then keeps the wall time.
  const std::int64_t guess = local - Offset(local);
  // Say the offset drops from 7200 to 3600 at 01:00 UTC. Wall time 01:30 first reads 3600 and
  // guesses 00:30 UTC; 7200 is still in force then, so the answer is 23:30 UTC of the previous
  // day.
  return local - Offset(guess);
}

// ---- life -----------------------------------------------------------------------

std::unique_ptr<engine::LocalNotificationsPlatform> GameNotificationsManager::MakeDesktopPlatform() const {
  engine::FNotificationScheduleStore store;
  if (Persistence* persist = RootPersist()) {
    engine::KeyValueStore* kv = &persist->Store();
    // kv points into the Persistence and these callbacks may outlive it, so both test the handle
    // before touching kv. Once it is gone, loading gives an empty text and saving does nothing.
    engine::Handle<Persistence> alive(persist);
    store.Load = [kv, alive] { return alive ? kv->GetString(kScheduleKey) : std::string(); };
    store.Save = [kv, alive](const std::string& text) {
      if (alive) kv->SetString(kScheduleKey, text);
    };
  }
  return std::make_unique<engine::DesktopLocalNotifications>(std::move(store),
                                                             std::make_shared<engine::NotifySendNotifier>("Arena"));
}

void GameNotificationsManager::Initialize() {
  if (Initialized) {
    engine::Log::Error(kAlreadyInitialized, this);
    return;
  }
  Initialized = true;
  Platform = Factory_ ? Factory_() : MakeDesktopPlatform();
  if (!Platform) {
    engine::Log::Error("Notifications: no platform", this);
    // Lets a later Initialize try again; until one succeeds, Ready refuses every forward.
    Initialized = false;
    return;
  }
  const engine::FNotificationChannel channel = GameChannel();
  Platform->RegisterChannel(channel);
  // ScheduleAllNotifications sets no channel on its notifications, so they depend on this default.
  Platform->SetDefaultChannel(channel.Id);
  // Starting the game counts as a visit too, and clears reminders left by an earlier run.
  ForegroundStep();
}

void GameNotificationsManager::OnEnable() {
  Pause_ = Listen(engine::AppLifecycle::OnPause(), [this](bool bPaused) { OnApplicationPause(bPaused); });
}

void GameNotificationsManager::OnDisable() { Pause_.Disconnect(); }

void GameNotificationsManager::OnApplicationPause(bool bPaused) {
  if (!Platform || !Initialized) return;
  inForeground = !bPaused;
  if (bPaused)
    BackgroundStep();
  else
    ForegroundStep();
}

void GameNotificationsManager::Update() {
  if (!Platform || inForeground) return;
  const double now = engine::Time::RealtimeSinceStartup();
  // The interval runs on time since start-up, so changing the system clock cannot stall it. The
  // platform itself gets UTC, the scale the delivery times use.
  if (now < NextPoll_) return;
  // Counted from now rather than from the missed moment, so a long stall is followed by one poll,
  // not a burst.
  NextPoll_ = now + 1.0;
  Platform->Update(UtcNow());
}

void GameNotificationsManager::OnDestroy() {
  // With no platform, Update and OnApplicationPause return early and Ready refuses the forwards.
  Platform.reset();
  inForeground = false;
}

// Needs a platform: both callers check for one first. The flag is set here as well because
// Initialize does not go through OnApplicationPause.
void GameNotificationsManager::ForegroundStep() {
  inForeground = true;
  Platform->OnForeground();
  if (Persistence* persist = RootPersist()) {
    // Visits are recorded in local wall time because the resulting hour is added to a local
    // midnight when reminders 1 and 2 are timed.
    const std::int64_t local = UtcNow() + Offset(UtcNow());
    persist->AddVisitedTime(
        engine::DateTime(kUnixEpochTicks + local * engine::DateTime::TicksPerSecond, engine::DateTimeKind::Local));
  }
  for (int id : kIds) Platform->CancelNotification(id);
}

void GameNotificationsManager::BackgroundStep() {
  Platform->OnBackground();
  ScheduleAllNotifications();
}

bool GameNotificationsManager::Ready(std::string_view what) const {
  // Both are tested because OnDestroy drops the platform but leaves Initialized set.
  if (Initialized && Platform) return true;
  engine::Log::Error(std::string(kNotInitialized) + " (" + std::string(what) + ")", this);
  return false;
}

// ---- scheduling -------------------------------------------------------------------

void GameNotificationsManager::ScheduleAllNotifications() {
  if (!Ready("ScheduleAllNotifications")) return;
  Persistence* persist = RootPersist();
  const int H = persist ? persist->GetMostVisitedTime() : 11;
  // The default is also the lower limit: a stored 0 or 1 becomes 2, a stored 5 stays 5.
  const int streak = std::max(kDefaultStreak, persist ? persist->Store().GetInt(Persistence::DailyStreakKey, kDefaultStreak)
                                                      : kDefaultStreak);
  const std::int64_t utc = UtcNow();
  // The day must be the player's: at 23:30 UTC with offset 3600 it is already 00:30 tomorrow, and
  // midnight below is that new day's.
  const std::int64_t local = utc + Offset(utc);
  const std::int64_t midnight = FloorDiv(local, kDay) * kDay;  // today's, local wall time
  const std::int64_t hourH = static_cast<std::int64_t>(H) * 3600;

  for (const FTexts& t : kTexts) {
    engine::FLocalNotification n = CreateNotification();
    n.Id = t.Id;
    const std::string title = Locale::Lookup(t.Title);
    // Only the daily title carries numbers: a streak of 5 fills in 5 and 6. Other titles keep any
    // "{0}" literally.
    n.Title = t.Id == kDailyBonus ? FormatTitle(title, streak, streak + 1) : title;
    n.Body = Unescape(Locale::Lookup(t.Body));
    switch (t.Id) {
      // Days are added in wall time and converted last, so a change of summer time on the way does
      // not move the hour. With H = 18, a pause on Monday delivers on Thursday at 18:00.
      case kReturnIn3Days: n.DeliveryTime = LocalToUtc(midnight + 3 * kDay + hourH); break;
      case kReturnIn7Days: n.DeliveryTime = LocalToUtc(midnight + 7 * kDay + hourH); break;
      case kDailyBonus: n.DeliveryTime = LocalToUtc(midnight + kDay + 11 * 3600 + 11 * 60); break;
      case kMissions:
        // Counts whole UTC days, without LocalToUtc: a pause on day 100 with H = 11 delivers on
        // day 101 at 11:00 UTC. At exactly midnight the day just begun counts as current, so the
        // delivery is still on the next one.
        n.DeliveryTime = (FloorDiv(utc, kDay) + 1) * kDay + hourH;
        n.RepeatSeconds = kDay;
        break;
      default: break;
    }
    n.SmallIcon = std::string(kSmallIcon);
    n.LargeIcon = std::string(kLargeIcon);
    n.Color = kAccent;
    Platform->ScheduleNotification(n);
  }
}

engine::FLocalNotification GameNotificationsManager::CreateNotification() {
  // A refused call hands back a default-built notification, so the result alone does not show the
  // refusal.
  if (!Ready("CreateNotification")) return {};
  return Platform->CreateNotification();
}

void GameNotificationsManager::ScheduleNotification(const engine::FLocalNotification& n) {
  if (Ready("ScheduleNotification")) Platform->ScheduleNotification(n);
}
void GameNotificationsManager::CancelNotification(int notificationId) {
  if (Ready("CancelNotification")) Platform->CancelNotification(notificationId);
}
void GameNotificationsManager::CancelAllNotifications() {
  if (Ready("CancelAllNotifications")) Platform->CancelAllNotifications();
}
void GameNotificationsManager::DismissNotification(int notificationId) {
  if (Ready("DismissNotification")) Platform->DismissNotification(notificationId);
}
void GameNotificationsManager::DismissAllNotifications() {
  if (Ready("DismissAllNotifications")) Platform->DismissAllNotifications();
}

}  // namespace game
