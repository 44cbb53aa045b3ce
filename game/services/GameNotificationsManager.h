#pragma once
// GameNotificationsManager: the root's local notifications. Each time the
// game goes to the background it schedules four notifications that invite
// the player back; coming back cancels them.
//
// Rules:
// - Initialize, once, from the root's second initialisation: makes the
//   platform, registers the game's channel as its default and runs the
//   foreground step. A second Initialize, and any forward to the platform
//   before the first, logs its fixed message and does nothing.
// - Foreground step (Initialize, every resume): the platform is told, a
//   visit is counted at the local time, notifications 1-4 are cancelled.
//   Background step (every pause): the platform is told, then all four are
//   scheduled afresh. Pauses and resumes before Initialize do nothing.
// - The delivery times, for H = the most visited hour (11 without visits):
//   1 at today's local midnight + 3 days + H hours, 2 the same + 7 days,
//   3 tomorrow 11:11 local, 4 at the next UTC midnight + H hours, daily.
// - Texts come from the locale. A title is filled literally: "{0}" and
//   "{1}" become the streak numbers, any other brace stays as it is; a
//   body's escapes ("\n", and "\N" as the upper-cased look-up gives it,
//   "\t", "\\") become their characters and an unknown one stays. No text
//   of a downloaded table can stop the scheduling half-way.
// - The channel never bypasses do-not-disturb.
// - The clock and time zone are injectable (tests); by default the system's.
// - While in the background the platform is polled once a second, so the
//   desktop can deliver what is due.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "engine/platform/LocalNotifications.h"

namespace game {

class GameNotificationsManager : public engine::Component {
 public:
  static constexpr std::string_view kAlreadyInitialized = "NotificationsManager already initialized.";
  static constexpr std::string_view kNotInitialized = "Must call Initialize() first.";
  static constexpr std::string_view kChannelId = "iotamrick";
  static constexpr std::string_view kScheduleKey = "LocalNotificationSchedule";
  static constexpr std::string_view kSmallIcon = "ic_stat_mail";
  static constexpr std::string_view kLargeIcon = "big";
  static constexpr int kDefaultStreak = 2;
  static constexpr std::int64_t kDay = 24 * 3600;

  struct FClock {
    std::function<std::int64_t()> UtcNow;                  // seconds since 1970
    std::function<int(std::int64_t utc)> UtcOffsetSeconds;  // local minus UTC at that instant
  };
  using PlatformFactory = std::function<std::unique_ptr<engine::LocalNotificationsPlatform>()>;

  std::unique_ptr<engine::LocalNotificationsPlatform> Platform;
  bool Initialized = false;
  bool inForeground = false;

  void Initialize();
  void ScheduleAllNotifications();

  // Thin forwards to the platform.
  engine::FLocalNotification CreateNotification();
  void ScheduleNotification(const engine::FLocalNotification& n);
  void CancelNotification(int notificationId);
  void CancelAllNotifications();
  void DismissNotification(int notificationId);
  void DismissAllNotifications();

  // The engine's pause (true) and resume (false).
  void OnApplicationPause(bool bPaused);

  // Seams; set before Initialize.
  void SetClock(FClock clock);
  void SetPlatformFactory(PlatformFactory factory) { Factory_ = std::move(factory); }

  // The channel Initialize registers.
  static engine::FNotificationChannel GameChannel();
  // "{0}" and "{1}" replaced, every other character kept.
  static std::string FormatTitle(std::string_view text, int first, int second);
  static std::string Unescape(std::string_view text);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ForegroundStep();
  void BackgroundStep();
  bool Ready(std::string_view what) const;
  std::int64_t UtcNow() const;
  int Offset(std::int64_t utc) const;
  // A local wall time (seconds since 1970, as if it were UTC) to UTC.
  std::int64_t LocalToUtc(std::int64_t local) const;
  std::unique_ptr<engine::LocalNotificationsPlatform> MakeDesktopPlatform() const;

  FClock Clock_;
  PlatformFactory Factory_;
  engine::ScopedConnection Pause_;
  double NextPoll_ = 0.0;
};

}  // namespace game
