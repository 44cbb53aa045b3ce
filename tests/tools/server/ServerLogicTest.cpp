// The server's logic called directly: encodings, tokens, names, accounts and
// the request handler with a clock the test moves.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>

#include "TempDir.h"
#include "engine/core/Log.h"
#include "tools/server/Accounts.h"
#include "tools/server/Api.h"
#include "tools/server/Certificate.h"
#include "tools/server/Files.h"
#include "tools/server/Content.h"
#include "tools/server/Crypto.h"
#include "tools/server/Token.h"

namespace gameserver {
namespace {

using nlohmann::json;
using test::TempDir;

TEST(ServerCrypto, KnownDigestsAndEncodings) {
  // The digest of empty input is defined, so an empty file has a hash like any other.
  EXPECT_EQ(Md5HexLower(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5HexLower("hello"), "5d41402abc4b2a76b9719d911017c592");
  EXPECT_EQ(Base64Encode("hello"), "aGVsbG8=");
  EXPECT_EQ(Base64Encode(""), "");
  // Bytes that map to the two URL-safe characters.
  EXPECT_EQ(Base64UrlEncode("\xfb\xff"), "-_8");
  // The bits of fb ff split into 62, 63 and 60, the last filled up with two zero bits, which gives
  // "-", "_" and "8". Decoding takes the text with or without its padding.
  EXPECT_EQ(Base64UrlDecode("-_8"), std::string("\xfb\xff"));
  EXPECT_EQ(Base64UrlDecode("-_8="), std::string("\xfb\xff"));
  // A single character carries only six bits and cannot make a byte; "+" and "/" belong to the
  // standard alphabet. "-_9" differs from "-_8" only in the two unused bits, and is refused
  // because they are not zero.
  for (const char* bad : {"a", "ab+c", "ab/c", "ab c", "-_9"}) EXPECT_FALSE(Base64UrlDecode(bad)) << bad;
  // RFC 6070-style vector for PBKDF2-HMAC-SHA256, one iteration.
  EXPECT_EQ(HexLower(Pbkdf2Sha256("password", "salt", 1)),
            "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
  EXPECT_TRUE(ConstantTimeEqual("abc", "abc"));
  EXPECT_FALSE(ConstantTimeEqual("abc", "abd"));
  // A shared beginning is not enough: different lengths compare as unequal.
  EXPECT_FALSE(ConstantTimeEqual("abc", "ab"));
}

// A token with our secret but chosen header and payload texts.
std::string Forge(const std::string& secret, const std::string& header, const std::string& payload) {
  // The signature is taken over the two encoded parts with the dot between them, just as for a
  // genuine token. A forged token therefore passes the signature check, and its fate depends on
  // what the header and payload say.
  const std::string input = Base64UrlEncode(header) + "." + Base64UrlEncode(payload);
  return input + "." + Base64UrlEncode(HmacSha256(secret, input));
}

TEST(ServerToken, IssuedTokenVerifiesUntilItExpires) {
  std::atomic<std::int64_t> now{1'700'000'000};
  TokenService tokens("0123456789abcdef0123456789abcdef", 60, [&] { return now.load(); });
  const IssuedToken issued = tokens.Issue(42);
  // The expiry is the time of issue plus the lifetime of 60 seconds.
  EXPECT_EQ(issued.Expires, 1'700'000'060);
  EXPECT_EQ(tokens.Verify(issued.Token), 42);

  // The client reads `exp` from the second part.
  const std::string payload = *Base64UrlDecode(issued.Token.substr(issued.Token.find('.') + 1,
                                                                    issued.Token.rfind('.') - issued.Token.find('.') - 1));
  EXPECT_EQ(json::parse(payload)["exp"], 1'700'000'060);

  // One second before the expiry the token still holds; at the expiry itself it no longer does.
  now = 1'700'000'059;
  EXPECT_EQ(tokens.Verify(issued.Token), 42);
  now = 1'700'000'060;
  EXPECT_FALSE(tokens.Verify(issued.Token));
}

TEST(ServerToken, RefusesEveryOtherToken) {
  const std::string secret = "0123456789abcdef0123456789abcdef";
  // The clock stands at 1000, so an "exp" of 2000 is in time and one of 1000 has just expired.
  TokenService tokens(secret, 60, [] { return std::int64_t{1000}; });
  const std::string good = tokens.Issue(7).Token;
  const std::string hs = R"({"alg":"HS256","typ":"JWT"})";
  const std::string okPayload = R"({"sub":"7","exp":2000})";
  std::string flipped = good;
  // A 32-byte signature takes 43 characters, leaving two unused bits in the last. Turning A into B
  // sets only one of those, which the decoder refuses; turning another valid last character into A
  // changes the signature bytes. The token is refused either way.
  flipped.back() = flipped.back() == 'A' ? 'B' : 'A';
  const std::string other = TokenService("another secret of thirty-two b!!", 60, [] { return std::int64_t{1000}; })
                                .Issue(7).Token;
  // Cutting at the last dot leaves header and payload without any signature.
  const std::string payloadOnly = good.substr(0, good.rfind('.'));

  // The tokens made with Forge() are correctly signed, apart from the one without a signature that
  // is put together by hand, so they test the checks on their contents. The algorithm must be the
  // expected one whatever the header claims, "exp" must be a number, and "sub" must be the text of
  // a positive decimal number.
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"two parts", payloadOnly},
      {"four parts", good + ".x"},
      {"signature changed", flipped},
      {"signed with another secret", other},
      {"alg none, no signature", Base64UrlEncode(R"({"alg":"none"})") + "." + Base64UrlEncode(okPayload) + "."},
      {"alg none, signed", Forge(secret, R"({"alg":"none"})", okPayload)},
      {"alg HS512", Forge(secret, R"({"alg":"HS512"})", okPayload)},
      {"no alg", Forge(secret, R"({"typ":"JWT"})", okPayload)},
      {"header not JSON", Forge(secret, "HS256", okPayload)},
      {"payload not JSON", Forge(secret, hs, "sub=7")},
      {"no exp", Forge(secret, hs, R"({"sub":"7"})")},
      {"exp as text", Forge(secret, hs, R"({"sub":"7","exp":"2000"})")},
      {"expired", Forge(secret, hs, R"({"sub":"7","exp":1000})")},
      {"no sub", Forge(secret, hs, R"({"exp":2000})")},
      {"sub a number", Forge(secret, hs, R"({"sub":7,"exp":2000})")},
      {"sub not decimal", Forge(secret, hs, R"({"sub":"7x","exp":2000})")},
      {"sub zero", Forge(secret, hs, R"({"sub":"0","exp":2000})")},
      {"sub negative", Forge(secret, hs, R"({"sub":"-1","exp":2000})")},
  };
  for (const auto& [what, token] : cases) EXPECT_FALSE(tokens.Verify(token)) << what;
  // The counterpart to the table: the same Forge() with a proper header and payload is accepted,
  // so the refusals above come from the altered parts and not from the way the tokens are built.
  EXPECT_EQ(tokens.Verify(Forge(secret, hs, okPayload)), 7);
}

TEST(ServerToken, BearerHeader) {
  EXPECT_EQ(BearerToken("Bearer abc"), "abc");
  // The scheme is matched regardless of case, and a trailing space is not part of the token.
  EXPECT_EQ(BearerToken("bearer abc "), "abc");
  // A scheme with nothing after it gives no token at all, not an empty one.
  EXPECT_FALSE(BearerToken("Bearer "));
  EXPECT_FALSE(BearerToken("Basic abc"));
  EXPECT_FALSE(BearerToken("abc"));
}

TEST(ServerContent, OnlyPlainNamesAreServed) {
  // Dots are allowed inside a name but not at its start, which rules out ".", ".." and hidden
  // files in one go. The percent sign is refused as well, so an encoded name that was never
  // decoded does not pass.
  for (const char* good : {"General", "Locale_en", "Locale_es_latam", "a-b", "v21.x"}) EXPECT_TRUE(IsPlainName(good));
  for (const char* bad : {"", ".", "..", "../General", "a/b", "a\\b", ".hidden", "a b", "a\nb", "%2e%2e"})
    EXPECT_FALSE(IsPlainName(bad)) << bad;

  TempDir dir;
  dir.Write("cfg/General.bytes", "hello");
  // The explicit length keeps the leading zero byte, which would otherwise end the string.
  dir.Write("cfg/Hero.bytes", std::string("\0\x01\x02", 3));
  dir.Write("cfg/readme.txt", "not a config");
  dir.Write("cfg/.bytes", "no name");
  dir.Write("secret.bytes", "outside");
  ContentFolder content(dir.Sub("cfg"));

  const auto list = content.List();
  // Five files were written but two count: readme.txt has another extension, ".bytes" has no name
  // before it, and secret.bytes lies outside the folder.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Name, "General");
  EXPECT_EQ(list[0].Md5, "5d41402abc4b2a76b9719d911017c592");
  EXPECT_EQ(list[1].Name, "Hero");
  EXPECT_EQ(content.Read("Hero"), std::string("\0\x01\x02", 3));
  // Read() checks the name itself, so it does not depend on the caller having done so; the file
  // does exist at that path.
  EXPECT_FALSE(content.Read("../secret"));
  EXPECT_FALSE(content.Read("readme"));
  // A folder that does not exist is treated as an empty one and not as an error.
  EXPECT_TRUE(ContentFolder(dir.Sub("missing")).List().empty());
}

TEST(ServerAccounts, PasswordsAreHashedAndUsersKeptWithoutThem) {
  TempDir dir;
  const std::string path = dir.Sub("accounts.sqlite");
  std::int64_t uid = 0;
  std::string password;
  {
    // The inner block closes this store before the file is opened again below, so the later checks
    // read what was really written to disk.
    AccountStore store(path, 1000);
    ASSERT_TRUE(store.Ok());
    // Both the UID and the password sent by the client are disregarded: the store assigns its own
    // number and makes its own password, which the checks below confirm.
    const auto a = store.Create(R"({"UID":-1,"Name":"Warrior","Password":"chosen by client"})");
    const auto b = store.Create(R"({"UID":-1,"Name":"Other"})");
    ASSERT_TRUE(a && b);
    EXPECT_GT(a->UID, 0);
    EXPECT_NE(a->UID, b->UID);
    EXPECT_GE(a->Password.size(), 32u);
    EXPECT_NE(a->Password, b->Password);
    EXPECT_NE(a->Password, "chosen by client");
    uid = a->UID;
    password = a->Password;

    EXPECT_TRUE(store.CheckPassword(uid, password));
    EXPECT_FALSE(store.CheckPassword(uid, b->Password));
    EXPECT_FALSE(store.CheckPassword(uid, ""));
    // An account that does not exist answers like a wrong password, with a plain false.
    EXPECT_FALSE(store.CheckPassword(b->UID + 100, password));
    // SQL text in a value stays a value.
    EXPECT_FALSE(store.CheckPassword(uid, "' OR '1'='1"));
    EXPECT_FALSE(store.Create("not json"));
    // Valid JSON is not enough; a user has to be an object.
    EXPECT_FALSE(store.Create("[1,2]"));

    // The saved user carries the assigned UID in place of -1, and the password member has been
    // removed.
    EXPECT_EQ(json::parse(*store.StoredUser(uid)), json::parse(R"({"UID":)" + std::to_string(uid) +
                                                                 R"(,"Name":"Warrior"})"));
    // The UID of 5 inside the text must not take effect, since the first argument decides the
    // account. The stored UID is compared again after reopening.
    EXPECT_TRUE(store.Update(uid, R"({"UID":5,"Name":"Renamed","Password":"p"})"));
    // Updating an unknown account fails; it does not create one.
    EXPECT_FALSE(store.Update(9999, R"({"Name":"Nobody"})"));
  }
  // Kept across a restart, and no password text anywhere in the file.
  AccountStore reopened(path, 1000);
  EXPECT_TRUE(reopened.CheckPassword(uid, password));
  EXPECT_EQ(json::parse(*reopened.StoredUser(uid))["Name"], "Renamed");
  EXPECT_EQ(json::parse(*reopened.StoredUser(uid))["UID"], uid);
  EXPECT_FALSE(json::parse(*reopened.StoredUser(uid)).contains("Password"));
}

TEST(ServerIdentity, CertificateAndSecretAreReusedOrRemadeWhenUnusable) {
  engine::LogCapture capture;
  TempDir dir;
  const CertificatePaths first = EnsureCertificate(dir.Path());
  ASSERT_FALSE(first.Cert.empty());
  const std::string cert = *ReadWholeFile(first.Cert);
  const std::string key = *ReadWholeFile(first.Key);
  EXPECT_NE(cert.find("BEGIN CERTIFICATE"), std::string::npos);
  // A second call over the same folder finds a usable pair and leaves it alone.
  EXPECT_EQ(*ReadWholeFile(EnsureCertificate(dir.Path()).Cert), cert);

  // A key that does not belong to the certificate: a new pair.
  TempDir otherDir;
  const CertificatePaths other = EnsureCertificate(otherDir.Path());
  ASSERT_FALSE(other.Key.empty());
  // Only the key is exchanged, so each file is valid by itself and the fault lies in the pair.
  // EnsureCertificate() has to compare the two to notice it.
  ASSERT_TRUE(WriteFileAtomic(first.Key, *ReadWholeFile(other.Key), 0600));
  EnsureCertificate(dir.Path());
  EXPECT_NE(*ReadWholeFile(first.Cert), cert);
  EXPECT_TRUE(capture.Has(engine::LogLevel::Warning, "The stored certificate or key cannot be used; making a new pair"));

  // A truncated certificate: a new pair too.
  ASSERT_TRUE(WriteFileAtomic(first.Cert, cert.substr(0, 40), 0644));
  const CertificatePaths remade = EnsureCertificate(dir.Path());
  EXPECT_NE(*ReadWholeFile(remade.Cert), cert.substr(0, 40));
  // The key is remade together with the certificate and does not go back to the first one.
  EXPECT_NE(*ReadWholeFile(remade.Key), key);

  const std::string secret = LoadOrCreateTokenSecret(dir.Path());
  EXPECT_EQ(secret.size(), 32u);
  EXPECT_EQ(LoadOrCreateTokenSecret(dir.Path()), secret);
  // Five bytes are not a usable secret, so a new one of 32 bytes is made. Tokens signed with the
  // earlier secret would no longer verify after such a change.
  ASSERT_TRUE(WriteFileAtomic(dir.Sub("token.secret"), "short", 0600));
  const std::string replaced = LoadOrCreateTokenSecret(dir.Path());
  EXPECT_EQ(replaced.size(), 32u);
  EXPECT_NE(replaced, secret);
}

// The request handler over a real store and folder, with a movable clock.
class ServerApi : public ::testing::Test {
 protected:
  // The folder object is created before the files below are written, and ConfigsAndLocales still
  // finds them, so the folder has to be read when a request asks and not at construction.
  ServerApi()
      : Accounts_(Dir_.Sub("accounts.sqlite"), 1000),
        Tokens_("0123456789abcdef0123456789abcdef", 600, [this] { return Now_.load(); }),
        Api_(Accounts_, Tokens_, ContentFolder(Dir_.Sub("cfg"))) {
    Dir_.Write("cfg/General.bytes", "hello");
    Dir_.Write("cfg/Locale_en.bytes", "english table");
    Dir_.Write("outside.bytes", "not served");
  }

  // Takes the full path including "/api/", and leaves the authorization header out when there is
  // no token. Every answer is kept in Answers_, so that a test can search all of them for the
  // password afterwards.
  ApiResponse Call(std::string method, std::string path, std::string body = {},
                   std::map<std::string, std::string> params = {}, std::string token = {}) {
    ApiRequest request;
    request.Method = std::move(method);
    request.Path = std::move(path);
    request.Params = std::move(params);
    request.Headers["api-version"] = "1.0";
    if (!token.empty()) request.Headers["authorization"] = "Bearer " + token;
    request.Body = std::move(body);
    ApiResponse response = Api_.Handle(request);
    Answers_.push_back(response.Body);
    return response;
  }

  struct Account {
    std::int64_t UID = 0;
    std::string Password;
  };
  // A null password is accepted on creation; the one to use is in the answer.
  Account Create(const std::string& name) {
    const auto r = Call("POST", "/api/User/", json{{"UID", -1}, {"Name", name}, {"Password", nullptr}}.dump());
    EXPECT_EQ(r.Status, 200);
    EXPECT_EQ(r.ContentType, "application/json");
    const auto auth = json::parse(r.Body);
    return {auth.at("ID").get<std::int64_t>(), auth.at("Password").get<std::string>()};
  }
  std::string Token(const Account& a) {
    const auto r = Call("POST", "/api/User/GetToken/", json{{"ID", a.UID}, {"Password", a.Password}}.dump());
    EXPECT_EQ(r.Status, 200);
    return r.Body;
  }
  // Sends the password along in the user record, so the count in CreateTokenUpdate would notice an
  // Update answer that echoed it.
  std::string User(const Account& a, const std::string& name) {
    return json{{"UID", a.UID}, {"Password", a.Password}, {"Name", name}, {"Inventory", {{"Heroes", json::array()}}}}
        .dump();
  }

  engine::LogCapture Capture_;
  TempDir Dir_;
  // Tests move this forward to let tokens expire; the token service reads it again on each call.
  std::atomic<std::int64_t> Now_{1'700'000'000};
  AccountStore Accounts_;
  TokenService Tokens_;
  Api Api_;
  std::vector<std::string> Answers_;
};

TEST_F(ServerApi, CreateTokenUpdate) {
  const Account a = Create("Warrior");
  const std::string token = Token(a);
  const auto r = Call("POST", "/api/User/Update/", User(a, "Warrior#1"), {}, token);
  EXPECT_EQ(r.Status, 200);
  EXPECT_EQ(json::parse(r.Body), json::parse(R"({"HasCompletedAchievements":false})"));
  EXPECT_EQ(json::parse(*Accounts_.StoredUser(a.UID))["Name"], "Warrior#1");

  // The password shows only in the creating answer.
  int seen = 0;
  // Counts answers, not occurrences, so the expected 1 is the answer to Create().
  for (const auto& answer : Answers_) seen += answer.find(a.Password) != std::string::npos;
  EXPECT_EQ(seen, 1);
}

TEST_F(ServerApi, TokenNeedsTheRightPassword) {
  const Account a = Create("A");
  const Account b = Create("B");
  // Another account's password, an empty one, none, an ID given as text and an unknown ID all get
  // the same 401, so the answer does not tell whether the account exists. Only a body that is not
  // JSON gets 400.
  const std::string cases[] = {
      json{{"ID", a.UID}, {"Password", b.Password}}.dump(),
      json{{"ID", a.UID}, {"Password", ""}}.dump(),
      json{{"ID", a.UID}}.dump(),
      json{{"ID", std::to_string(a.UID)}, {"Password", a.Password}}.dump(),
      json{{"ID", 99999}, {"Password", a.Password}}.dump(),
  };
  for (const auto& body : cases) EXPECT_EQ(Call("POST", "/api/User/GetToken/", body).Status, 401) << body;
  EXPECT_EQ(Call("POST", "/api/User/GetToken/", "{").Status, 400);
}

TEST_F(ServerApi, UpdateNeedsAValidTokenForThatAccount) {
  const Account a = Create("A");
  const Account b = Create("B");
  const std::string tokenA = Token(a);

  EXPECT_EQ(Call("POST", "/api/User/Update/", User(a, "x")).Status, 401);
  EXPECT_EQ(Call("POST", "/api/User/Update/", User(a, "x"), {}, tokenA + "x").Status, 401);
  EXPECT_EQ(Call("POST", "/api/User/Update/", User(a, "x"), {}, "not.a.token").Status, 401);
  // Checked before the body is read.
  EXPECT_EQ(Call("POST", "/api/User/Update/", "garbage").Status, 401);

  const auto cross = Call("POST", "/api/User/Update/", User(b, "hijacked"), {}, tokenA);
  EXPECT_EQ(cross.Status, 403);
  // The refusal has to come before anything is stored, so B's name must be unchanged.
  EXPECT_EQ(json::parse(*Accounts_.StoredUser(b.UID))["Name"], "B");
  // The token alone does not stand in for the UID: a body without one is incomplete and gets 400.
  EXPECT_EQ(Call("POST", "/api/User/Update/", R"({"Name":"no UID"})", {}, tokenA).Status, 400);

  // Exactly the lifetime given to the token service, so the token is at its expiry and no longer
  // valid.
  Now_ += 600;
  EXPECT_EQ(Call("POST", "/api/User/Update/", User(a, "late"), {}, tokenA).Status, 401);
  // Still the name from the creation: none of the refused updates above left a trace.
  EXPECT_EQ(json::parse(*Accounts_.StoredUser(a.UID))["Name"], "A");
  EXPECT_EQ(Call("POST", "/api/User/Update/", User(a, "fresh"), {}, Token(a)).Status, 200);
}

TEST_F(ServerApi, BattleEndKeepsTheResultForTheTokensAccount) {
  const Account a = Create("A");
  const Account b = Create("B");
  const std::string tokenA = Token(a);
  const auto battle = [](int result, int kills) { return json{{"Result", result}, {"Kills", kills}}.dump(); };

  // These two calls are the only ones in this test that may be stored; the count further down
  // relies on that.
  EXPECT_EQ(Call("POST", "/api/User/BattleEnd/", battle(0, 3), {}, tokenA).Status, 200);
  EXPECT_EQ(Call("POST", "/api/User/BattleEnd/", battle(2, 0), {}, tokenA).Status, 200);
  // A quote in a member cannot reach the statement: parameters are bound.
  EXPECT_EQ(Call("POST", "/api/User/BattleEnd/", R"({"Result":"0'); DROP TABLE battles;--","Kills":1})", {},
                 tokenA).Status,
            400);

  struct Refused {
    std::string Body;
    std::string Token;
    int Status;
  };
  // Results run from 0 to 2, so 3 and -1 fall just outside. Numbers must be whole, kills may not
  // be negative, and both members are required. A bad token wins over a bad body, which is why
  // "garbage" gets 401 without a token and 400 with one.
  const Refused refused[] = {
      {battle(0, 1), "", 401},
      {battle(0, 1), tokenA + "x", 401},
      {"garbage", "", 401},  // the token is checked before the body is read
      {"garbage", tokenA, 400},
      {R"({"Result":0})", tokenA, 400},
      {R"({"Result":1.5,"Kills":0})", tokenA, 400},
      {battle(3, 0), tokenA, 400},
      {battle(-1, 0), tokenA, 400},
      {battle(0, -2), tokenA, 400},
  };
  for (const auto& r : refused)
    EXPECT_EQ(Call("POST", "/api/User/BattleEnd/", r.Body, {}, r.Token).Status, r.Status) << r.Body;
  // The path is known but takes POST only, so even a valid token gets 405.
  EXPECT_EQ(Call("GET", "/api/User/BattleEnd/", {}, {}, tokenA).Status, 405);

  // Two records, in the order they were sent; a refused request that had still been stored would
  // raise the count.
  const auto kept = Accounts_.Battles(a.UID);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].Result, 0);
  EXPECT_EQ(kept[0].Kills, 3);
  EXPECT_EQ(kept[1].Result, 2);
  EXPECT_TRUE(Accounts_.Battles(b.UID).empty()) << "a token books only for its own account";
  EXPECT_FALSE(Accounts_.AddBattle(99999, {0, 0})) << "no row for an account that does not exist";
}

TEST_F(ServerApi, ConfigsAndLocales) {
  const std::map<std::string, std::string> v21{{"version", "21"}};
  const auto list = Call("GET", "/api/Config/", {}, v21);
  EXPECT_EQ(list.Status, 200);
  EXPECT_EQ(json::parse(list.Body), json::parse(R"([{"name":"General","md5":"5d41402abc4b2a76b9719d911017c592"},
      {"name":"Locale_en","md5":")" + Md5HexLower("english table") + R"("}])"));
  // The list depends on the version asked for: 21 is known here and 20 is not.
  EXPECT_EQ(Call("GET", "/api/Config/", {}, {{"version", "20"}}).Status, 404);

  const auto file = Call("GET", "/api/Config/General");
  EXPECT_EQ(file.Status, 200);
  EXPECT_EQ(file.Body, "aGVsbG8=");
  EXPECT_EQ(Call("GET", "/api/Config/Missing").Status, 404);
  // A bad name gets 400 while the absent but well-formed "Missing" above gets 404, so the name is
  // judged before the folder is searched.
  for (const char* bad : {"/api/Config/../outside", "/api/Config/..", "/api/Config/cfg/General", "/api/Config/.hidden"})
    EXPECT_EQ(Call("GET", bad).Status, 400) << bad;

  // The language "en" leads to the file Locale_en. The hash route answers with the MD5 of the
  // file's own bytes as bare text, not of the base64 text that the plain route sends.
  const auto hash = Call("GET", "/api/Locale/hash/en", {}, v21);
  EXPECT_EQ(hash.Status, 200);
  EXPECT_EQ(hash.Body, Md5HexLower("english table"));
  EXPECT_EQ(Call("GET", "/api/Locale/en/").Body, Base64Encode("english table"));
  EXPECT_EQ(Call("GET", "/api/Locale/hash/fr", {}, v21).Status, 404);
  EXPECT_EQ(Call("GET", "/api/Locale/../").Status, 400);
  // The percent sign is not a permitted character, so the encoded form is refused just like the
  // plain ".." above.
  EXPECT_EQ(Call("GET", "/api/Locale/hash/..%2F", {}, v21).Status, 400);
}

TEST_F(ServerApi, RoutingAndProbe) {
  EXPECT_EQ(Call("GET", "/").Status, 200);
  EXPECT_EQ(Call("HEAD", "/").Status, 200);
  // Paths are matched exactly: "/api/user/" fails on its lower-case letter, "/Config/" lacks the
  // prefix, and the bare prefix leads nowhere with or without its slash.
  const std::pair<const char*, const char*> notFound[] = {
      {"GET", "/api/Nothing/"}, {"GET", "/Config/"}, {"GET", "/api/User/a/b"}, {"POST", "/api/User/Delete/"},
      {"GET", "/api/"},         {"GET", "/api"},     {"POST", "/api/user/"},
  };
  for (const auto& [method, path] : notFound) EXPECT_EQ(Call(method, path).Status, 404) << method << " " << path;
  // A known path with the wrong method gets 405, to tell it apart from the unknown paths above.
  EXPECT_EQ(Call("GET", "/api/User/GetToken/").Status, 405);
  // "User/" + an identity is the look-up, which needs the identity's proof.
  EXPECT_EQ(Call("GET", "/api/User/12345").Status, 401);
  EXPECT_EQ(Call("POST", "/api/Config/General").Status, 405);

  // A missing api-version header is noted, not refused.
  ApiRequest bare;
  // Built by hand because Call() adds the version header to every request.
  bare.Method = "GET";
  bare.Path = "/api/Config/General";
  EXPECT_EQ(Api_.Handle(bare).Status, 200);
  EXPECT_TRUE(Capture_.Has(engine::LogLevel::Warning, "Request without an api-version header: /api/Config/General"));
}

}  // namespace
}  // namespace gameserver
