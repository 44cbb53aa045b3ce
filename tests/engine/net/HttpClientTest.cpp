/*
 * Runs the HTTP client against servers on the loopback address and checks results, trust in
 * certificates, aborts and callbacks. The test thread starts requests and then keeps calling Poll
 * until their handles report done; callbacks arrive from Poll, so counters they capture need no
 * locking. One TLS and one plain server are shared by the suite, together with a certificate file
 * in a temporary directory. Tests that close the gate or need another certificate start a server
 * of their own, and raw sockets play the peers that stay silent or refuse.
 */
#include "engine/net/HttpClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "tests/engine/net/TestCert.h"

namespace engine {
namespace {

using test::MakeSelfSignedCert;
using test::TestCert;

// --- loopback servers ---------------------------------------------------------

// Runs an httplib server on 127.0.0.1 on a free port in a thread of its own.
class TestServer {
 public:
  // The routes go in before the thread starts, so no request can arrive ahead of them. Binding
  // happens here and not in the thread, so the port is known when the constructor returns. If
  // binding fails no thread is started, and users of the server check that Port() is above 0.
  explicit TestServer(std::unique_ptr<httplib::Server> server) : Server_(std::move(server)) {
    InstallRoutes(*Server_);
    Port_ = Server_->bind_to_any_port("127.0.0.1");
    if (Port_ > 0) {
      Thread_ = std::thread([this] {
        Server_->listen_after_bind();
        // Reached when listening ends, including when it fails at once. Without this flag the
        // constructor would wait forever for a server that never runs.
        bListenEnded_ = true;
      });
      // stop() before the thread has begun listening does nothing, and the
      // join below would then wait forever: let it start (or fail) first,
      // however long a loaded machine takes to schedule it.
      while (!Server_->is_running() && !bListenEnded_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~TestServer() {
    OpenGate();  // a handler waiting at the gate would keep stop() from ending
    Server_->stop();
    // There is no thread to join when binding failed. Otherwise the join must finish before the
    // members go, because the thread still uses Server_.
    if (Thread_.joinable()) Thread_.join();
  }
  // "/slow" sends the first half of its body, then waits here until the
  // gate opens. Open by default.
  void CloseGate() {
    std::lock_guard lock(GateMutex_);
    bGateOpen_ = false;
  }
  void OpenGate() {
    {
      // The flag changes under the mutex the handler waits with. A handler that has just seen the
      // gate closed but is not yet asleep therefore cannot miss the notification.
      std::lock_guard lock(GateMutex_);
      bGateOpen_ = true;
    }
    Gate_.notify_all();
  }
  static constexpr size_t kSlowSize = 64 * 1024;
  int Port() const { return Port_; }
  int Hits() const { return Hits_; }

 private:
  void InstallRoutes(httplib::Server& s) {
    // The reply repeats the request headers the tests set, so the client's side alone shows what
    // really went over the wire.
    s.Get("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      ++Hits_;
      res.set_header("X-Reply", "yes");
      res.set_content("GET " + req.get_header_value("X-Test") + " " + req.get_header_value("Authorization") +
                          " api-version=" + req.get_header_value("api-version"),
                      "text/plain");
    });
    s.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      ++Hits_;
      res.set_content("POST " + req.get_header_value("Content-Type") + " " + req.body, "application/json");
    });
    s.Get("/missing", [this](const httplib::Request&, httplib::Response& res) {
      ++Hits_;
      res.status = 404;
      res.set_content("nothing here", "text/plain");
    });
    // The redirect has a body of its own. A client that followed it would show the reply of
    // "/echo" with status 200 instead of 302 and this text.
    s.Get("/moved", [this](const httplib::Request&, httplib::Response& res) {
      ++Hits_;
      res.set_redirect("/echo");
      res.set_content("moved to /echo", "text/plain");
    });
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      ++Hits_;
      // httplib calls the provider again and again with the current offset and the length still to
      // send, until the full size is written. The size is announced up front, which gives the
      // client its expected total.
      res.set_content_provider(kSlowSize, "application/octet-stream",
                               [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                 const size_t half = kSlowSize / 2;
                                 if (offset >= half) {
                                   std::unique_lock lock(GateMutex_);
                                   Gate_.wait(lock, [this] { return bGateOpen_; });
                                 }
                                 // A chunk never crosses the middle. At offset 0 the end is 32768,
                                 // so at most the first half goes out; at offset 32768 the call
                                 // waits for the gate, and then the end is 65536.
                                 const size_t end = offset < half ? half : kSlowSize;
                                 const std::string chunk(std::min(length, end - offset), 'x');
                                 return sink.write(chunk.data(), chunk.size());
                               });
    });
  }

  std::unique_ptr<httplib::Server> Server_;
  std::thread Thread_;
  int Port_ = -1;
  // Handlers count on the server's threads while the test thread reads, hence atomic.
  std::atomic<int> Hits_{0};
  std::atomic<bool> bListenEnded_{false};
  std::mutex GateMutex_;
  std::condition_variable Gate_;
  // Guarded by GateMutex_.
  bool bGateOpen_ = true;
};

// A TCP socket on 127.0.0.1 that either listens and never answers (the
// kernel completes the connection, nobody reads) or is bound without
// listening, which refuses every connection.
class RawSocket {
 public:
  explicit RawSocket(bool bListen) {
    Fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which makes the kernel pick a free one. getsockname
    // below reads back which one it was.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(Fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // Without listen the port stays taken by this socket, so no other process can start answering
    // on it while the test expects a refusal.
    if (bListen) ::listen(Fd_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(Fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    Port_ = ntohs(addr.sin_port);
  }
  ~RawSocket() { ::close(Fd_); }
  int Port() const { return Port_; }

 private:
  int Fd_ = -1;
  int Port_ = 0;
};

// Polls like the frame loop until `done` holds. The real-time bound only
// keeps a broken build from hanging the run; it is not a timing check.
template <class F>
bool PollUntil(HttpClient& client, F&& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    client.Poll();
    // Asks again right after the Poll, so a request that has just ended does not cost another
    // sleep.
    if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Drops the result of PollUntil, so a request that ran out of time shows up in the caller's check
// of the outcome.
void PollUntilDone(HttpClient& client, const HttpRequest& request) {
  PollUntil(client, [&] { return request.IsDone(); });
}

// Polls a fixed number of times whatever the requests do. This gives a late or repeated callback
// the chance to show itself before a test counts calls.
void PollFrames(HttpClient& client, int frames) {
  for (int i = 0; i < frames; ++i) {
    client.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Time limit of requests that must succeed against the loopback servers:
// a loaded machine (sanitizers, parallel tests) must never turn a slow
// handshake into a failure.
constexpr int kRoomy = 60;

// Uses the numeric address because the host check compares it with the IP entry of the server's
// certificate.
std::string Url(const char* scheme, int port, const char* path) {
  return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + path;
}

// One HTTPS server with a certificate for 127.0.0.1, its CA file, and a
// plain HTTP server with the same routes.
class HttpClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // mkdtemp overwrites the X characters in place, so the string itself then holds the real
    // directory name. CaFile() builds on it, so this has to come first.
    Dir_ = new std::string((std::filesystem::temp_directory_path() / "nettest-XXXXXX").string());
    ASSERT_NE(::mkdtemp(Dir_->data()), nullptr);
    ServerCert_ = MakeSelfSignedCert("127.0.0.1", "IP:127.0.0.1,DNS:localhost").release();
    ASSERT_NE(ServerCert_, nullptr);
    // The certificate is self-signed, so the same file serves as the CA that clients must trust.
    ASSERT_TRUE(ServerCert_->WritePem(CaFile()));
    Tls_ = new TestServer(std::make_unique<httplib::SSLServer>(ServerCert_->Cert, ServerCert_->Key));
    Plain_ = new TestServer(std::make_unique<httplib::Server>());
    ASSERT_GT(Tls_->Port(), 0);
    ASSERT_GT(Plain_->Port(), 0);
  }
  // The servers are stopped and joined before the certificate they were made from is freed. The
  // directory is removed while Dir_ still names it, and the error code form keeps a failed removal
  // from throwing.
  static void TearDownTestSuite() {
    delete Tls_;
    delete Plain_;
    delete ServerCert_;
    std::error_code ec;
    std::filesystem::remove_all(*Dir_, ec);
    delete Dir_;
  }
  static std::string CaFile() { return *Dir_ + "/server-ca.pem"; }
  static FHttpClientDef TrustingDef() {
    FHttpClientDef def;
    def.ExtraCaFile = CaFile();
    return def;
  }

  static inline std::string* Dir_ = nullptr;
  static inline TestCert* ServerCert_ = nullptr;
  static inline TestServer* Tls_ = nullptr;
  static inline TestServer* Plain_ = nullptr;
};

TEST_F(HttpClientTest, GetPostAndHeadCarryHeadersAndBodies) {
  HttpClient client(TrustingDef());
  int calls = 0;
  FHttpResult seen;
  HttpRequest get = client.Get(Url("https", Tls_->Port(), "/echo"),
                               {{"X-Test", "t1"}, {"Authorization", "Bearer abc.def"}, {"api-version", "1.0"}}, kRoomy,
                               [&](const FHttpResult& r) {
                                 ++calls;
                                 seen = r;
                               });
  HttpRequest post = client.Post(Url("https", Tls_->Port(), "/echo"), R"({"ID":5,"Password":"p"})",
                                 {{"Content-Type", "application/json"}}, kRoomy);
  // httplib answers HEAD from the GET route, so the reply header must arrive while the body stays
  // empty.
  HttpRequest head = client.Head(Url("https", Tls_->Port(), "/echo"), {}, kRoomy);
  // Requests count as pending from the moment they are started, before the first Poll.
  EXPECT_EQ(client.PendingCount(), 3u);
  PollUntilDone(client, get);
  PollUntilDone(client, post);
  PollUntilDone(client, head);
  PollFrames(client, 5);

  ASSERT_EQ(get.Result().Outcome, EHttpOutcome::Success) << get.Result().Error;
  EXPECT_EQ(get.Result().StatusCode, 200);
  EXPECT_EQ(get.Result().Body, "GET t1 Bearer abc.def api-version=1.0");
  // The server sends "X-Reply" and the lookup uses lower case, because header names do not depend
  // on case.
  ASSERT_NE(get.Result().FindHeader("x-reply"), nullptr);
  EXPECT_EQ(*get.Result().FindHeader("x-reply"), "yes");
  EXPECT_TRUE(get.Result().Error.empty());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen.Body, get.Result().Body);

  ASSERT_EQ(post.Result().Outcome, EHttpOutcome::Success) << post.Result().Error;
  EXPECT_EQ(post.Result().Body, R"(POST application/json {"ID":5,"Password":"p"})");

  ASSERT_EQ(head.Result().Outcome, EHttpOutcome::Success) << head.Result().Error;
  EXPECT_EQ(head.Result().StatusCode, 200);
  EXPECT_TRUE(head.Result().Body.empty());
  EXPECT_NE(head.Result().FindHeader("X-Reply"), nullptr);
  EXPECT_EQ(client.PendingCount(), 0u);
}

TEST_F(HttpClientTest, StatusOutsideTwoHundredsIsAnHttpErrorWithItsBody) {
  HttpClient client(TrustingDef());
  struct {
    const char* Path;
    long Status;
    const char* Body;
  } cases[] = {
      {"/missing", 404, "nothing here"},
      // Redirects are not followed: the answer is the redirect's own, an error.
      {"/moved", 302, "moved to /echo"},
  };
  // Both schemes must treat an error status alike: the body is kept, and the error text names the
  // status code.
  for (const auto& c : cases) {
    for (const char* scheme : {"https", "http"}) {
      SCOPED_TRACE(std::string(scheme) + " " + c.Path);
      const int port = std::string(scheme) == "https" ? Tls_->Port() : Plain_->Port();
      HttpRequest r = client.Get(Url(scheme, port, c.Path), {}, kRoomy);
      PollUntilDone(client, r);
      EXPECT_EQ(r.Result().Outcome, EHttpOutcome::HttpError) << r.Result().Error;
      EXPECT_FALSE(r.Result().IsSuccess());
      EXPECT_EQ(r.Result().StatusCode, c.Status);
      EXPECT_EQ(r.Result().Body, c.Body);
      EXPECT_NE(r.Result().Error.find(std::to_string(c.Status)), std::string::npos) << r.Result().Error;
    }
  }
}

TEST_F(HttpClientTest, ProgressIsReadableWhileTheBodyArrives) {
  // A server of its own: its gate holds the second half of "/slow".
  TestServer server(std::make_unique<httplib::Server>());
  ASSERT_GT(server.Port(), 0);
  // Closed before the request starts; otherwise the whole body could arrive before progress is
  // read.
  server.CloseGate();
  HttpClient client;
  HttpRequest r = client.Get(Url("http", server.Port(), "/slow"), {}, kRoomy);
  EXPECT_EQ(r.Progress().Received, 0u);
  const size_t half = TestServer::kSlowSize / 2;
  // Also stops when the request ends early, so a failure is reported at once instead of after the
  // long polling limit.
  ASSERT_TRUE(PollUntil(client, [&] { return r.IsDone() || r.Progress().Received >= half; }));
  // The rest is held back, so this is the middle of the transfer.
  EXPECT_FALSE(r.IsDone()) << r.Result().Error;
  // Exactly 32768 bytes, since the server holds back everything after the middle.
  EXPECT_EQ(r.Progress().Received, half);
  EXPECT_EQ(r.Progress().Expected, TestServer::kSlowSize);

  server.OpenGate();
  PollUntilDone(client, r);
  ASSERT_EQ(r.Result().Outcome, EHttpOutcome::Success) << r.Result().Error;
  EXPECT_EQ(r.Result().Body.size(), TestServer::kSlowSize);
  EXPECT_EQ(r.Progress().Received, TestServer::kSlowSize);
  EXPECT_EQ(r.Progress().Expected, TestServer::kSlowSize);
  // An empty handle can be asked too and reports nothing received.
  EXPECT_EQ(HttpRequest().Progress().Received, 0u);
}

TEST_F(HttpClientTest, UnreachableServersAreNetworkErrors) {
  RawSocket silent(/*bListen=*/true);
  RawSocket refusing(/*bListen=*/false);
  HttpClient client(TrustingDef());
  // The silent socket can only end by the time limit, once while waiting for an answer and once
  // during the TLS handshake. The file URL must end as an error with an empty body, not with the
  // contents of a local file.
  struct {
    const char* Name;
    std::string Url;
  } cases[] = {
      {"accepts, never answers", Url("http", silent.Port(), "/echo")},
      {"accepts, never answers the TLS handshake", Url("https", silent.Port(), "/echo")},
      {"refuses", Url("http", refusing.Port(), "/echo")},
      {"not http", "file:///etc/passwd"},
  };
  for (const auto& c : cases) {
    int calls = 0;
    HttpRequest r = client.Get(c.Url, {}, /*timeoutSeconds=*/1, [&](const FHttpResult&) { ++calls; });
    PollUntilDone(client, r);
    // One more Poll after the end, so that a callback made twice would be counted.
    client.Poll();
    EXPECT_EQ(r.Result().Outcome, EHttpOutcome::NetworkError) << c.Name;
    EXPECT_FALSE(r.Result().Error.empty()) << c.Name;
    EXPECT_TRUE(r.Result().Body.empty()) << c.Name;
    EXPECT_EQ(calls, 1) << c.Name;
  }
}

TEST_F(HttpClientTest, UntrustedCertificatesAreRefused) {
  // Trusted, but made for another name: the host check must refuse it.
  auto otherName = MakeSelfSignedCert("game.invalid", "DNS:game.invalid");
  ASSERT_NE(otherName, nullptr);
  const std::string otherNameFile = *Dir_ + "/other-name.pem";
  ASSERT_TRUE(otherName->WritePem(otherNameFile));
  TestServer wrongName(std::make_unique<httplib::SSLServer>(otherName->Cert, otherName->Key));

  // Carries the same address as the real server but has a different key. The name matches, so the
  // refusal can only come from missing trust.
  auto stranger = MakeSelfSignedCert("127.0.0.1", "IP:127.0.0.1");
  ASSERT_NE(stranger, nullptr);
  const std::string strangerFile = *Dir_ + "/stranger.pem";
  ASSERT_TRUE(stranger->WritePem(strangerFile));

  struct {
    const char* Name;
    std::string CaFile;
    int Port;
  } cases[] = {
      {"system CAs only", "", Tls_->Port()},
      {"another CA trusted", strangerFile, Tls_->Port()},
      {"trusted, wrong host name", otherNameFile, wrongName.Port()},
  };
  for (const auto& c : cases) {
    FHttpClientDef def;
    def.ExtraCaFile = c.CaFile;
    HttpClient client(def);
    HttpRequest r = client.Get(Url("https", c.Port, "/echo"), {}, kRoomy);
    PollUntilDone(client, r);
    EXPECT_EQ(r.Result().Outcome, EHttpOutcome::NetworkError) << c.Name;
    // The handshake fails before any HTTP answer exists, so there is no status to report.
    EXPECT_EQ(r.Result().StatusCode, 0) << c.Name;
  }
  // No handler ran, so the request and its headers never reached the server with the wrong name.
  EXPECT_EQ(wrongName.Hits(), 0);
}

TEST_F(HttpClientTest, ExtraCaIsTrustedBesidesTheBundleNotInItsPlace) {
  // A stand-in for the system bundle, with a server of its own.
  auto bundleCa = MakeSelfSignedCert("127.0.0.1", "IP:127.0.0.1");
  ASSERT_NE(bundleCa, nullptr);
  const std::string bundleFile = *Dir_ + "/bundle.pem";
  ASSERT_TRUE(bundleCa->WritePem(bundleFile));
  TestServer bundleServer(std::make_unique<httplib::SSLServer>(bundleCa->Cert, bundleCa->Key));

  const std::string bundleUrl = Url("https", bundleServer.Port(), "/echo");
  const std::string extraUrl = Url("https", Tls_->Port(), "/echo");
  // Both orders: the first handshake of a client may fill a cached store.
  for (bool bExtraFirst : {true, false}) {
    FHttpClientDef def;
    def.CaBundleFile = bundleFile;
    def.ExtraCaFile = CaFile();
    HttpClient client(def);
    // Both servers are visited by one client in turn, so trust set up for the first connection
    // must also hold for the second.
    for (const std::string& url : bExtraFirst ? std::vector{extraUrl, bundleUrl} : std::vector{bundleUrl, extraUrl}) {
      HttpRequest r = client.Get(url, {}, kRoomy);
      PollUntilDone(client, r);
      EXPECT_EQ(r.Result().Outcome, EHttpOutcome::Success) << url << " " << r.Result().Error;
    }
  }
  // Without the extra certificate only the bundle's server is trusted.
  FHttpClientDef bundleOnly;
  bundleOnly.CaBundleFile = bundleFile;
  HttpClient client(bundleOnly);
  HttpRequest bundled = client.Get(bundleUrl, {}, kRoomy);
  HttpRequest extra = client.Get(extraUrl, {}, kRoomy);
  PollUntilDone(client, bundled);
  PollUntilDone(client, extra);
  EXPECT_EQ(bundled.Result().Outcome, EHttpOutcome::Success) << bundled.Result().Error;
  EXPECT_EQ(extra.Result().Outcome, EHttpOutcome::NetworkError);
}

TEST_F(HttpClientTest, MissingCaFileIsLoggedAndOnlySystemCasAreTrusted) {
  // The capture has to exist before the client, because the unreadable file is reported while the
  // client is being constructed.
  LogCapture capture;
  FHttpClientDef def;
  def.ExtraCaFile = *Dir_ + "/absent.pem";
  HttpClient client(def);
  EXPECT_TRUE(capture.Has(LogLevel::Error, "HTTP client cannot read the trusted certificate file " + def.ExtraCaFile));
  HttpRequest r = client.Get(Url("https", Tls_->Port(), "/echo"), {}, kRoomy);
  PollUntilDone(client, r);
  // A missing file must not loosen the check: the server's certificate stays untrusted and the
  // request fails.
  EXPECT_EQ(r.Result().Outcome, EHttpOutcome::NetworkError);
}

TEST_F(HttpClientTest, AbortEndsAtOnceAndNeverCallsBack) {
  RawSocket silent(/*bListen=*/true);
  HttpClient client(TrustingDef());
  int calls = 0;
  HttpRequest r = client.Get(Url("http", silent.Port(), "/"), {}, 30, [&](const FHttpResult&) { ++calls; });
  // Gives the connection time to get under way, so that a running request is aborted and not one
  // that is still waiting to start.
  PollFrames(client, 5);
  EXPECT_FALSE(r.IsDone());
  r.Abort();
  // The handle is done and the pending count drops with no Poll in between. The frames polled
  // afterwards must not bring the callback back.
  EXPECT_TRUE(r.IsDone());
  EXPECT_EQ(r.Result().Outcome, EHttpOutcome::Aborted);
  EXPECT_EQ(client.PendingCount(), 0u);
  r.Abort();  // twice is harmless
  PollFrames(client, 5);
  EXPECT_EQ(calls, 0);

  // An ended request keeps its result; aborting it only drops the callback.
  HttpRequest done = client.Get(Url("http", Plain_->Port(), "/echo"), {}, kRoomy);
  PollUntilDone(client, done);
  done.Abort();
  EXPECT_EQ(done.Result().Outcome, EHttpOutcome::Success);
}

TEST_F(HttpClientTest, DestroyingTheClientAbortsWithoutCallbacks) {
  RawSocket silent(/*bListen=*/true);
  int calls = 0;
  // Declared outside the block so that the handles outlive the client. Their results must stay
  // readable after it is gone.
  HttpRequest open, failed;
  {
    HttpClient client(TrustingDef());
    open = client.Get(Url("http", silent.Port(), "/"), {}, 30, [&](const FHttpResult&) { ++calls; });
    PollFrames(client, 3);
    EXPECT_FALSE(open.IsDone());
    // Failed before sending: its report waits for a Poll that never comes.
    failed = client.Get(Url("http", Plain_->Port(), "/echo"), {{"X-Bad", "a\r\nX-Injected: 1"}}, kRoomy,
                        [&](const FHttpResult&) { ++calls; });
  }
  // The running request ends as aborted, while the one that had already failed keeps its own
  // outcome.
  EXPECT_EQ(open.Result().Outcome, EHttpOutcome::Aborted);
  EXPECT_EQ(failed.Result().Outcome, EHttpOutcome::NetworkError);
  open.Abort();  // the client is gone: harmless
  EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, CallbacksMayStartRequestsOrDestroyTheClient) {
  // A callback that starts the next request, as a token fetch does.
  {
    HttpClient client(TrustingDef());
    HttpRequest second;
    HttpRequest first = client.Get(Url("https", Tls_->Port(), "/echo"), {}, kRoomy, [&](const FHttpResult& r) {
      EXPECT_TRUE(r.IsSuccess());
      // Starts a request from inside Poll, so the client must cope with its list of requests
      // growing while it is delivering reports.
      second = client.Get(Url("https", Tls_->Port(), "/missing"), {}, kRoomy);
    });
    PollUntilDone(client, first);
    // Nothing polls between the end of the first request and this check, so the callback must have
    // run in the same Poll that marked the request as done.
    ASSERT_TRUE(second.IsValid());
    PollUntilDone(client, second);
    EXPECT_TRUE(second.Result().IsHttpError());
  }
  // A callback that destroys the client: the other reports are dropped.
  {
    auto client = std::make_unique<HttpClient>(TrustingDef());
    int calls = 0;
    std::vector<HttpRequest> requests;
    // A header name with a space fails before anything is sent. All three reports are therefore
    // waiting when Poll is called once, and the first callback removes the client before the other
    // two.
    for (int i = 0; i < 3; ++i)
      requests.push_back(client->Get(Url("http", Plain_->Port(), "/echo"), {{"Bad Name", "x"}}, kRoomy,
                                     [&](const FHttpResult&) {
                                       ++calls;
                                       // Destroys the client inside its own Poll, which must not
                                       // touch its members once the callback returns.
                                       client.reset();
                                     }));
    client->Poll();
    EXPECT_EQ(client, nullptr);
    EXPECT_EQ(calls, 1);
    // The dropped reports still leave their handles done, and aborting them must work without a
    // client.
    for (HttpRequest& r : requests) {
      EXPECT_TRUE(r.IsDone());
      r.Abort();
    }
  }
}

TEST_F(HttpClientTest, HeaderThatWouldSplitTheRequestIsNeverSent) {
  HttpClient client(TrustingDef());
  // The plain server is shared by the suite, so earlier tests may have raised its count; only the
  // difference matters.
  const int hitsBefore = Plain_->Hits();
  int calls = 0;
  HttpRequest r = client.Get(Url("http", Plain_->Port(), "/echo"), {{"Authorization", "Bearer x\r\nX-Test: injected"}},
                             3, [&](const FHttpResult&) { ++calls; });
  EXPECT_EQ(calls, 0);  // reported from Poll, never from Send
  // A single Poll is enough, since the request was refused locally and waits for no network.
  client.Poll();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(r.Result().Outcome, EHttpOutcome::NetworkError);
  EXPECT_EQ(Plain_->Hits(), hitsBefore);
}

// An empty handle counts as done, so a loop waiting for it ends at once. Its outcome stays
// Pending, so it cannot be mistaken for a success.
TEST(HttpRequest, EmptyHandleIsDoneAndPending) {
  HttpRequest none;
  EXPECT_FALSE(none.IsValid());
  EXPECT_TRUE(none.IsDone());
  EXPECT_EQ(none.Result().Outcome, EHttpOutcome::Pending);
  none.Abort();
}

}  // namespace
}  // namespace engine
