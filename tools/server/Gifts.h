#pragma once
// Gifts as a person writes them on the command line: "TYPE:AMOUNT,..."
// with the client's resource type names (SOFT, HARD, XP, RATING, ADS_FREE,
// REVIVE) or their numbers, e.g. "ADS_FREE:1,SOFT:100". The result is the
// client's Reward JSON object ({"Ress": [{"Type", "Amount", "MaxAmount"}]}).
#include <optional>
#include <string>
#include <string_view>

namespace gameserver {

// None for an empty list, an unknown type, or an amount that is not a
// whole number from 1 to 1000000000.
std::optional<std::string> ParseGiftSpec(std::string_view spec);

}  // namespace gameserver
