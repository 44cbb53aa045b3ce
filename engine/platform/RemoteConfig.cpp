/*
 * Turns a local JSON object into typed settings and serves reads of them by key. A fetch parses
 * the file into a fresh map, puts it in place only when the document is a JSON object, and then
 * tells the listeners, all before it returns. The typed getters share one lookup and fall back to
 * the caller's default, so they also work before the first fetch.
 */
#include "engine/platform/RemoteConfig.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

const char* ToString(ERemoteConfigStatus status) {
  switch (status) {
    case ERemoteConfigStatus::None: return "None";
    case ERemoteConfigStatus::Pending: return "Pending";
    case ERemoteConfigStatus::Success: return "Success";
    case ERemoteConfigStatus::Failed: return "Failed";
  }
  return "None";
}

const char* ToString(ERemoteConfigOrigin origin) {
  switch (origin) {
    case ERemoteConfigOrigin::Default: return "Default";
    case ERemoteConfigOrigin::Cached: return "Cached";
    case ERemoteConfigOrigin::Remote: return "Remote";
  }
  return "Default";
}

// The map's transparent comparator lets a string_view be looked up without building a string. The
// pointer is good until a fetch replaces the map.
const FRemoteValue* RemoteConfigBase::Find(std::string_view key) const {
  auto it = Values_.find(key);
  return it == Values_.end() ? nullptr : &it->second;
}

int RemoteConfigBase::GetInt(std::string_view key, int defaultValue) const {
  const FRemoteValue* v = Find(key);
  // A whole number past the int range is no int: the caller's default, not a wrapped value.
  if (!v || v->Kind != FRemoteValue::EKind::Int || v->I < std::numeric_limits<int>::min() ||
      v->I > std::numeric_limits<int>::max())
    return defaultValue;
  return static_cast<int>(v->I);
}

bool RemoteConfigBase::GetBool(std::string_view key, bool defaultValue) const {
  const FRemoteValue* v = Find(key);
  return v && v->Kind == FRemoteValue::EKind::Bool ? v->B : defaultValue;
}

std::string RemoteConfigBase::GetString(std::string_view key, std::string_view defaultValue) const {
  const FRemoteValue* v = Find(key);
  return v && v->Kind == FRemoteValue::EKind::String ? v->S : std::string(defaultValue);
}

// Widening goes one way: 2.0 in the file is kept as Float, so GetInt gives its default for it.
float RemoteConfigBase::GetFloat(std::string_view key, float defaultValue) const {
  const FRemoteValue* v = Find(key);
  if (!v) return defaultValue;
  if (v->Kind == FRemoteValue::EKind::Float) return static_cast<float>(v->F);
  if (v->Kind == FRemoteValue::EKind::Int) return static_cast<float>(v->I);  // 2 in a file is also 2.0
  return defaultValue;
}

void DesktopRemoteConfig::FetchConfigs(const UserAttributes&, const AppAttributes&) {
  std::ifstream in(File_);
  if (!in) {
    Notify({ERemoteConfigStatus::Success, bFetchedOnce_ ? ERemoteConfigOrigin::Cached : ERemoteConfigOrigin::Default});
    return;
  }
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, a syntax error comes back as a discarded value.
  nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Warning("Remote config file is not a JSON object: " + File_);
    Notify({ERemoteConfigStatus::Failed, bFetchedOnce_ ? ERemoteConfigOrigin::Cached : ERemoteConfigOrigin::Default});
    return;
  }
  std::map<std::string, FRemoteValue, std::less<>> values;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const auto& v = it.value();
    // Integers are tested before is_number, which holds for them too. 9223372036854775808 does not
    // fit a long long and becomes Float; null, arrays and nested objects are left out, so their
    // keys read as missing.
    if (v.is_boolean()) values[it.key()] = FRemoteValue::Bool(v.get<bool>());
    else if (v.is_number_integer() && !(v.is_number_unsigned() && v.get<unsigned long long>() > LLONG_MAX))
      values[it.key()] = FRemoteValue::Int(v.get<long long>());
    else if (v.is_number()) values[it.key()] = FRemoteValue::Float(v.get<double>());
    else if (v.is_string()) values[it.key()] = FRemoteValue::String(v.get<std::string>());
  }
  // Replaced before the notice, so a listener reading values in its callback sees the new ones.
  // Keys the new file lacks are gone.
  Values_ = std::move(values);
  bFetchedOnce_ = true;
  Notify({ERemoteConfigStatus::Success, ERemoteConfigOrigin::Remote});
}

}  // namespace engine
