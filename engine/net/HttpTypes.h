#pragma once
// The records of one HTTP exchange: what to send and what came back.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class EHttpMethod { Get, Post, Head };

// How a request ended. The kinds never mix: an answer whose status is not 2xx
// is an HttpError (its body kept; a 3xx too, since redirects are not
// followed and its body is not what was asked for), anything that kept the
// answer from arriving (no connection, name lookup, TLS, time limit) is a
// NetworkError.
enum class EHttpOutcome { Pending, Success, HttpError, NetworkError, Aborted };

struct FHttpHeader {
  std::string Name;
  std::string Value;
};

struct FHttpRequestDef {
  EHttpMethod Method = EHttpMethod::Get;
  std::string Url;                  // http:// or https:// only
  std::vector<FHttpHeader> Headers; // may carry secrets: never logged
  std::string Body;                 // POST: sent as is, no encoding
  int TimeoutSeconds = 30;          // the whole exchange; 0 for no limit
  int ConnectTimeoutSeconds = 0;    // 0: the same as TimeoutSeconds
};

struct FHttpResult {
  EHttpOutcome Outcome = EHttpOutcome::Pending;
  long StatusCode = 0;               // 0 when no answer arrived
  std::string Body;                  // kept for success and HTTP errors
  std::vector<FHttpHeader> Headers;  // of the final answer
  std::string Error;                 // empty on success; else why it failed

  bool IsDone() const { return Outcome != EHttpOutcome::Pending; }
  bool IsSuccess() const { return Outcome == EHttpOutcome::Success; }
  bool IsHttpError() const { return Outcome == EHttpOutcome::HttpError; }
  bool IsNetworkError() const { return Outcome == EHttpOutcome::NetworkError; }
  // The first answer header of that name, any case; null when absent.
  const std::string* FindHeader(std::string_view name) const;
};

// How far a download has come: bytes of the answer's body received so far
// and the size the server announced (0 while unknown, or when it gave none).
struct FHttpProgress {
  std::uint64_t Received = 0;
  std::uint64_t Expected = 0;
};

const char* ToString(EHttpOutcome outcome);

}  // namespace engine
