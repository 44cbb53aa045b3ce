/*
 * Implements random picks, headings, reward parsing and merging, and look-ups on top of one
 * process-wide ExtensionServices slot. The helpers read the slot at each call, so SetServices
 * takes effect from the next call on, and an unset function leads to a fallback here. Random
 * numbers go through Range. Reward text enters at TryParse, which checks the item prefixes first
 * and leaves other text to ParseRes.
 */
#include "game/framework/ExtensionMethods.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/data/BulletConfig.h"
#include "game/data/GunConfig.h"
#include "game/framework/GachaBoxType.h"

namespace game {

namespace {

// A function-local static is built on first use, so the slot is ready even when another file's
// static initialisation calls in.
ExtensionServices& Slot() {
  static ExtensionServices s;
  return s;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool ParseInt(std::string_view s, std::int32_t& out) {
  s = Trim(s);
  // from_chars accepts no leading plus sign, so it is removed first and "+5" reads as 5. The final
  // test also refuses "5x", where end stops short, and "99999999999", where ec reports overflow.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

template <class L>
void AppendIds(std::vector<std::string>& into, const L& from, bool bDuplicates) {
  for (const auto& id : from) {
    // The search also covers identifiers appended earlier in this loop, so with duplicates off a
    // repeat inside from is dropped too.
    if (!bDuplicates && std::find(into.begin(), into.end(), id) != into.end()) continue;
    into.push_back(id);
  }
}

}  // namespace

void ExtensionMethods::SetServices(ExtensionServices services) { Slot() = std::move(services); }
const ExtensionServices& ExtensionMethods::Services() { return Slot(); }

int ExtensionMethods::Range(int min, int max) {
  // An empty or reversed range yields min without a draw.
  if (max <= min) return min;
  if (Slot().RandomRange) return Slot().RandomRange(min, max);
  return engine::Random::Global().Range(min, max);
}

std::pair<int, int> ExtensionMethods::ScreenSizeNow() {
  return Slot().ScreenSize ? Slot().ScreenSize() : std::pair<int, int>{0, 0};
}

float ExtensionMethods::HeadingDegrees(float x, float y) {
  // Passing x first measures the angle from +y: (1, 0) gives 90, and (-1, 0) gives -90, which
  // becomes 270 below.
  float a = std::atan2(x, y) * 57.29578f;
  // The sign test, not x < 0, so that -0 and tiny negatives stay in [0, 360).
  if (a < 0) a += 360.0f;
  // A tiny negative plus 360 can round to exactly 360, which this brings back to 0.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

std::vector<int> ExtensionMethods::RndNums(int Min, int Max, int Amount) {
  std::vector<int> out;
  if (Min >= Max) return out;
  // Widened to 64 bits because the difference can exceed int, as from -2000000000 to 2000000000.
  const std::int64_t span = static_cast<std::int64_t>(Max) - Min;
  // Asking for the whole range returns it in ascending order without drawing: Min 3, Max 6, Amount
  // 3 gives 3, 4, 5.
  if (span == Amount) {
    out.reserve(static_cast<std::size_t>(span));
    for (std::int64_t v = Min; v < Max; ++v) out.push_back(static_cast<int>(v));
    return out;
  }
  if (Amount <= 0 || Amount > span) return out;
  for (int draws = 0; draws < 100 && static_cast<int>(out.size()) < Amount; ++draws) {
    int n = Range(Min, Max);
    if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
  }
  return out;
}

int ExtensionMethods::RandomNear(int Value, int Delta) {
  // Value 5 with Delta 2 gives bounds 3 and 7, so 3 to 6 can come out. Value 0 with Delta 0 gives
  // 1 and 2, so only 1 can. Value 5 with Delta 0 gives an empty range, for which Range returns 5.
  const std::int64_t lo = std::max<std::int64_t>(1, static_cast<std::int64_t>(Value) - Delta);
  const std::int64_t hi = std::max<std::int64_t>(2, static_cast<std::int64_t>(Value) + Delta);
  auto clamp = [](std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  return Range(clamp(lo), clamp(hi));
}

namespace {

// "SOFT,100" into type and amount (0 or less becomes 1); false, with out
// unchanged, when the text does not read.
bool ParseRes(std::string_view ResString, Resource& out) {
  if (ResString.empty()) return false;
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = ResString.find(',', start);
    parts.push_back(ResString.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // Parts after the second are ignored, so "SOFT,100,x" reads like "SOFT,100".
  if (parts.size() < 2) return false;
  ResType type{};
  std::int32_t amount = 0;
  // Both parts are read into locals before out is touched, which keeps it unchanged on failure.
  if (!EnumTryParse(Trim(parts[0]), type) || !ParseInt(parts[1], amount)) return false;
  if (amount <= 0) amount = 1;
  out.Type = type;
  out.Amount = amount;
  return true;
}

}  // namespace

Resource* ExtensionMethods::ParseResFromString(Resource* Res, std::string_view ResString) {
  if (Res) ParseRes(ResString, *Res);
  return Res;
}

void ExtensionMethods::Add(Reward* R1, const Reward* R2, bool bDuplicateHeroes, bool bDuplicateGuns,
                           bool bDuplicateHats) {
  if (!R1 || !R2 || R1 == R2) {
    if (R1 && R1 == R2) {
      // Merging a reward into itself: merge a snapshot, so the loops below
      // never read what they are appending.
      Reward copy = *R2;
      // The copy has its own address, so this call takes the normal path and recurses only once.
      Add(R1, &copy, bDuplicateHeroes, bDuplicateGuns, bDuplicateHats);
    }
    return;
  }
  R1->Ress.insert(R1->Ress.end(), R2->Ress.begin(), R2->Ress.end());
  AppendIds(R1->Heroes, R2->Heroes, bDuplicateHeroes);
  AppendIds(R1->Guns, R2->Guns, bDuplicateGuns);
  AppendIds(R1->Hats, R2->Hats, bDuplicateHats);
}

bool ExtensionMethods::TryParse(Reward* R, std::string_view ParseMe) {
  if (!R || ParseMe.empty()) return false;
  // The prefix and one separator character are skipped; a text that ends
  // there names nothing.
  auto rest = [&](std::size_t prefix, std::string_view& out) {
    // For "HERO_x" the identifier is "x"; both "HERO" and "HERO_" fail here.
    if (ParseMe.size() <= prefix + 1) return false;
    out = ParseMe.substr(prefix + 1);
    return true;
  };
  std::string_view id;
  if (ParseMe.starts_with("HERO")) {
    if (!rest(4, id)) return false;
    // Assignment replaces this list rather than appending to it, and the other lists of R keep
    // their contents.
    R->Heroes = {std::string(id)};
    return true;
  }
  if (ParseMe.starts_with("GUN")) {
    if (!rest(3, id)) return false;
    R->Guns = {std::string(id)};
    return true;
  }
  if (ParseMe.starts_with("HAT")) {
    if (!rest(3, id)) return false;
    R->Hats = {std::string(id)};
    return true;
  }
  if (ParseMe.starts_with("BOX")) {
    std::int32_t box = 0;
    bool bParsed = false;
    // When no identifier follows, bParsed stays false and the text ends in the same logged error
    // as an unknown kind.
    if (rest(3, id)) {
      if (Slot().BoxTypeParser) {
        bParsed = Slot().BoxTypeParser(id, box);
      } else {
        GachaBoxEType kind{};
        bParsed = EnumTryParse(Trim(id), kind);
        box = static_cast<std::int32_t>(kind);
      }
    }
    if (!bParsed) {
      engine::Log::Error(std::string(kBoxParseFailed) + std::string(ParseMe));
      return false;
    }
    R->Boxes = {box};
    return true;
  }
  // A resource text, or nothing: a text that does not read grants nothing.
  Resource res(ResType::NONE, 0, -1);
  // Reached only by texts without an item prefix, since each prefix branch above returns.
  if (!ParseRes(ParseMe, res) || res.Type == ResType::NONE) return false;
  R->Ress = {res};
  return true;
}

float ExtensionMethods::GetDamage(const GunInfo* GInfo, const BulletInfo* BInfo) {
  if (!GInfo || !BInfo) return -1.0f;
  // A product of 2.5 is returned as 2 and one of 3.5 as 4.
  const float coef = Slot().DamageCoefForGun ? Slot().DamageCoefForGun(GInfo->UID) : 1.0f;
  // nearbyint rounds halves to the even neighbour in the default mode.
  return std::nearbyint(BInfo->Damage * coef);
}

std::shared_ptr<BoostInfo> ExtensionMethods::GetBoostInfo(std::string_view BoostUID) {
  // An empty identifier gives null without asking the service.
  if (BoostUID.empty() || !Slot().BoostByUID) return nullptr;
  return Slot().BoostByUID(BoostUID);
}

}  // namespace game
