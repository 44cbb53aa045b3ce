/*
 * Reads floats and colours from JSON and reports bad or unknown fields. The vector, rectangle and
 * colour codecs give ReadFloats a local buffer of fallback values and copy it out only on success,
 * so a refused value leaves the target untouched.
 */
#include "engine/core/Fields.h"

#include <cctype>
#include <cmath>
#include <limits>

namespace engine {

void FieldArchive::ReportUnknownFields() const {
  // Call this after Reflect has run, since Seen_ is filled by the Field calls.
  if (!bReading_ || !Json_.is_object()) return;
  for (auto it = Json_.begin(); it != Json_.end(); ++it)
    if (!Seen_.count(it.key()))
      Log::Error("Unknown field '" + it.key() + "' of component '" + TypeName_ + "'", LogContext_);
}

void FieldArchive::BadField(std::string_view name) const {
  Log::Error("Bad value for field '" + std::string(name) + "' of component '" + TypeName_ + "'", LogContext_);
}

namespace detail {
namespace {
// A number in the float range (past it the conversion would be undefined).
bool ReadFloat(const nlohmann::json& j, float& out) {
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(d);
  return true;
}
}  // namespace

bool ReadFloats(const nlohmann::json& j, float* out, int minCount, int maxCount, const char* const* names) {
  if (j.is_array()) {
    const int n = static_cast<int>(j.size());
    if (n < minCount || n > maxCount) return false;
    for (int i = 0; i < n; ++i) {
      if (!ReadFloat(j[static_cast<size_t>(i)], out[i])) return false;
    }
    return true;
  }
  if (j.is_object()) {
    int found = 0;
    for (int i = 0; i < maxCount; ++i) {
      auto it = j.find(names[i]);
      if (it == j.end()) continue;
      if (!ReadFloat(*it, out[i])) return false;
      ++found;
    }
    // Absent keys keep the caller's fallback: {"x": 3} read over (1, 2) gives (3, 2). An unknown
    // key makes the size exceed found and fails the read.
    return found >= 1 && static_cast<int>(j.size()) == found;
  }
  return false;
}
}  // namespace detail

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // The unsigned char cast is needed because tolower is undefined for negative values other than
  // EOF.
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

bool FieldCodec<Color>::Read(const nlohmann::json& j, Color& v, FieldContext&) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float ch[4] = {1, 1, 1, 1};
    // Two digits per channel: "#ff8000" runs three times, giving 1, 128/255 and 0, while alpha
    // stays 1.
    for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
      int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
      if (hi < 0 || lo < 0) return false;
      ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    v = {ch[0], ch[1], ch[2], ch[3]};
    return true;
  }
  static const char* const names[] = {"r", "g", "b", "a"};
  // In object form, missing r, g or b keep the current colour, but a missing alpha becomes 1.
  float f[4] = {v.r, v.g, v.b, 1.0f};
  if (j.is_object()) f[3] = 1.0f;
  if (!detail::ReadFloats(j, f, 3, 4, names)) return false;
  v = {f[0], f[1], f[2], f[3]};
  return true;
}

}  // namespace engine
