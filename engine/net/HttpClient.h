#pragma once
// Non-blocking HTTP(S) over libcurl's multi interface, stepped by the frame
// loop: `Poll()` once per frame does the pending socket work and reports the
// requests that ended. No threads of ours; the name lookups run in libcurl's
// own resolver.
//
// Rules:
// - A request is a handle on shared state: `IsDone()` and `Result()` can be
//   read at any time, from any copy of the handle, even after the client is
//   gone.
// - The completion callback, when given, runs exactly once, from `Poll()`,
//   for every request that ended by itself (success, HTTP error, network
//   error) — also for a request that failed before it was sent.
// - `Abort()` ends a request at once as Aborted and drops its callback: the
//   one who aborts knows, and may be in the middle of its own destruction.
// - Destroying the client aborts every outstanding request the same way; no
//   callback runs after (or during) the destructor, so callbacks never reach
//   owners that died with the client. Destroying the client from inside one
//   of its callbacks is allowed: the remaining callbacks are dropped.
// - Certificates are always verified (peer and host name). An extra trusted
//   CA certificate file is added to the system's CAs, never in their place.
// - Request headers carry bearer tokens: nothing here logs them.
// - Only http:// and https:// addresses; redirects are not followed: a 3xx
//   answer ends the request as an HttpError.
// - A request's download progress is readable while it runs (Progress()),
//   from libcurl's transfer info.
//
// Owners call `Poll()` once per frame from a hook of the loop's network
// phase (Phase::Network in engine/loop/Loop.h), so answers arrive at one
// point of the frame and a held phase keeps them back; tasks that wait for
// a request poll `IsDone()` on its handle.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/HttpTypes.h"

namespace engine {

namespace detail {
struct HttpRequestState;
class TrustedCerts;
}  // namespace detail

struct FHttpClientDef {
  std::string ExtraCaFile;          // PEM file trusted besides the system CAs
  std::string CaBundleFile;         // replaces the system CA bundle; empty: the system's
  std::string UserAgent = "arena";
};

class HttpClient;

class HttpRequest {
 public:
  HttpRequest() = default;  // refers to nothing: done, Pending result
  bool IsValid() const { return State_ != nullptr; }
  bool IsDone() const;
  const FHttpResult& Result() const;
  // Updated by the client's Poll() while the answer arrives; after the end,
  // what had arrived by then.
  FHttpProgress Progress() const;
  // Ends the request as Aborted unless it has ended already. Its callback
  // never runs.
  void Abort();

 private:
  friend class HttpClient;
  explicit HttpRequest(std::shared_ptr<detail::HttpRequestState> state) : State_(std::move(state)) {}
  std::shared_ptr<detail::HttpRequestState> State_;
};

class HttpClient {
 public:
  using FCallback = std::function<void(const FHttpResult&)>;

  explicit HttpClient(const FHttpClientDef& def = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts a request; the transfer moves on in Poll().
  HttpRequest Send(FHttpRequestDef def, FCallback onDone = {});
  HttpRequest Get(std::string url, std::vector<FHttpHeader> headers = {}, int timeoutSeconds = 30,
                  FCallback onDone = {});
  HttpRequest Post(std::string url, std::string body, std::vector<FHttpHeader> headers = {},
                   int timeoutSeconds = 30, FCallback onDone = {});
  HttpRequest Head(std::string url, std::vector<FHttpHeader> headers = {}, int timeoutSeconds = 30,
                   FCallback onDone = {});

  // Once per frame. Never blocks; does nothing when no request is open.
  void Poll();
  // Aborts every outstanding request (no callbacks).
  void AbortAll();
  // Requests started and not yet reported.
  size_t PendingCount() const { return Active_.size() + Finished_.size(); }

 private:
  friend class HttpRequest;
  using StatePtr = std::shared_ptr<detail::HttpRequestState>;

  bool Start(detail::HttpRequestState& state, std::string* error);
  void Finish(const StatePtr& state, int curlCode);
  void Cancel(detail::HttpRequestState& state);
  void Release(detail::HttpRequestState& state);

  void* Multi_ = nullptr;  // CURLM*
  std::unique_ptr<detail::TrustedCerts> Trusted_;
  std::string UserAgent_;
  std::string CaBundle_;
  std::vector<StatePtr> Active_;    // in libcurl's hands
  std::vector<StatePtr> Finished_;  // ended, callback not yet run
  std::vector<StatePtr> Reporting_; // being reported by Poll()
  bool bPolling_ = false;
  std::shared_ptr<bool> bAlive_ = std::make_shared<bool>(true);
};

}  // namespace engine
