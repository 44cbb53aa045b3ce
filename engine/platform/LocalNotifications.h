#pragma once
// Local notifications: messages the game schedules for a later time, shown
// by the system while the game is away.
//
// Rules:
// - A notification has an id; scheduling one replaces a pending one of the
//   same id. A cancelled notification is never delivered. One with a repeat
//   interval is delivered again after each interval; others once.
// - Times are seconds since 1970 (UTC).
// - `DesktopLocalNotifications` keeps its schedule in the caller's store (a
//   text it loads at creation and saves after every change) and delivers
//   what is due, at `Update`, only while the game is in the background,
//   through a `DesktopNotifier`. A repeating notification that missed
//   several intervals is delivered once and moves past now.
// - No channel of the desktop bypasses do-not-disturb: the notifier is asked
//   for "normal" urgency at most, never "critical".
// - `NotifySendNotifier` shows a notice with the desktop's `notify-send`
//   when it is found on PATH (nothing otherwise): a fixed argument vector,
//   started with posix_spawn, never through a shell; the title and body are
//   separate arguments after "--", so no text can become an option.
// - Main thread only.
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ENotificationImportance : std::uint8_t { Low, Default, High };
enum class ELockScreenVisibility : std::uint8_t { Secret, Private, Public };

struct FNotificationChannel {
  std::string Id;
  std::string Name;
  std::string Description;
  ENotificationImportance Importance = ENotificationImportance::Default;
  bool bCanBypassDnd = false;
  bool bCanShowBadge = false;
  bool bEnableLights = false;
  bool bEnableVibration = false;
  ELockScreenVisibility LockScreenVisibility = ELockScreenVisibility::Private;
};

struct FLocalNotification {
  int Id = 0;
  std::string Title;
  std::string Body;
  std::int64_t DeliveryTime = 0;
  std::string SmallIcon;
  std::string LargeIcon;
  std::array<std::uint8_t, 4> Color{};  // r, g, b, a
  std::int64_t RepeatSeconds = 0;       // 0: once
  std::string ChannelId;
  friend bool operator==(const FLocalNotification&, const FLocalNotification&) = default;
};

class LocalNotificationsPlatform {
 public:
  virtual ~LocalNotificationsPlatform() = default;
  // A new notification on the default channel.
  virtual FLocalNotification CreateNotification() = 0;
  virtual void ScheduleNotification(const FLocalNotification& n) = 0;
  virtual void CancelNotification(int id) = 0;
  virtual void CancelAllNotifications() = 0;
  // Takes a delivered notification off the screen.
  virtual void DismissNotification(int id) = 0;
  virtual void DismissAllNotifications() = 0;
  virtual void OnForeground() = 0;
  virtual void OnBackground() = 0;
  virtual void RegisterChannel(const FNotificationChannel& channel) = 0;
  virtual void SetDefaultChannel(std::string_view id) = 0;
  // Delivers what is due at `nowUtc`.
  virtual void Update(std::int64_t nowUtc) = 0;
};

// ---- the desktop ------------------------------------------------------------------

struct FDesktopNotice {
  std::string Title;
  std::string Body;
  std::string Urgency = "normal";  // "low" or "normal"
};

class DesktopNotifier {
 public:
  virtual ~DesktopNotifier() = default;
  // False when nothing could be shown.
  virtual bool Show(const FDesktopNotice& notice) = 0;
};

// The first executable `name` in the colon-separated `pathList`; empty
// when none. Empty entries and relative directories are skipped.
std::string FindExecutableOnPath(std::string_view name, std::string_view pathList);

class NotifySendNotifier final : public DesktopNotifier {
 public:
  // `pathList` defaults to the environment's PATH.
  explicit NotifySendNotifier(std::string appName, const char* pathList = nullptr);
  ~NotifySendNotifier() override;
  NotifySendNotifier(const NotifySendNotifier&) = delete;
  NotifySendNotifier& operator=(const NotifySendNotifier&) = delete;

  bool Available() const { return !Executable_.empty(); }
  const std::string& Executable() const { return Executable_; }
  bool Show(const FDesktopNotice& notice) override;
  // The argument vector for a notice (argv[0] included).
  std::vector<std::string> Arguments(const FDesktopNotice& notice) const;

 private:
  void Reap();

  std::string AppName_;
  std::string Executable_;
  std::vector<pid_t> Children_;
};

// Where the desktop keeps its schedule.
struct FNotificationScheduleStore {
  std::function<std::string()> Load;
  std::function<void(const std::string&)> Save;
};

class DesktopLocalNotifications final : public LocalNotificationsPlatform {
 public:
  DesktopLocalNotifications(FNotificationScheduleStore store, std::shared_ptr<DesktopNotifier> notifier);

  FLocalNotification CreateNotification() override;
  void ScheduleNotification(const FLocalNotification& n) override;
  void CancelNotification(int id) override;
  void CancelAllNotifications() override;
  void DismissNotification(int) override {}
  void DismissAllNotifications() override {}
  void OnForeground() override { bForeground_ = true; }
  void OnBackground() override { bForeground_ = false; }
  void RegisterChannel(const FNotificationChannel& channel) override;
  void SetDefaultChannel(std::string_view id) override { DefaultChannel_ = std::string(id); }
  void Update(std::int64_t nowUtc) override;

  const std::vector<FLocalNotification>& Pending() const { return Pending_; }
  const std::vector<FNotificationChannel>& Channels() const { return Channels_; }
  bool InForeground() const { return bForeground_; }

  // The schedule as text, and back (a text that does not read gives none).
  static std::string ToText(const std::vector<FLocalNotification>& pending);
  static std::vector<FLocalNotification> FromText(const std::string& text);

 private:
  void Save();
  const FNotificationChannel* Channel(const std::string& id) const;

  FNotificationScheduleStore Store_;
  std::shared_ptr<DesktopNotifier> Notifier_;
  std::vector<FLocalNotification> Pending_;
  std::vector<FNotificationChannel> Channels_;
  std::string DefaultChannel_;
  bool bForeground_ = true;
};

}  // namespace engine
