#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/net/TrustedCerts.h"

namespace engine {

namespace detail {
struct HttpRequestState {
  HttpClient* Owner = nullptr;  // set while the client holds the request
  CURL* Easy = nullptr;
  curl_slist* HeaderList = nullptr;
  FHttpRequestDef Def;
  FHttpResult Result;
  HttpClient::FCallback OnDone;
  std::string StatusLine;  // of the latest answer, the text of an HTTP error
  FHttpProgress Progress;  // from libcurl's transfer info
  char ErrorBuffer[CURL_ERROR_SIZE] = {};
};
}  // namespace detail

namespace {

using detail::HttpRequestState;

// Every fixed message of the client, in one place.
constexpr std::string_view kNoMulti = "HTTP client could not start libcurl; every request will fail.";
constexpr const char* kStartFailed = "could not set up the request";
constexpr const char* kBadHeader = "a request header holds a line break or a bad name";
constexpr const char* kNoExtraCa = "the TLS library cannot take an extra trusted certificate";
constexpr const char* kClientFailed = "the HTTP client could not start";
constexpr const char* kAborted = "aborted";

bool CurlReady() {
  static const bool bReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return bReady;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

// A header line must stay one line: a value from outside (a token) must not
// add headers of its own.
bool IsSafeHeader(const FHttpHeader& h) {
  if (h.Name.empty()) return false;
  for (char c : h.Name)
    if (c <= ' ' || c == ':' || c == 0x7f) return false;
  return h.Value.find_first_of("\r\n", 0, 3) == std::string::npos && h.Value.find('\0') == std::string::npos;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& state = *static_cast<HttpRequestState*>(user);
  state.Result.Body.append(data, size * count);
  return size * count;
}

size_t OnHeaderLine(char* data, size_t size, size_t count, void* user) {
  auto& state = *static_cast<HttpRequestState*>(user);
  const std::string_view line = Trim(std::string_view(data, size * count));
  if (line.rfind("HTTP/", 0) == 0) {
    // A new answer (after a 100 Continue, say): only the last one counts.
    state.Result.Headers.clear();
    state.StatusLine = line;
  } else if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
    state.Result.Headers.push_back(
        {std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1)))});
  }
  return size * count;
}

// libcurl's transfer info, called from curl_multi_perform (so from Poll).
int OnTransferInfo(void* user, curl_off_t downloadTotal, curl_off_t downloadNow, curl_off_t, curl_off_t) {
  auto& state = *static_cast<HttpRequestState*>(user);
  if (downloadNow > 0) state.Progress.Received = static_cast<std::uint64_t>(downloadNow);
  if (downloadTotal > 0) state.Progress.Expected = static_cast<std::uint64_t>(downloadTotal);
  return 0;  // never cancels: Abort() is the way to stop a request
}

CURLcode OnSslContext(CURL*, void* sslCtx, void* trusted) {
  static_cast<const detail::TrustedCerts*>(trusted)->AddTo(sslCtx);
  return CURLE_OK;
}

}  // namespace

// --- HttpRequest ------------------------------------------------------------

bool HttpRequest::IsDone() const { return !State_ || State_->Result.IsDone(); }

const FHttpResult& HttpRequest::Result() const {
  static const FHttpResult kNone;
  return State_ ? State_->Result : kNone;
}

FHttpProgress HttpRequest::Progress() const { return State_ ? State_->Progress : FHttpProgress{}; }

void HttpRequest::Abort() {
  if (State_ && State_->Owner) State_->Owner->Cancel(*State_);
}

// --- HttpClient -------------------------------------------------------------

HttpClient::HttpClient(const FHttpClientDef& def) : UserAgent_(def.UserAgent), CaBundle_(def.CaBundleFile) {
  if (CurlReady()) Multi_ = curl_multi_init();
  if (!Multi_) Log::Error(kNoMulti);
  if (!def.ExtraCaFile.empty()) Trusted_ = std::make_unique<detail::TrustedCerts>(def.ExtraCaFile);
}

HttpClient::~HttpClient() {
  *bAlive_ = false;
  AbortAll();
  // Requests being reported right now (the destructor runs from a callback).
  for (const StatePtr& state : Reporting_) {
    state->OnDone = nullptr;
    state->Owner = nullptr;
  }
  if (Multi_) curl_multi_cleanup(static_cast<CURLM*>(Multi_));
}

HttpRequest HttpClient::Send(FHttpRequestDef def, FCallback onDone) {
  auto state = std::make_shared<HttpRequestState>();
  state->Def = std::move(def);
  state->OnDone = std::move(onDone);
  state->Owner = this;
  std::string error;
  if (Multi_ && Start(*state, &error)) {
    Active_.push_back(state);
  } else {
    // Reported from the next Poll like any other ending.
    Release(*state);
    state->Result.Outcome = EHttpOutcome::NetworkError;
    state->Result.Error = Multi_ ? error : kClientFailed;
    Finished_.push_back(state);
  }
  return HttpRequest(std::move(state));
}

HttpRequest HttpClient::Get(std::string url, std::vector<FHttpHeader> headers, int timeoutSeconds,
                            FCallback onDone) {
  FHttpRequestDef def;
  def.Method = EHttpMethod::Get;
  def.Url = std::move(url);
  def.Headers = std::move(headers);
  def.TimeoutSeconds = timeoutSeconds;
  return Send(std::move(def), std::move(onDone));
}

HttpRequest HttpClient::Post(std::string url, std::string body, std::vector<FHttpHeader> headers,
                             int timeoutSeconds, FCallback onDone) {
  FHttpRequestDef def;
  def.Method = EHttpMethod::Post;
  def.Url = std::move(url);
  def.Body = std::move(body);
  def.Headers = std::move(headers);
  def.TimeoutSeconds = timeoutSeconds;
  return Send(std::move(def), std::move(onDone));
}

HttpRequest HttpClient::Head(std::string url, std::vector<FHttpHeader> headers, int timeoutSeconds,
                             FCallback onDone) {
  FHttpRequestDef def;
  def.Method = EHttpMethod::Head;
  def.Url = std::move(url);
  def.Headers = std::move(headers);
  def.TimeoutSeconds = timeoutSeconds;
  return Send(std::move(def), std::move(onDone));
}

bool HttpClient::Start(HttpRequestState& state, std::string* error) {
  *error = kStartFailed;
  CURL* easy = curl_easy_init();
  if (!easy) return false;
  state.Easy = easy;
  const FHttpRequestDef& def = state.Def;
  const long timeout = std::max(0, def.TimeoutSeconds);
  const long connectTimeout = def.ConnectTimeoutSeconds > 0 ? def.ConnectTimeoutSeconds : timeout;

  bool bOk = true;
  auto set = [&](CURLoption option, auto value) { bOk = bOk && curl_easy_setopt(easy, option, value) == CURLE_OK; };
  set(CURLOPT_URL, def.Url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 0L);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_PRIVATE, static_cast<void*>(&state));
  set(CURLOPT_ERRORBUFFER, state.ErrorBuffer);
  set(CURLOPT_WRITEFUNCTION, &OnBody);
  set(CURLOPT_WRITEDATA, static_cast<void*>(&state));
  set(CURLOPT_HEADERFUNCTION, &OnHeaderLine);
  set(CURLOPT_HEADERDATA, static_cast<void*>(&state));
  set(CURLOPT_NOPROGRESS, 0L);
  set(CURLOPT_XFERINFOFUNCTION, &OnTransferInfo);
  set(CURLOPT_XFERINFODATA, static_cast<void*>(&state));
  set(CURLOPT_USERAGENT, UserAgent_.c_str());
  set(CURLOPT_ACCEPT_ENCODING, "");
  set(CURLOPT_TIMEOUT, timeout);
  set(CURLOPT_CONNECTTIMEOUT, connectTimeout);
  // Verification is never switched off; these restate libcurl's defaults so
  // no later edit can drift from them unnoticed.
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  if (!CaBundle_.empty()) set(CURLOPT_CAINFO, CaBundle_.c_str());
  switch (def.Method) {
    case EHttpMethod::Get: set(CURLOPT_HTTPGET, 1L); break;
    case EHttpMethod::Head: set(CURLOPT_NOBODY, 1L); break;
    case EHttpMethod::Post:
      set(CURLOPT_POST, 1L);
      set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(def.Body.size()));
      set(CURLOPT_POSTFIELDS, def.Body.data());
      break;
  }
  if (!bOk) return false;

  for (const FHttpHeader& h : def.Headers) {
    if (!IsSafeHeader(h)) {
      *error = kBadHeader;
      return false;
    }
    // "Name;" is libcurl's way of sending a header with an empty value.
    const std::string line = h.Value.empty() ? h.Name + ";" : h.Name + ": " + h.Value;
    curl_slist* grown = curl_slist_append(state.HeaderList, line.c_str());
    if (!grown) return false;
    state.HeaderList = grown;
  }
  if (def.Method == EHttpMethod::Post) {
    // No "Expect: 100-continue" round trip for large bodies.
    curl_slist* grown = curl_slist_append(state.HeaderList, "Expect:");
    if (!grown) return false;
    state.HeaderList = grown;
  }
  if (state.HeaderList) set(CURLOPT_HTTPHEADER, state.HeaderList);
  if (Trusted_ && !Trusted_->Empty()) {
    set(CURLOPT_SSL_CTX_DATA, static_cast<void*>(Trusted_.get()));
    set(CURLOPT_SSL_CTX_FUNCTION, &OnSslContext);
    if (!bOk) {
      *error = kNoExtraCa;
      return false;
    }
  }
  if (!bOk) return false;
  return curl_multi_add_handle(static_cast<CURLM*>(Multi_), easy) == CURLM_OK;
}

void HttpClient::Release(HttpRequestState& state) {
  if (state.Easy) {
    // Removing a handle that was never added is harmless.
    if (Multi_) curl_multi_remove_handle(static_cast<CURLM*>(Multi_), state.Easy);
    curl_easy_cleanup(state.Easy);
    state.Easy = nullptr;
  }
  curl_slist_free_all(state.HeaderList);
  state.HeaderList = nullptr;
}

void HttpClient::Finish(const StatePtr& state, int curlCode) {
  long status = 0;
  curl_easy_getinfo(state->Easy, CURLINFO_RESPONSE_CODE, &status);
  // The last transfer-info call may predate the last bytes.
  curl_off_t received = 0, expected = 0;
  if (curl_easy_getinfo(state->Easy, CURLINFO_SIZE_DOWNLOAD_T, &received) == CURLE_OK && received > 0)
    state->Progress.Received = static_cast<std::uint64_t>(received);
  if (curl_easy_getinfo(state->Easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected) == CURLE_OK && expected > 0)
    state->Progress.Expected = static_cast<std::uint64_t>(expected);
  Release(*state);
  FHttpResult& result = state->Result;
  result.StatusCode = status;
  const auto code = static_cast<CURLcode>(curlCode);
  if (code != CURLE_OK) {
    result.Outcome = EHttpOutcome::NetworkError;
    result.Error = state->ErrorBuffer[0] ? state->ErrorBuffer : curl_easy_strerror(code);
    result.Body.clear();
  } else if (status < 200 || status >= 300) {
    // Redirects are not followed, so a 3xx carries no answer to what was
    // asked: an error like a 4xx or 5xx, never a success with its body.
    result.Outcome = EHttpOutcome::HttpError;
    result.Error = state->StatusLine.empty() ? "HTTP " + std::to_string(status) : state->StatusLine;
  } else {
    result.Outcome = EHttpOutcome::Success;
  }
  Active_.erase(std::remove(Active_.begin(), Active_.end(), state), Active_.end());
  Finished_.push_back(state);
}

void HttpClient::Cancel(HttpRequestState& state) {
  // The callback goes in every case: an owner that aborts may be dying.
  state.OnDone = nullptr;
  const bool bOpen = state.Easy != nullptr;
  Release(state);
  if (!state.Result.IsDone()) {
    state.Result.Outcome = EHttpOutcome::Aborted;
    state.Result.Error = kAborted;
    state.Result.Body.clear();
  }
  auto drop = [&](std::vector<StatePtr>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const StatePtr& s) { return s.get() == &state; }),
               list.end());
  };
  if (bOpen) drop(Active_);
  drop(Finished_);
  // Still listed in Reporting_ when aborted from a callback: it stays there,
  // callback-less, and keeps its owner so a second Abort stays harmless.
  if (std::find_if(Reporting_.begin(), Reporting_.end(), [&](const StatePtr& s) { return s.get() == &state; }) ==
      Reporting_.end())
    state.Owner = nullptr;
}

void HttpClient::AbortAll() {
  // Cancel edits the lists: work on copies.
  for (const StatePtr& state : std::vector<StatePtr>(Active_)) Cancel(*state);
  for (const StatePtr& state : std::vector<StatePtr>(Finished_)) Cancel(*state);
}

void HttpClient::Poll() {
  if (bPolling_ || (Active_.empty() && Finished_.empty())) return;
  if (!Active_.empty()) {
    auto* multi = static_cast<CURLM*>(Multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      HttpRequestState* raw = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
      const CURLcode code = msg->data.result;  // read before the handle goes
      auto it = std::find_if(Active_.begin(), Active_.end(), [&](const StatePtr& s) { return s.get() == raw; });
      if (it != Active_.end()) Finish(StatePtr(*it), code);
    }
  }

  // Callbacks may start, abort or destroy: report from a list of our own.
  bPolling_ = true;
  Reporting_.swap(Finished_);
  const std::shared_ptr<bool> alive = bAlive_;
  for (size_t i = 0; i < Reporting_.size(); ++i) {
    const StatePtr state = Reporting_[i];
    state->Owner = nullptr;  // reported: no longer the client's
    FCallback callback = std::move(state->OnDone);
    state->OnDone = nullptr;
    if (callback) callback(state->Result);
    if (!*alive) return;  // the client died in the callback: touch nothing
  }
  Reporting_.clear();
  bPolling_ = false;
}

}  // namespace engine
