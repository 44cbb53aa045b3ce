// The real server over HTTPS on 127.0.0.1: started in-process on a free
// port (and once as the game_server program), called with cpp-httplib's
// TLS client trusting exactly the certificate the server made.
#include <gtest/gtest.h>

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <cstdio>
#include <fstream>
#include <regex>

#include "TempDir.h"
#include "engine/core/Log.h"
#include "tools/server/Certificate.h"
#include "tools/server/Server.h"

namespace gameserver {
namespace {

using nlohmann::json;
using test::TempDir;

// A file that cannot be opened reads as an empty string, so a comparison with expected text fails
// instead of throwing.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Keeps the permission bits only. A failed stat gives 0, which matches none of the modes expected
// below, so a missing file shows up as a failure.
unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// Time limits with room for a loaded machine (sanitizers, parallel tests):
// a slow answer must not read as a failure.
void GenerousTimeLimits(httplib::SSLClient& client) {
  client.set_connection_timeout(60);
  client.set_read_timeout(60);
  client.set_write_timeout(60);
}

// The version header is sent with every request; the Authorization header only when there is a
// token, so leaving the argument out tests the call without one.
httplib::Headers Headers(const std::string& token = {}) {
  httplib::Headers h{{"api-version", "1.0"}};
  if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
  return h;
}

class ServerEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir_.Write("cfg/General.bytes", "hello");
    Dir_.Write("cfg/Hero.bytes", std::string("\x00\x01\xff", 3));
    // The length is given because the first byte is zero; built from the bare literal, the string
    // would end there and be empty.
    Dir_.Write("outside.bytes", "never served");
    Start();
  }

  // Kept apart from SetUp() so that a test can start a second server over the same folders. No
  // port is chosen here; the one actually in use is read back from Port(), and clients connect to
  // that.
  void Start() {
    FServerDef def;
    def.DataDir = Dir_.Sub("data");
    def.ConfigDir = Dir_.Sub("cfg");
    def.TokenTtlSeconds = 60;
    // The server takes its time from the test, so a token can expire without any waiting.
    def.Now = [this] { return Now_.load(); };
    def.Pbkdf2Iterations = 1000;
    Server_ = std::make_unique<GameServer>(def);
    ASSERT_TRUE(Server_->Start());
    ASSERT_GT(Server_->Port(), 0);
  }

  // Trusts just the certificate this server wrote, with verification on. It must be called after
  // Start(), since both the port and the certificate path come from the running server.
  std::unique_ptr<httplib::SSLClient> Client() const {
    auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", Server_->Port());
    client->set_ca_cert_path(Server_->CertPath().c_str());
    client->enable_server_certificate_verification(true);
    GenerousTimeLimits(*client);
    return client;
  }

  // Every body is kept, to check where the password shows up.
  httplib::Result Get(const std::string& path, const std::string& token = {}) {
    // Each call opens a client of its own. When the request itself fails there is no body to keep,
    // and the caller gets the failed result to examine.
    auto r = Client()->Get(path.c_str(), Headers(token));
    if (r) Bodies_.push_back(r->body);
    return r;
  }
  httplib::Result Post(const std::string& path, const std::string& body, const std::string& token = {}) {
    auto r = Client()->Post(path.c_str(), Headers(token), body, "application/json");
    if (r) Bodies_.push_back(r->body);
    return r;
  }

  // Returns UID 0 and an empty password when no answer came. EXPECT is used because gtest's ASSERT
  // macros can only be used in functions returning void.
  std::pair<std::int64_t, std::string> CreateAccount(const std::string& name) {
    auto r = Post("/api/User/", json{{"UID", -1}, {"Name", name}, {"Password", ""}}.dump());
    EXPECT_TRUE(r);
    if (!r) return {};
    EXPECT_EQ(r->status, 200);
    const auto auth = json::parse(r->body);
    return {auth.at("ID").get<std::int64_t>(), auth.at("Password").get<std::string>()};
  }
  // Any failure comes back as an empty string, which is what callers check for.
  std::string FetchToken(std::int64_t uid, const std::string& password) {
    auto r = Post("/api/User/GetToken/", json{{"ID", uid}, {"Password", password}}.dump());
    EXPECT_TRUE(r);
    return r && r->status == 200 ? r->body : std::string();
  }

  engine::LogCapture Capture_;
  TempDir Dir_;
  // Atomic because the server reads it from its own threads while the test moves it. It is
  // declared before Server_, so it is destroyed after the server that reads it through the lambda
  // in Start().
  std::atomic<std::int64_t> Now_{1'800'000'000};
  std::unique_ptr<GameServer> Server_;
  std::vector<std::string> Bodies_;
};

TEST_F(ServerEndToEnd, AccountRoundTripAndTokens) {
  auto probe = Get("/");
  ASSERT_TRUE(probe) << httplib::to_string(probe.error());
  EXPECT_EQ(probe->status, 200);

  const auto [uidA, passwordA] = CreateAccount("Warrior");
  // The same name twice is intended: names need not be unique, and the UID tells the accounts
  // apart.
  const auto [uidB, passwordB] = CreateAccount("Warrior");
  ASSERT_GT(uidA, 0);
  ASSERT_NE(uidA, uidB);
  const std::string tokenA = FetchToken(uidA, passwordA);
  ASSERT_FALSE(tokenA.empty());

  const auto user = [](std::int64_t uid, const std::string& name) {
    return json{{"UID", uid}, {"Name", name}, {"Inventory", {{"ActiveHeroUID", "H1"}}}}.dump();
  };
  auto updated = Post("/api/User/Update/", user(uidA, "Warrior#" + std::to_string(uidA)), tokenA);
  ASSERT_TRUE(updated);
  EXPECT_EQ(updated->status, 200);
  EXPECT_EQ(json::parse(updated->body)["HasCompletedAchievements"], false);

  EXPECT_EQ(Post("/api/User/Update/", user(uidA, "x"))->status, 401);
  // Two characters short, the signature part can no longer match.
  EXPECT_EQ(Post("/api/User/Update/", user(uidA, "x"), tokenA.substr(0, tokenA.size() - 2))->status, 401);
  // 403 and not 401: the token is valid, but it belongs to another account than the one named in
  // the body.
  EXPECT_EQ(Post("/api/User/Update/", user(uidB, "x"), tokenA)->status, 403);
  EXPECT_EQ(Post("/api/User/GetToken/", json{{"ID", uidA}, {"Password", passwordB}}.dump())->status, 401);

  Now_ += 60;  // the token's lifetime
  // The token was issued for 60 seconds and the clock has moved by exactly 60, so a token is
  // already refused in the second it expires. The password is not affected and earns a new one.
  EXPECT_EQ(Post("/api/User/Update/", user(uidA, "late"), tokenA)->status, 401);
  EXPECT_EQ(Post("/api/User/Update/", user(uidA, "again"), FetchToken(uidA, passwordA))->status, 200);

  // Each password appears in exactly one answer: the one that created it.
  for (const auto& password : {passwordA, passwordB}) {
    int seen = 0;
    for (const auto& body : Bodies_) seen += body.find(password) != std::string::npos;
    EXPECT_EQ(seen, 1);
  }
  // No look-up by UID: "User/" + text is the games-service look-up, which needs a proof.
  EXPECT_EQ(Get("/api/User/" + std::to_string(uidA))->status, 401);
}

// The threads use their own clients and not the fixture's Post(), which appends to the shared
// Bodies_ without a lock. Results go to separate vector elements, so they need no lock either, and
// are checked after the joins.
TEST_F(ServerEndToEnd, ParallelClientsGetDistinctAccounts) {
  constexpr int kClients = 8;
  std::vector<std::int64_t> uids(kClients, 0);
  std::vector<int> updateStatus(kClients, 0);
  std::vector<std::thread> threads;
  for (int i = 0; i < kClients; ++i) {
    threads.emplace_back([&, i] {
      auto client = Client();
      auto created = client->Post("/api/User/", Headers(), R"({"UID":-1,"Name":"Warrior"})", "application/json");
      // Leaving early keeps this client's 0 in both vectors, which the checks after the joins
      // report.
      if (!created || created->status != 200) return;
      const auto auth = json::parse(created->body);
      // The answer to the creation holds ID and Password, just what GetToken reads, so it is
      // posted back unchanged.
      auto token = client->Post("/api/User/GetToken/", Headers(), auth.dump(), "application/json");
      if (!token || token->status != 200) return;
      auto updated = client->Post("/api/User/Update/", Headers(token->body),
                                  json{{"UID", auth["ID"]}, {"Name", "P" + std::to_string(i)}}.dump(),
                                  "application/json");
      uids[i] = auth["ID"].get<std::int64_t>();
      updateStatus[i] = updated ? updated->status : -1;
    });
  }
  for (auto& t : threads) t.join();
  // Sorting brings the smallest UID to the front and equal ones side by side. A client that gave
  // up left a 0, which fails the first check; two clients sharing an account fail the second.
  std::sort(uids.begin(), uids.end());
  EXPECT_GT(uids.front(), 0);
  EXPECT_EQ(std::adjacent_find(uids.begin(), uids.end()), uids.end());
  for (int status : updateStatus) EXPECT_EQ(status, 200);
}

TEST_F(ServerEndToEnd, ConfigsMatchTheirFilesAndNamesStayInTheFolder) {
  auto list = Get("/api/Config/?version=21");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->status, 200);
  EXPECT_EQ(json::parse(list->body), json::parse(R"([
      {"name": "General", "md5": "5d41402abc4b2a76b9719d911017c592"},
      {"name": "Hero", "md5": "ffbb8cd5a232b7d906904533e9609f48"}])"));
  EXPECT_EQ(Get("/api/Config/General")->body, "aGVsbG8=");
  // The body is the file in standard base64. The bytes 00 01 ff split into the six-bit values 0,
  // 0, 7 and 63, which are A, A, H and /.
  EXPECT_EQ(Get("/api/Config/Hero")->body, "AAH/");

  // Slashes and dots are tried both plain and percent-encoded. The expected 400 means the name
  // itself is refused, as opposed to a 404 for a name that is merely absent.
  for (const char* path : {"/api/Config/../outside", "/api/Config/..%2Foutside", "/api/Config/%2E%2E",
                           "/api/Config/cfg%2FGeneral", "/api/Config/a/b"}) {
    auto r = Get(path);
    ASSERT_TRUE(r) << path;
    EXPECT_EQ(r->status, 400) << path;
    EXPECT_EQ(r->body.find("never served"), std::string::npos);
  }
  EXPECT_EQ(Get("/api/Nowhere/")->status, 404);
}

TEST_F(ServerEndToEnd, IdentityIsPrivateAndKeptAcrossRestarts) {
  const std::string data = Dir_.Sub("data");
  // The folder is open to its owner alone, and so are the key, the token secret and the account
  // database inside it.
  EXPECT_EQ(ModeOf(data), 0700u);
  EXPECT_EQ(ModeOf(data + "/server.key"), 0600u);
  EXPECT_EQ(ModeOf(data + "/token.secret"), 0600u);
  EXPECT_EQ(ModeOf(data + "/accounts.sqlite"), 0600u);
  EXPECT_EQ(Server_->CertPath(), data + "/server.crt");
  EXPECT_EQ(ReadAll(Server_->PortFilePath()), std::to_string(Server_->Port()) + "\n");

  const auto [uid, password] = CreateAccount("Keeper");
  const std::string token = FetchToken(uid, password);
  const std::string cert = ReadAll(Server_->CertPath());
  const std::string key = ReadAll(data + "/server.key");

  // Without this, Start() would build the new server while the old one still existed, since the
  // pointer is only replaced afterwards, and both would be using the same data folder.
  Server_.reset();
  Start();
  EXPECT_EQ(ReadAll(Server_->CertPath()), cert);
  EXPECT_EQ(ReadAll(data + "/server.key"), key);
  // Same secret and accounts: the earlier token and password still work.
  EXPECT_EQ(Post("/api/User/Update/", json{{"UID", uid}, {"Name", "Kept"}}.dump(), token)->status, 200);
  // The clock has not moved since the first token, so the check above rests on the secret being
  // the same; this one rests on the stored password.
  EXPECT_FALSE(FetchToken(uid, password).empty());
}

TEST_F(ServerEndToEnd, ClientWithoutTheCertificateRefusesTheServer) {
  // Trusting another server's certificate of the same making is not enough.
  TempDir other;
  // Made by the same function the server's data folder relies on, but in another folder, so it is
  // a different certificate with a different key.
  const CertificatePaths otherCert = EnsureCertificate(other.Path());
  ASSERT_FALSE(otherCert.Cert.empty());
  httplib::SSLClient stranger("127.0.0.1", Server_->Port());
  stranger.set_ca_cert_path(otherCert.Cert.c_str());
  stranger.enable_server_certificate_verification(true);
  auto r = stranger.Get("/");
  EXPECT_FALSE(r);

  // The certificate also names "localhost".
  httplib::SSLClient byName("localhost", Server_->Port());
  byName.set_ca_cert_path(Server_->CertPath().c_str());
  byName.enable_server_certificate_verification(true);
  GenerousTimeLimits(byName);
  auto named = byName.Get("/");
  ASSERT_TRUE(named) << httplib::to_string(named.error());
  EXPECT_EQ(named->status, 200);
}

TEST_F(ServerEndToEnd, ABusyPortIsReportedNotIgnored) {
  TempDir other;
  FServerDef def;
  def.DataDir = other.Sub("data");
  // The second server has its own data folder, so the port is the only thing the two compete for.
  def.Port = Server_->Port();
  GameServer second(def);
  EXPECT_FALSE(second.Start());
  EXPECT_TRUE(Capture_.Has(engine::LogLevel::Error, "Cannot listen on 127.0.0.1:" + std::to_string(Server_->Port())));
  EXPECT_EQ(Get("/")->status, 200);  // the first one still serves
}

// The program itself: flags, its two lines on stdout, SIGTERM.
TEST(ServerProgram, StartsOnAFreePortAndStopsOnSigterm) {
  TempDir dir;
  dir.Write("cfg/General.bytes", "hello");
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    // These strings have names so that the pointers from c_str() stay valid until execl replaces
    // the process.
    const std::string data = dir.Sub("data"), cfg = dir.Sub("cfg");
    ::execl(GAME_SERVER_EXE, GAME_SERVER_EXE, "--port", "0", "--data-dir", data.c_str(), "--config-dir", cfg.c_str(),
            "--bind", "127.0.0.1", "--token-ttl", "7200", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  // Whatever fails below, the child does not outlive the test.
  struct Reaper {
    // The destructor also runs when an ASSERT below returns early; it then kills the program and
    // waits for it, leaving no process behind.
    pid_t Pid;
    bool bReaped = false;
    ~Reaper() {
      if (bReaped) return;
      ::kill(Pid, SIGKILL);
      ::waitpid(Pid, nullptr, 0);
    }
  } reaper{pid};
  // The stream takes over the reading end, so fclose closes it. The parent has already closed its
  // copy of the writing end; if it had not, fgets would wait forever for a child that died without
  // printing.
  FILE* stream = ::fdopen(out[0], "r");
  char line[512];
  std::string certLine, listenLine;
  if (std::fgets(line, sizeof line, stream)) certLine = line;
  // The two lines come in a fixed order. Reading the second also serves as the wait for the server
  // to be ready, so no sleep is needed before connecting.
  if (std::fgets(line, sizeof line, stream)) listenLine = line;
  EXPECT_EQ(certLine, "certificate: " + dir.Sub("data") + "/server.crt\n");
  std::smatch m;
  // The program was asked for port 0, so the port it really got is known only from this line; the
  // port file has to agree with it.
  ASSERT_TRUE(std::regex_match(listenLine, m, std::regex(R"(listening on 127\.0\.0\.1:(\d+)\n)"))) << listenLine;
  const int port = std::stoi(m[1]);
  EXPECT_EQ(ReadAll(dir.Sub("data/server.port")), std::to_string(port) + "\n");

  httplib::SSLClient client("127.0.0.1", port);
  client.set_ca_cert_path(dir.Sub("data/server.crt").c_str());
  client.enable_server_certificate_verification(true);
  GenerousTimeLimits(client);
  auto created = client.Post("/api/User/", Headers(), R"({"UID":-1,"Name":"Warrior"})", "application/json");
  ASSERT_TRUE(created) << httplib::to_string(created.error());
  const auto auth = json::parse(created->body);
  auto token = client.Post("/api/User/GetToken/", Headers(), auth.dump(), "application/json");
  ASSERT_TRUE(token);
  ASSERT_EQ(token->status, 200);
  // The lifetime flag reaches the token: exp - iat is what it asked (not
  // the default hour). Long enough that the signed update below never meets
  // an expired token, however slowly a loaded machine gets there.
  const std::string& t = token->body;
  // Takes the text between the first and the last dot, which is the token's payload.
  std::string payload = t.substr(t.find('.') + 1, t.rfind('.') - t.find('.') - 1);
  // OpenSSL decodes the standard alphabet with padding only, so the two URL-safe characters are
  // mapped back and the length is filled up to a multiple of four.
  for (char& c : payload) c = c == '-' ? '+' : c == '_' ? '/' : c;
  while (payload.size() % 4) payload += '=';
  std::string decoded(payload.size(), '\0');
  decoded.resize(EVP_DecodeBlock(reinterpret_cast<unsigned char*>(decoded.data()),
                                 reinterpret_cast<const unsigned char*>(payload.data()), static_cast<int>(payload.size())));
  // EVP_DecodeBlock counts padding as decoded zero bytes. Ten characters padded to twelve give 9
  // bytes of which 7 are real, so everything after the closing brace is cut off before parsing.
  const auto claims = json::parse(decoded.substr(0, decoded.find_last_of('}') + 1));
  EXPECT_EQ(claims["exp"].get<std::int64_t>() - claims["iat"].get<std::int64_t>(), 7200);
  auto updated = client.Post("/api/User/Update/", Headers(token->body),
                             json{{"UID", auth["ID"]}, {"Name", "Warrior#1"}}.dump(), "application/json");
  ASSERT_TRUE(updated);
  EXPECT_EQ(updated->status, 200);

  ::kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // After a successful wait the process id may be given to another process, so the Reaper must not
  // signal it any more.
  reaper.bReaped = true;
  EXPECT_TRUE(WIFEXITED(status));
  // An exit code of 0 means that the program handled SIGTERM and ended by itself; dying from the
  // signal would already fail the check above.
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::fclose(stream);
}

}  // namespace
}  // namespace gameserver
