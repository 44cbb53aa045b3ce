/*
 * Faults are gathered as text, never thrown: each ValidateConfig overload walks one record and
 * returns a message per bad value. CheckedConfigBytes is the way in for a loader; it passes the
 * bytes to ValidateConfigBytes, which finds the table row of that name, reads the bytes as that
 * row's record and lets overload resolution pick the check. An empty list means the bytes go back
 * unchanged, otherwise the built-in resource takes their place.
 */
#include "game/data/ConfigValidation.h"

#include <cmath>
#include <sstream>
#include <type_traits>

#include "engine/core/Log.h"
#include "game/data/ConfigTable.h"
#include "game/framework/BinarySerializer.h"
#include "game/framework/SaveLoadData.h"

namespace game {

namespace {

std::string Number(double v) {
  std::ostringstream out;
  // Default stream formatting keeps messages short: 0 prints as "0" and -0.1f, widened to double,
  // as "-0.1", where std::to_string would give "0.000000" and "-0.100000".
  out << v;
  return out.str();
}

std::string Fault(std::string_view config, std::string_view record, std::string_view field, double value,
                  std::string_view rule) {
  std::string out(config);
  out += ", record ";
  out += record.empty() ? std::string_view("(no UID)") : record;
  out += ", field ";
  out += field;
  out += ": ";
  out += Number(value);
  out += rule;
  return out;
}

// Above 0 and finite: a divisor or a duration that ends.
void RequirePositive(std::vector<std::string>& faults, std::string_view config, std::string_view record,
                     std::string_view field, double value) {
  // Written as !(value > 0.0) because every comparison with NaN is false, so NaN is caught here
  // too. Positive infinity passes that test and needs the isfinite check.
  if (!(value > 0.0) || !std::isfinite(value)) faults.push_back(Fault(config, record, field, value, " is not above 0"));
}

// The boost kinds whose FVals[1] scales a value: 0 would zero a fire
// interval, a speed or a size that something later divides by.
bool IsMultiplierBoost(std::string_view impl) {
  namespace B = BoostImpl;
  for (std::string_view code : {B::BDMG, B::BDistance, B::BSize, B::BSpeed, B::GFR, B::HMaxHP, B::HSpeed})
    if (impl == code) return true;
  return false;
}

}  // namespace

std::vector<std::string> ValidateConfig(std::string_view name, const GunConfig& c) {
  std::vector<std::string> faults;
  for (const auto& e : c.Data)
    if (e) RequirePositive(faults, name, e->UID, "FireRate", e->FireRate);
  return faults;
}

std::vector<std::string> ValidateConfig(std::string_view name, const BulletConfig& c) {
  std::vector<std::string> faults;
  for (const auto& e : c.Data)
    if (e) RequirePositive(faults, name, e->UID, "Speed", e->Speed);
  return faults;
}

std::vector<std::string> ValidateConfig(std::string_view name, const BoostConfig& c) {
  std::vector<std::string> faults;
  for (const auto& e : c.Data) {
    // FVals[1] exists only from two values on, so a shorter list is skipped before the read and is
    // not a fault.
    if (!e || !IsMultiplierBoost(e->ImplUID) || e->FVals.size() < 2) continue;
    const float m = e->FVals[1];
    if (m == 0.0f || !std::isfinite(m)) faults.push_back(Fault(name, e->UID, "FVals[1]", m, " is no multiplier"));
  }
  return faults;
}

std::vector<std::string> ValidateConfig(std::string_view name, const HeroConfig& c) {
  std::vector<std::string> faults;
  for (const auto& e : c.Data)
    if (e) RequirePositive(faults, name, e->UID, "Health", e->Health);
  return faults;
}

std::vector<std::string> ValidateConfig(std::string_view name, const BrawlConfig& c) {
  std::vector<std::string> faults;
  // The index goes into the field name, counted from 0: a zero in the second entry is reported as
  // HeroLevelExp[1].
  for (std::size_t i = 0; i < c.HeroLevelExp.size(); ++i)
    RequirePositive(faults, name, "Brawl", "HeroLevelExp[" + std::to_string(i) + "]", c.HeroLevelExp[i]);
  return faults;
}

std::vector<std::string> ValidateConfigBytes(std::span<const std::uint8_t> bytes, std::string_view name) {
  std::vector<std::string> faults;
  ForEachConfig([&](const auto& row) {
    // Leaves only the lambda, so the walk goes on over the other rows. Names in the table are
    // distinct, so at most one row sets faults.
    if (row.Name != name) return;
    using Record = typename std::remove_cvref_t<decltype(row)>::Record;
    if (auto record = BinarySerializer::FromByteArray<Record>(bytes)) faults = ValidateConfig(name, *record);
  });
  return faults;
}

std::optional<std::vector<std::uint8_t>> CheckedConfigBytes(std::string_view name,
                                                            std::optional<std::vector<std::uint8_t>> bytes) {
  // Absent bytes stay absent; the built-in copy replaces only bytes that were read and refused.
  if (!bytes) return bytes;
  const std::vector<std::string> faults = ValidateConfigBytes(*bytes, name);
  if (faults.empty()) return bytes;
  for (const std::string& fault : faults)
    engine::Log::Error(std::string(kConfigRefused) + fault + std::string(kConfigRefusedTail));
  // The built-in copy is returned without passing through ValidateConfigBytes itself.
  return SaveLoadData::LoadBytesFromResourcesData(name);
}

}  // namespace game
