// The server's account requests called directly: games-service proofs,
// look-up, binding, migration, heroes and guns, gifts, and the gift option's
// text. Assertions are signed here with OpenSSL, apart from the client's
// own signer, so both sides are held to the written format.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <memory>

#include "TempDir.h"
#include "engine/core/Log.h"
#include "tools/server/Accounts.h"
#include "tools/server/Api.h"
#include "tools/server/Content.h"
#include "tools/server/Crypto.h"
#include "tools/server/Gifts.h"
#include "tools/server/Identity.h"
#include "tools/server/Token.h"

namespace gameserver {
namespace {

using nlohmann::json;
using test::TempDir;

// A games-service player: an Ed25519 key and the assertions it signs.
class Player {
 public:
  // Makes a fresh key pair for each player and keeps the raw 32-byte public key beside it. Id()
  // and the "pub" field both come from those bytes, so two Player objects stand for two different
  // identities.
  Player() {
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY* key = nullptr;
    EVP_PKEY_keygen_init(ctx);
    EVP_PKEY_keygen(ctx, &key);
    EVP_PKEY_CTX_free(ctx);
    // Key_ takes ownership here; the plain pointer stays usable for the call below because Key_
    // still holds the key.
    Key_.reset(key);
    unsigned char raw[32];
    std::size_t size = sizeof raw;
    EVP_PKEY_get_raw_public_key(key, raw, &size);
    Public_.assign(reinterpret_cast<const char*>(raw), size);
  }
  std::string Id() const { return PlayerIdOf(Public_); }

  // An assertion with every field open to a test's change; each one unique,
  // as the client's are.
  std::string Assert(const std::string& path, std::int64_t exp, std::string id = {}) const {
    // The signature covers this base64url text, not the JSON inside it, so the text must be sent
    // exactly as signed. With `id` left empty the player's own id is used; passing another id
    // gives an assertion that is correctly signed but whose id does not follow from its "pub".
    const std::string payload = Base64UrlEncode(json{{"id", id.empty() ? Id() : id},
                                                     {"pub", Base64UrlEncode(Public_)},
                                                     {"path", path},
                                                     {"exp", exp},
                                                     {"nonce", ++Nonce_}}
                                                    .dump());
    unsigned char signature[64];
    // In and out: it goes in as the room in the buffer and comes back as the length written, which
    // is 64 for Ed25519.
    std::size_t size = sizeof signature;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // The digest argument stays null because Ed25519 does its own hashing and OpenSSL accepts no
    // separate digest for it. It also has to sign in one call, hence EVP_DigestSign without any
    // update step.
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, Key_.get());
    EVP_DigestSign(ctx, signature, &size, reinterpret_cast<const unsigned char*>(payload.data()), payload.size());
    EVP_MD_CTX_free(ctx);
    return payload + "." + Base64UrlEncode(std::string_view(reinterpret_cast<const char*>(signature), size));
  }

 private:
  struct Free {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
  };
  std::unique_ptr<EVP_PKEY, Free> Key_;
  std::string Public_;
  // Ed25519 gives the same signature for the same text, so without this counter two assertions for
  // one path and expiry would be identical and the second would be refused as already used. It is
  // mutable so that const players can still sign.
  mutable int Nonce_ = 0;
};

constexpr std::int64_t kNow = 1'700'000'000;

class ServerAccount : public ::testing::Test {
 protected:
  // The token service and the request handler read the same Now_, so token expiry and assertion
  // expiry are judged by one clock.
  ServerAccount()
      : Accounts_(Dir_.Sub("accounts.sqlite"), 1000),
        Tokens_("0123456789abcdef0123456789abcdef", 600, [this] { return Now_.load(); }),
        Api_(Accounts_, Tokens_, ContentFolder(Dir_.Sub("cfg")), [this] { return Now_.load(); }) {}

  // Hands a request straight to the handler, with no network between. An empty assertion or token
  // leaves its header out altogether, which is how the tests ask "without proof" or "without
  // token". The "/api/" prefix is added here only; proofs are signed for the path without it.
  ApiResponse Call(const std::string& method, const std::string& path, const std::string& assertion = {},
                   const std::string& token = {}, const std::string& body = {},
                   std::map<std::string, std::string> params = {}) {
    ApiRequest request;
    request.Method = method;
    request.Path = "/api/" + path;
    request.Params = std::move(params);
    request.Headers["api-version"] = "1.0";
    if (!assertion.empty()) request.Headers[kAssertionHeader] = assertion;
    if (!token.empty()) request.Headers["authorization"] = "Bearer " + token;
    request.Body = body;
    return Api_.Handle(request);
  }
  // A valid proof of `p` for `path`, good for five minutes.
  std::string Proof(const Player& p, const std::string& path) { return p.Assert(path, Now_ + 300); }

  struct Account {
    std::int64_t UID = 0;
    std::string Password;
    std::string Token;
  };
  // Registers a user with one hero and one gun, then trades the password from the answer for a
  // token. The -1 sent as UID is not the account's number; that is the ID in the answer.
  Account Create(const std::string& name) {
    // The outermost braces around each hero and gun make a list of one object, which is the shape
    // HeroesAndGunsOfTheStoredUser expects back.
    const json user{{"UID", -1},
                    {"Name", name},
                    {"Inventory", {{"Heroes", {{{"S", "Knight"}, {"I", 3}}}}, {"Guns", {{{"S", "Pistol"}, {"I", 1}}}}}}};
    const auto created = json::parse(Call("POST", "User/", {}, {}, user.dump()).Body);
    Account a{created.at("ID").get<std::int64_t>(), created.at("Password").get<std::string>(), {}};
    a.Token = Call("POST", "User/GetToken/", {}, {}, json{{"ID", a.UID}, {"Password", a.Password}}.dump()).Body;
    return a;
  }
  // Binding needs both the account's token and a proof signed for this very path, player id
  // included. The status is returned unchecked so that callers can expect 200 or a conflict.
  int Bind(const Account& a, const Player& p) {
    const std::string path = "User/SetGoogleGamerId/" + p.Id();
    return Call("GET", path, Proof(p, path), a.Token).Status;
  }

  engine::LogCapture Capture_;
  // Declared ahead of Accounts_ because the store's path lies inside this folder. Members are
  // destroyed in reverse, so the database is closed before the folder goes.
  TempDir Dir_;
  std::atomic<std::int64_t> Now_{kNow};
  AccountStore Accounts_;
  TokenService Tokens_;
  Api Api_;
};

TEST_F(ServerAccount, LookUpNeedsAValidProofOfThatIdentity) {
  const Player player, other;
  const Account a = Create("Warrior#1");
  // With the account bound first, the refusals below must come from the proof and not from a
  // missing account.
  ASSERT_EQ(Bind(a, player), 200);
  const std::string path = "User/" + player.Id();

  std::string tampered = Proof(player, path);
  // The third character from the end is changed, not the last. A 64-byte signature takes 86
  // characters, or 516 bits for 512, so the last one has four unused bits and changing it might
  // leave the signature bytes as they were.
  tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
  struct FCase {
    const char* Why;
    std::string Assertion;
  };
  // The cases sit close to a good proof. An expiry equal to the current time already counts as
  // expired, and one second beyond kMaxAssertionLifetime is too long. The other player's own proof
  // is valid in itself, but names a different id from the one in the path.
  const FCase refused[] = {
      {"no proof", ""},
      {"another request's path", Proof(player, "User/Migrate/" + player.Id())},
      {"expired", player.Assert(path, kNow)},
      {"too long-lived", player.Assert(path, kNow + kMaxAssertionLifetime + 1)},
      {"another key claiming the id", other.Assert(path, kNow + 300, player.Id())},
      {"another player's own proof", Proof(other, path)},
      {"bad signature", tampered},
      {"not an assertion", "garbage"},
  };
  for (const FCase& c : refused) EXPECT_EQ(Call("GET", path, c.Assertion).Status, 401) << c.Why;

  const ApiResponse found = Call("GET", path, Proof(player, path));
  ASSERT_EQ(found.Status, 200);
  const json user = json::parse(found.Body);
  EXPECT_EQ(user["UID"], a.UID);
  EXPECT_EQ(user["Name"], "Warrior#1");
  EXPECT_EQ(user["GoogleGamerID"], player.Id());
  EXPECT_FALSE(user.contains("Password"));
  // Searching the raw text as well catches the password under any other member name or deeper in
  // the user.
  EXPECT_EQ(found.Body.find(a.Password), std::string::npos);

  // A proven identity that no account holds: nobody, in an empty answer.
  const std::string otherPath = "User/" + other.Id();
  const ApiResponse nobody = Call("GET", otherPath, Proof(other, otherPath));
  EXPECT_EQ(nobody.Status, 200);
  EXPECT_EQ(nobody.Body, "");
}

TEST_F(ServerAccount, AProofProvesOnce) {
  const Player player;
  const Account a = Create("A");
  ASSERT_EQ(Bind(a, player), 200);
  // The password is left empty, so only the proof can earn the token.
  const std::string body = json{{"ID", a.UID}, {"Password", ""}}.dump();
  const std::string proof = Proof(player, "User/GetToken/");
  ASSERT_EQ(Call("POST", "User/GetToken/", proof, {}, body).Status, 200);
  EXPECT_EQ(Call("POST", "User/GetToken/", proof, {}, body).Status, 401) << "a captured proof sent again";
  // The same signature spelt with other unused trailing bits is the same proof.
  std::string respelt = proof;
  ++respelt.back();  // A, Q, g or w (four unused bits) becomes B, R, h or x
  EXPECT_EQ(Call("POST", "User/GetToken/", respelt, {}, body).Status, 401);

  const std::string path = "User/" + player.Id();
  // Single use holds for the look-up as well as for GetToken: the same text passes once, and a new
  // assertion for the same path passes again.
  const std::string lookUp = Proof(player, path);
  EXPECT_EQ(Call("GET", path, lookUp).Status, 200);
  EXPECT_EQ(Call("GET", path, lookUp).Status, 401);
  EXPECT_EQ(Call("GET", path, Proof(player, path)).Status, 200) << "a fresh proof still proves";

  // Once expired an assertion is refused by its time and no longer kept.
  AssertionLedger ledger;
  const std::string shortLived = player.Assert(path, kNow + 10);
  EXPECT_TRUE(VerifyAssertion(shortLived, path, kNow, &ledger));
  // Five seconds in, the assertion has not expired yet, so this refusal can only come from the
  // ledger having seen it.
  EXPECT_FALSE(VerifyAssertion(shortLived, path, kNow + 5, &ledger));
  EXPECT_FALSE(VerifyAssertion(shortLived, path, kNow + 10, &ledger));
  // This is the second assertion the ledger accepts. A size of 1 afterwards therefore means that
  // the first, which ran out at kNow + 10, was dropped.
  EXPECT_TRUE(VerifyAssertion(player.Assert(path, kNow + 300), path, kNow + 10, &ledger));
  EXPECT_EQ(ledger.Size(), 1u) << "the expired one is forgotten";
}

TEST_F(ServerAccount, BindingAndMigrationNeedTokenAndProof) {
  const Player player, thief;
  const Account a = Create("A");
  const Account b = Create("B");
  const std::string bindPath = "User/SetGoogleGamerId/" + player.Id();
  EXPECT_EQ(Call("GET", bindPath, Proof(player, bindPath)).Status, 401) << "no token";
  EXPECT_EQ(Call("GET", bindPath, {}, a.Token).Status, 401) << "no proof";
  // Signed for the right path and with a valid key, but the id inside is the thief's and not the
  // one being bound.
  EXPECT_EQ(Call("GET", bindPath, Proof(thief, bindPath), a.Token).Status, 401) << "someone else's proof";
  ASSERT_EQ(Bind(a, player), 200);
  EXPECT_EQ(Bind(a, player), 200) << "again is harmless";
  // An identity belongs to one account at a time. Binding it elsewhere is a conflict, and the next
  // line checks that the holder has not changed.
  EXPECT_EQ(Bind(b, player), 409) << "held by another account";
  EXPECT_EQ(Accounts_.FindByGamerId(player.Id()), a.UID);

  // B cannot take A's identity without the identity's own proof.
  const std::string migratePath = "User/Migrate/" + player.Id();
  EXPECT_EQ(Call("GET", migratePath, Proof(thief, migratePath), b.Token).Status, 401);
  // Here the proof is fully valid for the thief's own migration; it fails because it is presented
  // on the path that names the player.
  EXPECT_EQ(Call("GET", migratePath, Proof(thief, "User/Migrate/" + thief.Id()), b.Token).Status, 401);
  EXPECT_EQ(Call("GET", migratePath, Proof(player, migratePath)).Status, 401) << "no token";
  EXPECT_EQ(Accounts_.FindByGamerId(player.Id()), a.UID);

  // With B's token and the identity's own proof together, the identity moves to B, and A is left
  // with none.
  const ApiResponse moved = Call("GET", migratePath, Proof(player, migratePath), b.Token);
  EXPECT_EQ(moved.Status, 200);
  EXPECT_FALSE(moved.Body.empty());
  EXPECT_EQ(Accounts_.FindByGamerId(player.Id()), b.UID);
  EXPECT_EQ(Accounts_.GamerIdOf(a.UID), "");
  // The identity is visible in two places, the store's look-up and the "GoogleGamerID" of the
  // saved user. Both have to change for both accounts, or a later look-up would disagree with the
  // user it returns.
  EXPECT_EQ(json::parse(*Accounts_.StoredUser(a.UID))["GoogleGamerID"], "");
  EXPECT_EQ(json::parse(*Accounts_.StoredUser(b.UID))["GoogleGamerID"], player.Id());
}

// The GetToken path carries no player id, so the server has to match the id in the proof with the
// identity bound to the account in the body. That is why the stranger's otherwise valid proof is
// refused, as is the player's proof for another path.
TEST_F(ServerAccount, TokenByTheProofOfTheBoundIdentity) {
  const Player player, stranger;
  const Account a = Create("A");
  ASSERT_EQ(Bind(a, player), 200);
  const std::string body = json{{"ID", a.UID}, {"Password", ""}}.dump();
  const ApiResponse issued = Call("POST", "User/GetToken/", Proof(player, "User/GetToken/"), {}, body);
  ASSERT_EQ(issued.Status, 200);
  EXPECT_EQ(Tokens_.Verify(issued.Body), a.UID);
  EXPECT_EQ(Call("POST", "User/GetToken/", Proof(stranger, "User/GetToken/"), {}, body).Status, 401);
  EXPECT_EQ(Call("POST", "User/GetToken/", Proof(player, "User/" + player.Id()), {}, body).Status, 401);
  EXPECT_EQ(Call("POST", "User/GetToken/", {}, {}, body).Status, 401);
}

TEST_F(ServerAccount, HeroesAndGunsOfTheStoredUser) {
  const Account a = Create("A");
  EXPECT_EQ(Call("GET", "User/GetHeroesAndGuns/").Status, 401);
  const ApiResponse owned = Call("GET", "User/GetHeroesAndGuns/", {}, a.Token);
  ASSERT_EQ(owned.Status, 200);
  // Comparing parsed JSON ignores spacing and member order. "Hats" comes back as an empty list
  // although Create() never sent one.
  EXPECT_EQ(json::parse(owned.Body),
            json::parse(R"({"Heroes":[{"S":"Knight","I":3}],"Guns":[{"S":"Pistol","I":1}],"Hats":[]})"));
}

TEST_F(ServerAccount, GiftsStayPendingUntilConfirmed) {
  const Account a = Create("A");
  const Account b = Create("B");
  const auto gift = Accounts_.AddGift(a.UID, *ParseGiftSpec("ADS_FREE:1,SOFT:100"));
  const auto giftB = Accounts_.AddGift(b.UID, *ParseGiftSpec("HARD:5"));
  ASSERT_TRUE(gift && giftB);
  EXPECT_FALSE(Accounts_.AddGift(99999, *ParseGiftSpec("SOFT:1"))) << "no such account";
  EXPECT_EQ(Call("GET", "Gift/").Status, 401);

  // Fetches the open gifts of an account. Without `granted` the parameter is left out, so a plain
  // fetch confirms nothing.
  auto pending = [&](const Account& who, const std::string& granted = {}) {
    std::map<std::string, std::string> params;
    if (!granted.empty()) params["granted"] = granted;
    const ApiResponse r = Call("GET", "Gift/", {}, who.Token, {}, params);
    EXPECT_EQ(r.Status, 200);
    return json::parse(r.Body);
  };
  // The gift's id is assigned by the store, so it is spliced in; the resources keep the order in
  // which the spec named them.
  const json expected = json::parse(R"([{"Ress":[{"Type":5,"Amount":1,"MaxAmount":-1},)"
                                    R"({"Type":1,"Amount":100,"MaxAmount":-1}],"GiftID":)" +
                                    std::to_string(*gift) + "}]");
  EXPECT_EQ(pending(a), expected);
  EXPECT_EQ(pending(a), expected) << "an answer that got lost is sent again";
  // Confirming someone else's gift does nothing to it.
  EXPECT_EQ(pending(a, std::to_string(*giftB)), expected);
  EXPECT_EQ(pending(b).size(), 1u);
  // Confirming and fetching happen in one request: the answer to the confirmation already leaves
  // the gift out.
  EXPECT_EQ(pending(a, std::to_string(*gift)), json::array());
  EXPECT_EQ(pending(a, std::to_string(*gift)), json::array()) << "a repeated confirmation is harmless";

  // A malformed list is refused outright with 400, even where it starts with a readable number as
  // "1," does.
  for (const char* bad : {"x", "1,", "-1", "1;2"})
    EXPECT_EQ(Call("GET", "Gift/", {}, a.Token, {}, {{"granted", bad}}).Status, 400) << bad;
}

TEST(ServerGiftSpec, ReadsTypesByNameOrNumber) {
  EXPECT_EQ(json::parse(*ParseGiftSpec("ADS_FREE:1,SOFT:100")),
            json::parse(R"({"Ress":[{"Type":5,"Amount":1,"MaxAmount":-1},{"Type":1,"Amount":100,"MaxAmount":-1}]})"));
  // A type may be given as its number; the name SOFT above stands for 1 and ADS_FREE for 5.
  EXPECT_EQ(json::parse(*ParseGiftSpec("2:7"))["Ress"][0]["Type"], 2);
  // One bad part spoils the whole spec: "SOFT:1," is refused for its trailing comma although the
  // first entry is well formed. Amounts must be positive whole numbers, and an unknown name or the
  // number 7 is not a type.
  for (const char* bad : {"", "SOFT", "SOFT:", "SOFT:0", "SOFT:-5", "NONE:1", "GOLD:1", "SOFT:1,", "SOFT:1x", "7:1"})
    EXPECT_FALSE(ParseGiftSpec(bad)) << bad;
}

}  // namespace
}  // namespace gameserver
