#pragma once
// A review service for tests: answers each step with a set error code and
// counts the steps it was asked for.
#include "engine/platform/ReviewService.h"

namespace engine {

class FakeReviewService final : public ReviewService {
 public:
  int RequestError = kReviewOk;
  int LaunchError = kReviewOk;
  int Requests = 0;
  int Launches = 0;
  std::string LaunchedPage;

  void RequestReviewFlow(RequestDone Done) override {
    ++Requests;
    if (Done) Done(RequestError, RequestError == kReviewOk ? FReviewInfo{"https://example.invalid/game"} : FReviewInfo{});
  }
  void LaunchReviewFlow(const FReviewInfo& Info, LaunchDone Done) override {
    ++Launches;
    LaunchedPage = Info.Page;
    if (Done) Done(LaunchError);
  }
};

}  // namespace engine
