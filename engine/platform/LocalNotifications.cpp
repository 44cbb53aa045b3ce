/*
 * Keeps the pending notifications in a list, writes it as JSON to the caller's store when it
 * changes, and shows due ones by starting notify-send as a child process. The constructor reads
 * the stored list back. Nothing here runs on a timer: the owner must call Update, which in the
 * background passes each due entry to the notifier and then removes it or moves it on. Channels
 * and the default channel are not stored, so they have to be set again in each run.
 */
#include "engine/platform/LocalNotifications.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {

// ---- finding and running notify-send ----------------------------------------------

std::string FindExecutableOnPath(std::string_view name, std::string_view pathList) {
  // A name with a slash is already a path and is not searched for.
  if (name.empty() || name.find('/') != std::string_view::npos) return {};
  std::size_t start = 0;
  // With "/usr/bin:/bin" the entries are 0..8 and 9..13, then start is 14 and the loop ends. The
  // last entry has no colon, so its npos is cut to the list's size.
  while (start <= pathList.size()) {
    const std::size_t end = std::min(pathList.find(':', start), pathList.size());
    const std::string_view dir = pathList.substr(start, end - start);
    // A relative entry (or an empty one, the current folder) would run
    // whatever the folder we happen to be in holds.
    if (!dir.empty() && dir.front() == '/') {
      std::string candidate(dir);
      if (candidate.back() != '/') candidate += '/';
      candidate += name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = end + 1;
  }
  return {};
}

// The search is done once, here. An empty `pathList` finds nothing; only a null one falls back to
// PATH.
NotifySendNotifier::NotifySendNotifier(std::string appName, const char* pathList) : AppName_(std::move(appName)) {
  if (!pathList) pathList = std::getenv("PATH");
  if (pathList) Executable_ = FindExecutableOnPath("notify-send", pathList);
}

NotifySendNotifier::~NotifySendNotifier() { Reap(); }

std::vector<std::string> NotifySendNotifier::Arguments(const FDesktopNotice& notice) const {
  std::vector<std::string> args{"notify-send"};
  if (!AppName_.empty()) args.push_back("--app-name=" + AppName_);
  // Any urgency other than "low" becomes normal, so a notice cannot ask for more.
  args.push_back(notice.Urgency == "low" ? "--urgency=low" : "--urgency=normal");
  args.push_back("--");
  args.push_back(notice.Title);
  args.push_back(notice.Body);
  return args;
}

bool NotifySendNotifier::Show(const FDesktopNotice& notice) {
  // Collecting finished children at each notice keeps them from piling up as zombies.
  Reap();
  if (Executable_.empty()) return false;
  std::vector<std::string> args = Arguments(notice);
  std::vector<char*> argv;
  // argv points into the strings of `args`, so `args` must stay alive and unchanged until the
  // spawn. The list has to end with a null pointer.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn returns the error number itself. Zero means the process started, not that the
  // notice appeared.
  const int rc = ::posix_spawn(&pid, Executable_.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    Log::Warning("Notifications: notify-send could not start");
    return false;
  }
  Children_.push_back(pid);
  return true;
}

void NotifySendNotifier::Reap() {
  std::erase_if(Children_, [](pid_t pid) {
    int status = 0;
    // With WNOHANG, 0 means the child still runs and stays listed. Its pid (finished) or -1 (no
    // such child) removes it. This never blocks, so the destructor does not wait for a running
    // notify-send.
    return ::waitpid(pid, &status, WNOHANG) != 0;
  });
}

// ---- the desktop's schedule ------------------------------------------------------

DesktopLocalNotifications::DesktopLocalNotifications(FNotificationScheduleStore store,
                                                     std::shared_ptr<DesktopNotifier> notifier)
    : Store_(std::move(store)), Notifier_(std::move(notifier)) {
  // Loading delivers nothing: bForeground_ starts true, so overdue entries wait for OnBackground
  // and the next Update.
  if (Store_.Load) Pending_ = FromText(Store_.Load());
}

FLocalNotification DesktopLocalNotifications::CreateNotification() {
  FLocalNotification n;
  n.ChannelId = DefaultChannel_;
  return n;
}

void DesktopLocalNotifications::ScheduleNotification(const FLocalNotification& n) {
  // Removing the old entry first keeps the id single; a replacement moves to the end of the list.
  std::erase_if(Pending_, [&n](const FLocalNotification& p) { return p.Id == n.Id; });
  Pending_.push_back(n);
  Save();
}

void DesktopLocalNotifications::CancelNotification(int id) {
  const std::size_t before = Pending_.size();
  std::erase_if(Pending_, [id](const FLocalNotification& p) { return p.Id == id; });
  // Cancelling an unknown id does not write to the store.
  if (Pending_.size() != before) Save();
}

void DesktopLocalNotifications::CancelAllNotifications() {
  Pending_.clear();
  Save();
}

void DesktopLocalNotifications::RegisterChannel(const FNotificationChannel& channel) {
  std::erase_if(Channels_, [&channel](const FNotificationChannel& c) { return c.Id == channel.Id; });
  Channels_.push_back(channel);
}

// The pointer leads into Channels_ and is good only until the next RegisterChannel.
const FNotificationChannel* DesktopLocalNotifications::Channel(const std::string& id) const {
  for (const FNotificationChannel& c : Channels_)
    if (c.Id == id) return &c;
  return nullptr;
}

void DesktopLocalNotifications::Update(std::int64_t nowUtc) {
  // What falls due in the foreground is not lost; it stays pending until an Update in the
  // background.
  if (bForeground_) return;
  bool bChanged = false;
  // The index moves on only when the entry stays, because erasing slides the next one into its
  // place.
  for (std::size_t i = 0; i < Pending_.size();) {
    FLocalNotification& n = Pending_[i];
    if (n.DeliveryTime > nowUtc) {
      ++i;
      continue;
    }
    const FNotificationChannel* channel = Channel(n.ChannelId);
    FDesktopNotice notice{n.Title, n.Body, "normal"};
    // Default and High importance and an unknown channel all stay "normal".
    if (channel && channel->Importance == ENotificationImportance::Low) notice.Urgency = "low";
    if (Notifier_) Notifier_->Show(notice);
    bChanged = true;
    if (n.RepeatSeconds > 0) {
      // The +1 puts the next time strictly after now. Due at 100, repeating every 60, now 250: 150
      // / 60 + 1 = 3, so the next is at 280 and the missed ones are not shown one by one.
      const std::int64_t missed = (nowUtc - n.DeliveryTime) / n.RepeatSeconds + 1;
      n.DeliveryTime += missed * n.RepeatSeconds;
      ++i;
    } else {
      Pending_.erase(Pending_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  if (bChanged) Save();
}

void DesktopLocalNotifications::Save() {
  if (Store_.Save) Store_.Save(ToText(Pending_));
}

std::string DesktopLocalNotifications::ToText(const std::vector<FLocalNotification>& pending) {
  nlohmann::json list = nlohmann::json::array();
  for (const FLocalNotification& n : pending)
    list.push_back({{"Id", n.Id},
                    {"Title", n.Title},
                    {"Body", n.Body},
                    {"DeliveryTime", n.DeliveryTime},
                    {"SmallIcon", n.SmallIcon},
                    {"LargeIcon", n.LargeIcon},
                    {"Color", n.Color},
                    {"RepeatSeconds", n.RepeatSeconds},
                    {"ChannelId", n.ChannelId}});
  // With `replace`, invalid UTF-8 in a title or body becomes the replacement character; the
  // default handler would throw and the schedule would not be saved.
  return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::vector<FLocalNotification> DesktopLocalNotifications::FromText(const std::string& text) {
  std::vector<FLocalNotification> out;
  if (text.empty()) return out;
  // The last argument turns exceptions off: broken text gives a discarded value, which is not an
  // array and so takes the branch below.
  const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
  if (!list.is_array()) {
    Log::Warning("Notifications: the stored schedule does not read; starting empty");
    return out;
  }
  for (const nlohmann::json& item : list) {
    if (!item.is_object()) continue;
    // An entry of the wrong shape is skipped; the others still count.
    try {
      FLocalNotification n;
      // value() gives the default for a missing key but throws when the key holds another type,
      // which is what the catch is for.
      n.Id = item.value("Id", 0);
      n.Title = item.value("Title", std::string());
      n.Body = item.value("Body", std::string());
      n.DeliveryTime = item.value("DeliveryTime", std::int64_t{0});
      n.SmallIcon = item.value("SmallIcon", std::string());
      n.LargeIcon = item.value("LargeIcon", std::string());
      n.Color = item.value("Color", std::array<std::uint8_t, 4>{});
      // A negative interval is read as 0, so the entry is delivered once.
      n.RepeatSeconds = std::max<std::int64_t>(0, item.value("RepeatSeconds", std::int64_t{0}));
      n.ChannelId = item.value("ChannelId", std::string());
      out.push_back(std::move(n));
    } catch (const nlohmann::json::exception&) {
      Log::Warning("Notifications: skipped an unreadable stored notification");
    }
  }
  return out;
}

}  // namespace engine
