#pragma once
// The one table of config files: name, record type, where the hub keeps it,
// and (by row order) the order the hub loads them in.
//
// Everything that needs the list of configs reads it from here: the hub's
// loading routine, the loader's names allowed in a sync and its check of a
// download, the content tool's kinds and the build's list of files to
// compile (tools/configtool/CMakeLists.txt reads the rows of this file, so
// each row stays on one line in the form ConfigRow<Type>{"Name", ...}).
//
// The language tables ("Locale_" + code) are a family of their own, not
// rows: see ConfigLoader::IsKnownConfigName.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>

#include "game/data/Configs.h"
#include "game/data/PlayerConfig.h"

namespace game {

template <class T>
void NothingAfterLoad(T&) {}

template <class T>
struct ConfigRow {
  using Record = T;
  // The config's name: its file is Name + ".bytes", its server list entry Name.
  std::string_view Name;
  // Where the hub keeps it; nullptr for a config loaded on demand, not at start.
  std::optional<T> Configs::*Member = nullptr;
  // Derived tables the hub builds right after loading it.
  void (*AfterLoad)(T&) = &NothingAfterLoad<T>;
};

namespace config_table {
inline void BuildHeroTable(HeroConfig& c) { c.GetHeroTable(true); }
inline void BuildGunTable(GunConfig& c) { c.GetGunsTable(true); }
}  // namespace config_table

// In load order.
inline constexpr std::tuple kConfigTable{
    ConfigRow<GeneralConfig>{"General", &Configs::General},
    ConfigRow<HeroConfig>{"Hero", &Configs::AllHeroes, &config_table::BuildHeroTable},
    ConfigRow<GunConfig>{"Gun", &Configs::AllGuns, &config_table::BuildGunTable},
    ConfigRow<BulletConfig>{"Bullet", &Configs::AllBullets},
    ConfigRow<OnboardingConfig>{"Onboarding", &Configs::Onboarding},
    ConfigRow<BrawlConfig>{"Brawl", &Configs::Brawl},
    ConfigRow<BoostConfig>{"Boost", &Configs::Boosts},
    ConfigRow<ShopConfig>{"Shop", &Configs::Shop},
    ConfigRow<UpgradeConfig>{"Upgrade", &Configs::Upgrade},
    ConfigRow<game::AdsConfig>{"Ads", &Configs::AdsConfig},
    ConfigRow<AIConfig>{"AI", &Configs::AI},
    ConfigRow<CampaignConfig>{"Campaign", &Configs::Campaign},
    ConfigRow<PlayerConfig>{"Player", nullptr},
};

inline constexpr std::size_t kConfigCount = std::tuple_size_v<decltype(kConfigTable)>;

// Calls f(row) for every row, in table order.
template <class F>
constexpr void ForEachConfig(F&& f) {
  std::apply([&f](const auto&... row) { (f(row), ...); }, kConfigTable);
}

// Every config name, in table order.
inline constexpr std::array<std::string_view, kConfigCount> kConfigNames = [] {
  std::array<std::string_view, kConfigCount> names{};
  std::size_t i = 0;
  ForEachConfig([&](const auto& row) { names[i++] = row.Name; });
  return names;
}();

// True for a name of the table (exact, case-sensitive).
constexpr bool IsConfigTableName(std::string_view name) {
  for (std::string_view n : kConfigNames)
    if (n == name) return true;
  return false;
}

}  // namespace game
