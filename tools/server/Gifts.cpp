/*
 * Turns a gift list into the JSON text of one reward object. ParseGiftSpec cuts the list at commas
 * and each item at its first colon, then passes the halves to ParseType and ParseNumber; one bad
 * item rejects the whole list.
 */
#include "tools/server/Gifts.h"

#include <array>
#include <charconv>
#include <utility>

#include <nlohmann/json.hpp>

namespace gameserver {
namespace {

// The client's ResType numbers; NONE is no gift.
constexpr std::array<std::pair<std::string_view, int>, 6> kTypes{{
    {"SOFT", 1}, {"HARD", 2}, {"XP", 3}, {"RATING", 4}, {"ADS_FREE", 5}, {"REVIVE", 6}}};

// The digits must fill the whole text, so "", "+5" and "5x" fail. The range is checked before
// narrowing, so `low` and `high` must fit an int.
std::optional<int> ParseNumber(std::string_view text, long long low, long long high) {
  long long v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high) return std::nullopt;
  return static_cast<int>(v);
}

std::optional<int> ParseType(std::string_view name) {
  for (const auto& [typeName, number] : kTypes)
    if (typeName == name) return number;
  return ParseNumber(name, 1, 6);
}

}  // namespace

std::optional<std::string> ParseGiftSpec(std::string_view spec) {
  nlohmann::ordered_json ress = nlohmann::ordered_json::array();
  while (!spec.empty()) {
    const auto comma = spec.find(',');
    // For the last item `comma` is npos, and substr then takes all that remains.
    const std::string_view item = spec.substr(0, comma);
    spec = comma == std::string_view::npos ? std::string_view() : spec.substr(comma + 1);
    const auto colon = item.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto type = ParseType(item.substr(0, colon));
    const auto amount = ParseNumber(item.substr(colon + 1), 1, 1'000'000'000);
    if (!type || !amount) return std::nullopt;
    ress.push_back({{"Type", *type}, {"Amount", *amount}, {"MaxAmount", -1}});
    // After "SOFT:1," nothing remains and the loop would end as if the list were complete.
    if (comma != std::string_view::npos && spec.empty()) return std::nullopt;  // a trailing comma
  }
  if (ress.empty()) return std::nullopt;
  return nlohmann::ordered_json{{"Ress", ress}}.dump();
}

}  // namespace gameserver
