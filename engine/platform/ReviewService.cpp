/*
 * Holds the one installed review service and a desktop version that opens a web page through a
 * child process. A request hands back the page address; the launch takes that information and
 * starts the opener. Outcomes travel as error codes through a callback that runs before the call
 * returns and may be empty.
 */
#include "engine/platform/ReviewService.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace engine {

namespace {

class NoReviewService final : public ReviewService {
 public:
  void RequestReviewFlow(RequestDone Done) override {
    if (Done) Done(kReviewUnavailable, {});
  }
  void LaunchReviewFlow(const FReviewInfo&, LaunchDone Done) override {
    if (Done) Done(kReviewUnavailable);
  }
};

// A function-local static is built on first use, so even a call during static initialization finds
// a service.
std::shared_ptr<ReviewService>& Slot() {
  static std::shared_ptr<ReviewService> service = std::make_shared<NoReviewService>();
  return service;
}

bool& Installed() {
  static bool bInstalled = false;
  return bInstalled;
}

}  // namespace

ReviewService& Review() { return *Slot(); }

void SetReviewService(std::shared_ptr<ReviewService> service) {
  // Read before the next line moves the pointer out and leaves it null.
  Installed() = service != nullptr;
  Slot() = service ? std::move(service) : std::make_shared<NoReviewService>();
}

bool IsReviewServiceInstalled() { return Installed(); }

bool IsReviewPageAddress(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (!url.starts_with(kScheme) || url.size() == kScheme.size()) return false;
  // The host starts right after the scheme: no empty host, no option-like
  // text for the opener.
  const char first = url[kScheme.size()];
  if (first == '/' || first == '-' || first == '.' || first == ':') return false;
  for (char c : url) {
    // Without the cast, bytes above 0x7F would be negative where char is signed and be refused as
    // control characters; with it, UTF-8 text passes.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F || c == '"' || c == '\'' || c == '\\' || c == '`') return false;
  }
  return true;
}

DesktopReviewService::DesktopReviewService(std::string PageUrl, Spawner spawn)
    : PageUrl_(std::move(PageUrl)), Spawn_(spawn ? std::move(spawn) : Spawner(&DesktopReviewService::SpawnOpener)) {}

void DesktopReviewService::RequestReviewFlow(RequestDone Done) {
  if (!Done) return;
  if (!IsReviewPageAddress(PageUrl_)) {
    Done(kReviewBadAddress, {});
    return;
  }
  Done(kReviewOk, FReviewInfo{PageUrl_});
}

void DesktopReviewService::LaunchReviewFlow(const FReviewInfo& Info, LaunchDone Done) {
  // Checked again: the launch may be handed information of another source.
  int code = kReviewOk;
  if (!IsReviewPageAddress(Info.Page))
    code = kReviewBadAddress;
  else if (!Spawn_("xdg-open", Info.Page))
    code = kReviewLaunchFailed;
  if (Done) Done(code);
}

bool DesktopReviewService::SpawnOpener(const std::string& program, const std::string& url) {
  // argv needs writable char pointers, which the const parameters cannot give.
  std::string prog = program;
  std::string arg = url;
  char* argv[] = {prog.data(), arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // The opener hands the page to the browser and exits; reaped so it does
  // not linger as a zombie.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  // True means started, not opened: the opener's exit status is dropped.
  return true;
}

}  // namespace engine
