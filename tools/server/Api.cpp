/*
 * Answers one parsed request with one response record, without touching sockets or HTTP parsing.
 * Handle checks method and path, cuts the "/api/" prefix and passes control to the private method
 * for that route. Config and locale routes read from the content folder, while account routes
 * first settle who is asking, by password, bearer token or identity proof, and then call the
 * account store. JSON is parsed without exceptions, so malformed text shows up as a value that is
 * no object and turns into an error status. Apart from the store, the handlers share the ledger
 * that records used identity proofs.
 */
#include "tools/server/Api.h"

#include "tools/server/ServerLog.h"
#include "tools/server/Crypto.h"
#include "tools/server/Identity.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

namespace gameserver {
namespace {

constexpr std::string_view kPrefix = "/api/";
constexpr std::string_view kLocalePrefix = "Locale_";

ApiResponse Text(int status, std::string body) { return {status, "text/plain", std::move(body)}; }
// Members in the order the client's records list them.
ApiResponse Json(const nlohmann::ordered_json& body) { return {200, "application/json", body.dump()}; }
ApiResponse NotFound() { return Text(404, "Not Found"); }
ApiResponse BadRequest() { return Text(400, "Bad Request"); }
ApiResponse Unauthorized() { return Text(401, "Unauthorized"); }
ApiResponse MethodNotAllowed() { return Text(405, "Method Not Allowed"); }

// The comparison is by text, so "21" passes while "021" or a missing parameter does not. Callers
// answer 404 in either case.
bool HasDataVersion(const ApiRequest& request) {
  const auto it = request.Params.find("version");
  return it != request.Params.end() && it->second == kDataVersion;
}

}  // namespace

ApiResponse Api::Handle(const ApiRequest& request) {
  // HEAD follows the GET routes and receives the same answer record, body included.
  const bool bGet = request.Method == "GET" || request.Method == "HEAD";
  const bool bPost = request.Method == "POST";

  // The reachability probe: any answer counts, this one is cheap.
  if (request.Path == "/") return bGet ? Text(200, "OK") : MethodNotAllowed();
  if (!request.Path.starts_with(kPrefix)) return NotFound();
  // From here on the path has no prefix: "/api/User/Update/" is matched as "User/Update/".
  // Identity proofs are checked against this shortened form too.
  const std::string path = request.Path.substr(kPrefix.size());

  // The client always sends it; a different one is worth knowing, not fatal.
  const auto version = request.Headers.find("api-version");
  if (version == request.Headers.end())
    ServerLog::Warning("Request without an api-version header: " + request.Path);
  else if (version->second != kApiVersion)
    ServerLog::Warning("Request with api-version " + version->second + ": " + request.Path);

  if (path == "User/") return bPost ? CreateUser(request) : MethodNotAllowed();
  if (path == "User/GetToken/") return bPost ? GetToken(request) : MethodNotAllowed();
  if (path == "User/Update/") return bPost ? UpdateUser(request) : MethodNotAllowed();
  if (path == "User/BattleEnd/") return bPost ? BattleEnd(request) : MethodNotAllowed();
  if (path == "User/GetHeroesAndGuns/") return bGet ? HeroesAndGuns(request) : MethodNotAllowed();
  if (path == "Gift/") return bGet ? Gifts(request) : MethodNotAllowed();
  constexpr std::string_view kSetGamerId = "User/SetGoogleGamerId/";
  constexpr std::string_view kMigrate = "User/Migrate/";
  // The size test demands a non-empty id. A bare "User/Migrate/" falls through to 404, because the
  // lookup route below refuses a second slash. For "User/Migrate/abc" the id is "abc", but the
  // whole path goes along as well, since the proof must be made for it.
  if (path.starts_with(kSetGamerId) && path.size() > kSetGamerId.size())
    return bGet ? BindGamerId(request, path, path.substr(kSetGamerId.size()), false) : MethodNotAllowed();
  if (path.starts_with(kMigrate) && path.size() > kMigrate.size())
    return bGet ? BindGamerId(request, path, path.substr(kMigrate.size()), true) : MethodNotAllowed();
  if (path.starts_with("User/") && path.size() > 5 && path.find('/', 5) == std::string::npos)
    return bGet ? LookUpUser(request, path, path.substr(5)) : MethodNotAllowed();

  // The exact match has to come before the prefix match, which would otherwise take "Config/" as a
  // request for a file with an empty name.
  if (path == "Config/") return bGet ? ConfigList(request) : MethodNotAllowed();
  if (path.starts_with("Config/")) return bGet ? ConfigFile(path.substr(7)) : MethodNotAllowed();

  constexpr std::string_view kHash = "Locale/hash/";
  // Tested before the general locale route, which would read "Locale/hash/" as a request for a
  // language called "hash".
  if (path.starts_with(kHash)) return bGet ? LocaleHash(path.substr(kHash.size()), request) : MethodNotAllowed();
  // The 8 counts the seven characters of "Locale/" and the closing slash: "Locale/en/" has 10
  // characters, so two are taken from position 7, giving "en". A path of 8 or fewer would leave no
  // code.
  if (path.starts_with("Locale/") && path.size() > 8 && path.ends_with('/'))
    return bGet ? LocaleFile(path.substr(7, path.size() - 8)) : MethodNotAllowed();

  return NotFound();
}

ApiResponse Api::ConfigList(const ApiRequest& request) const {
  if (!HasDataVersion(request)) return NotFound();
  // Created as an array explicitly, so that an empty content folder yields [] and not null.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& entry : Content_.List()) list.push_back({{"name", entry.Name}, {"md5", entry.Md5}});
  return Json(list);
}

ApiResponse Api::ConfigFile(const std::string& name) const {
  // The name comes from the URL, so it is checked before it reaches the content folder. Unlike the
  // list, a single file needs no version parameter.
  if (!IsPlainName(name)) return BadRequest();
  const auto bytes = Content_.Read(name);
  return bytes ? Text(200, Base64Encode(*bytes)) : NotFound();
}

ApiResponse Api::LocaleHash(const std::string& code, const ApiRequest& request) const {
  if (!IsPlainName(code)) return BadRequest();
  if (!HasDataVersion(request)) return NotFound();
  const auto bytes = Content_.Read(std::string(kLocalePrefix) + code);
  // The hash covers the raw bytes, not the Base64 text that LocaleFile sends, so it matches only
  // after decoding.
  return bytes ? Text(200, Md5HexLower(*bytes)) : NotFound();
}

ApiResponse Api::LocaleFile(const std::string& code) const {
  if (!IsPlainName(code)) return BadRequest();
  const auto bytes = Content_.Read(std::string(kLocalePrefix) + code);
  return bytes ? Text(200, Base64Encode(*bytes)) : NotFound();
}

ApiResponse Api::CreateUser(const ApiRequest& request) {
  // The server issues the password; one the client sends is not kept.
  const auto account = Accounts_.Create(request.Body);
  // Create reports every failure the same way. The body is parsed again only to tell the client's
  // mistake (400) from the server's (500).
  if (!account) {
    if (!nlohmann::json::parse(request.Body, nullptr, false).is_object()) return BadRequest();
    return Text(500, "Internal Server Error");
  }
  // Only the UID is logged; the new password goes nowhere but into the answer.
  ServerLog::Info("Created account " + std::to_string(account->UID));
  return Json({{"ID", account->UID}, {"Password", account->Password}});
}

ApiResponse Api::GetToken(const ApiRequest& request) {
  const auto auth = nlohmann::json::parse(request.Body, nullptr, false);
  if (!auth.is_object()) return BadRequest();
  const auto id = auth.find("ID");
  const auto password = auth.find("Password");
  if (id == auth.end() || !id->is_number_integer()) return Unauthorized();
  const std::int64_t uid = id->get<std::int64_t>();
  // A missing, empty or non-string password counts as none and leads to the identity proof. A
  // wrong password is refused at once and does not fall back to the proof.
  const bool bHavePassword = password != auth.end() && password->is_string() && !password->get<std::string>().empty();
  if (bHavePassword) {
    if (!Accounts_.CheckPassword(uid, password->get<std::string>())) return Unauthorized();
  } else {
    // Without a password only the proof of the identity bound to this account will do.
    const auto gamerId = ProvenGamerId(request, "User/GetToken/");
    // FindByGamerId gives an optional, and an empty one never equals a UID, so a proven identity
    // that no account holds is refused here as well.
    if (!gamerId || Accounts_.FindByGamerId(*gamerId) != uid) return Unauthorized();
  }
  return Text(200, Tokens_.Issue(uid).Token);
}

ApiResponse Api::UpdateUser(const ApiRequest& request) {
  const auto uid = Authenticate(request);
  if (!uid) return Unauthorized();
  // Parsed only to compare the UID; the store receives the original body text and does its own
  // clean-up.
  const auto user = nlohmann::json::parse(request.Body, nullptr, false);
  if (!user.is_object()) return BadRequest();
  const auto bodyUid = user.find("UID");
  if (bodyUid == user.end() || !bodyUid->is_number_integer()) return BadRequest();
  if (bodyUid->get<std::int64_t>() != *uid) {
    ServerLog::Warning("Refused an update of account " + std::to_string(bodyUid->get<std::int64_t>()) +
                         " with a token of account " + std::to_string(*uid));
    return Text(403, "Forbidden");
  }
  // Update returns the same false for an unknown account and for a failed write. Asking first lets
  // the former become 401 and the latter 500.
  if (!Accounts_.Exists(*uid)) return Unauthorized();  // a token outliving its account
  if (!Accounts_.Update(*uid, request.Body)) return Text(500, "Internal Server Error");
  return Json({{"HasCompletedAchievements", false}});
}

ApiResponse Api::BattleEnd(const ApiRequest& request) {
  const auto uid = Authenticate(request);
  if (!uid) return Unauthorized();
  const auto stats = nlohmann::json::parse(request.Body, nullptr, false);
  if (!stats.is_object()) return BadRequest();
  const auto result = stats.find("Result");
  const auto kills = stats.find("Kills");
  // BattleResult is WIN 0, DRAW 1, DEFEAT 2; kills fit the client's int.
  if (result == stats.end() || !result->is_number_integer() || kills == stats.end() ||
      !kills->is_number_integer())
    return BadRequest();
  const std::int64_t r = result->get<std::int64_t>();
  const std::int64_t k = kills->get<std::int64_t>();
  // The range is checked on the 64-bit values, before the casts to int. Kills of 2147483648 are
  // refused here, where a cast would have changed the number.
  if (r < 0 || r > 2 || k < 0 || k > INT32_MAX) return BadRequest();
  if (!Accounts_.AddBattle(*uid, {static_cast<int>(r), static_cast<int>(k)})) return Unauthorized();
  return Text(200, "OK");
}

ApiResponse Api::LookUpUser(const ApiRequest& request, const std::string& path, const std::string& gamerId) {
  const auto proven = ProvenGamerId(request, path);
  // The proof must name the same identity as the path; a valid proof of another one opens nothing.
  // No bearer token is needed on this route.
  if (!proven || *proven != gamerId) return Unauthorized();
  // A proven identity that no account holds: an empty answer, which the
  // client reads as "nobody" (a first start is no error worth a warning).
  const auto uid = Accounts_.FindByGamerId(gamerId);
  if (!uid) return Text(200, "");
  const auto stored = Accounts_.StoredUser(*uid);
  // Stored text that does not parse gives a discarded value, which ends in the 500 below. The
  // ordered type keeps the members in their stored order.
  auto user = nlohmann::ordered_json::parse(stored ? *stored : std::string(), nullptr, false);
  if (!user.is_object()) return Text(500, "Internal Server Error");
  // The account's own identity and UID, whatever its last upload said; never a password.
  user.erase("Password");
  user["UID"] = *uid;
  user["GoogleGamerID"] = gamerId;
  return {200, "application/json", user.dump()};
}

ApiResponse Api::BindGamerId(const ApiRequest& request, const std::string& path, const std::string& gamerId,
                             bool bMove) {
  // The token tells which account, the proof which identity, and both are required. The token is
  // checked first, so a request without a valid one returns before its proof is entered in the
  // ledger.
  const auto uid = Authenticate(request);
  if (!uid) return Unauthorized();
  const auto proven = ProvenGamerId(request, path);
  if (!proven || *proven != gamerId) return Unauthorized();
  // bMove matters only to the store: without it an identity held by another account comes back as
  // Taken and gives 409. Failed leaves the switch for the 500 at the end.
  switch (Accounts_.BindGamerId(*uid, gamerId, bMove)) {
    case AccountStore::EBind::Bound:
      ServerLog::Info(std::string(bMove ? "Moved" : "Bound") + " a games-service identity to account " +
                      std::to_string(*uid));
      return Text(200, "OK");
    case AccountStore::EBind::Taken: return Text(409, "Conflict");
    case AccountStore::EBind::NoAccount: return Unauthorized();
    case AccountStore::EBind::Failed: break;
  }
  return Text(500, "Internal Server Error");
}

ApiResponse Api::HeroesAndGuns(const ApiRequest& request) {
  const auto uid = Authenticate(request);
  if (!uid) return Unauthorized();
  const auto stored = Accounts_.StoredUser(*uid);
  if (!stored) return Unauthorized();
  const auto user = nlohmann::json::parse(*stored, nullptr, false);
  // All three lists exist from the start, so the answer has the same shape when the inventory is
  // missing or malformed.
  nlohmann::ordered_json answer{{"Heroes", nlohmann::json::array()},
                                {"Guns", nlohmann::json::array()},
                                {"Hats", nlohmann::json::array()}};
  const auto inventory = user.is_object() ? user.find("Inventory") : user.end();
  if (user.is_object() && inventory != user.end() && inventory->is_object()) {
    for (const char* list : {"Heroes", "Guns", "Hats"}) {
      const auto items = inventory->find(list);
      if (items == inventory->end() || !items->is_array()) continue;
      for (const auto& item : *items) {
        const auto s = item.is_object() ? item.find("S") : item.end();
        const auto i = item.is_object() ? item.find("I") : item.end();
        // Items without a text "S" and an integer "I" are skipped, and other members are left out:
        // {"S":"a","I":3,"X":1} is answered as {"S":"a","I":3}.
        if (item.is_object() && s != item.end() && s->is_string() && i != item.end() && i->is_number_integer())
          answer[list].push_back({{"S", *s}, {"I", *i}});
      }
    }
  }
  return Json(answer);
}

ApiResponse Api::Gifts(const ApiRequest& request) {
  const auto uid = Authenticate(request);
  if (!uid) return Unauthorized();
  // What the client has granted and saved is delivered; what it has not
  // heard of, or heard of in an answer that got lost, is sent again.
  std::vector<std::int64_t> granted;
  if (const auto it = request.Params.find("granted"); it != request.Params.end() && !it->second.empty()) {
    std::string_view list = it->second;
    // The loop below ends as soon as nothing is left after a comma, so it would accept "5,"
    // without this test.
    if (list.back() == ',') return BadRequest();
    while (!list.empty()) {
      const auto comma = list.find(',');
      const std::string_view item = list.substr(0, comma);
      std::int64_t id = 0;
      const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), id);
      // For "4,7" the passes read 4, then 7. An empty item as in "4,,7", trailing characters as in
      // "7x", an overflow, zero or a negative number refuses the whole request, before any gift
      // has been confirmed.
      if (ec != std::errc() || end != item.data() + item.size() || id <= 0) return BadRequest();
      granted.push_back(id);
      list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
  }
  if (!Accounts_.Exists(*uid)) return Unauthorized();
  // Confirming comes before listing; the other way round, gifts the client has just reported as
  // granted would be sent once more.
  if (!Accounts_.ConfirmGifts(*uid, granted)) return Text(500, "Internal Server Error");
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& gift : Accounts_.PendingGifts(*uid)) {
    auto reward = nlohmann::ordered_json::parse(gift.RewardJson, nullptr, false);
    if (!reward.is_object()) continue;
    // This is the id the client sends back in "granted", so it is set from the database row over
    // any value in the stored reward.
    reward["GiftID"] = gift.ID;
    list.push_back(std::move(reward));
  }
  return Json(list);
}

std::optional<std::string> Api::ProvenGamerId(const ApiRequest& request, const std::string& path) const {
  const auto header = request.Headers.find(kAssertionHeader);
  if (header == request.Headers.end()) return std::nullopt;
  // A proof counts once, through the ledger, so a handler should call this a single time per
  // request and keep the result.
  return VerifyAssertion(header->second, path, Now_(), &Ledger_);
}

// A missing header, a header without a bearer token and a token that fails verification all give
// an empty result, which callers turn into 401. The account itself is not looked up, so handlers
// must cope with a UID that no longer exists.
std::optional<std::int64_t> Api::Authenticate(const ApiRequest& request) const {
  const auto header = request.Headers.find("authorization");
  if (header == request.Headers.end()) return std::nullopt;
  const auto token = BearerToken(header->second);
  if (!token) return std::nullopt;
  return Tokens_.Verify(*token);
}

}  // namespace gameserver
