#pragma once
// The in-app review service: a review flow is asked for, then launched with
// the information the first step gave. Each step answers once, later, with
// an error code (kReviewOk for none); the game never learns what the player
// wrote.
//
// Rules:
// - One service is installed at a time (SetReviewService); until one is, a
//   service that answers every request with kReviewUnavailable serves.
// - Callers must take an answer that comes at once as well as a later one.
// - DesktopReviewService opens the game's page in the desktop's browser:
//   the page address is a setting and only an https address is opened.
//   xdg-open is started directly with a fixed argument list (the address
//   is its one argument), never through a shell, and reaped in the
//   background. It answers both steps at once.
// - FakeReviewService (engine/platform/ReviewServiceFake.h) answers with
//   set codes and counts the steps, for tests.
// - Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kReviewOk = 0;
inline constexpr int kReviewUnavailable = 1;
inline constexpr int kReviewBadAddress = 2;
inline constexpr int kReviewLaunchFailed = 3;

// What a granted request hands to the launch.
struct FReviewInfo {
  std::string Page;
};

class ReviewService {
 public:
  using RequestDone = std::function<void(int ErrorCode, FReviewInfo Info)>;
  using LaunchDone = std::function<void(int ErrorCode)>;

  virtual ~ReviewService() = default;
  virtual void RequestReviewFlow(RequestDone Done) = 0;
  virtual void LaunchReviewFlow(const FReviewInfo& Info, LaunchDone Done) = 0;
};

// The installed service (never null).
ReviewService& Review();
// nullptr puts back the service that answers kReviewUnavailable.
void SetReviewService(std::shared_ptr<ReviewService> service);
// A service other than that one is installed.
bool IsReviewServiceInstalled();

// The address is an https address a browser may be handed: "https://", a
// host, and no control characters, spaces or quotes.
bool IsReviewPageAddress(std::string_view url);

class DesktopReviewService final : public ReviewService {
 public:
  // Starts the opener with argv = {program, url}; true when it started.
  using Spawner = std::function<bool(const std::string& program, const std::string& url)>;

  explicit DesktopReviewService(std::string PageUrl, Spawner spawn = {});
  void RequestReviewFlow(RequestDone Done) override;
  void LaunchReviewFlow(const FReviewInfo& Info, LaunchDone Done) override;

  const std::string& PageUrl() const { return PageUrl_; }
  // The desktop opener: posix_spawnp of "xdg-open" with {program, url}.
  static bool SpawnOpener(const std::string& program, const std::string& url);

 private:
  std::string PageUrl_;
  Spawner Spawn_;
};

}  // namespace engine
