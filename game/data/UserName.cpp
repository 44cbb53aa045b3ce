#include "game/data/UserName.h"

#include <cstdint>
#include <vector>

namespace game {
namespace {

// One decoded code point and where its bytes lie; Valid false for a byte
// that does not start a well-formed sequence (it then spans one byte).
struct CodePoint {
  char32_t Value = 0;
  std::size_t Begin = 0;
  std::size_t Size = 1;
  bool Valid = false;
};

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
CodePoint DecodeAt(std::string_view s, std::size_t at) {
  CodePoint cp;
  cp.Begin = at;
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const std::uint8_t b0 = byte(at);
  std::size_t len = 0;
  char32_t value = 0, min = 0;
  if (b0 < 0x80) {
    cp.Value = b0;
    cp.Valid = true;
    return cp;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, value = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, value = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, value = b0 & 0x07, min = 0x10000;
  } else {
    return cp;
  }
  if (at + len > s.size()) return cp;
  for (std::size_t i = 1; i < len; ++i) {
    const std::uint8_t b = byte(at + i);
    if ((b & 0xC0) != 0x80) return cp;
    value = (value << 6) | (b & 0x3F);
  }
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return cp;
  cp.Value = value;
  cp.Size = len;
  cp.Valid = true;
  return cp;
}

std::vector<CodePoint> Decode(std::string_view s) {
  std::vector<CodePoint> out;
  for (std::size_t at = 0; at < s.size();) {
    out.push_back(DecodeAt(s, at));
    at += out.back().Size;
  }
  return out;
}

bool IsSpace(char32_t c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000 || c == 0xFEFF;
}

// C0, DEL, C1, the line and paragraph separators, and the marks that
// change the direction of the text around them.
bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F || c == 0x2028 ||
         c == 0x2029 || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool IsMarkupBracket(char32_t c) {
  return c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}';
}

// The code points of `cps` without white space at either end.
std::vector<CodePoint> Trimmed(std::vector<CodePoint> cps) {
  std::size_t first = 0, last = cps.size();
  while (first < last && cps[first].Valid && IsSpace(cps[first].Value)) ++first;
  while (last > first && cps[last - 1].Valid && IsSpace(cps[last - 1].Value)) --last;
  return std::vector<CodePoint>(cps.begin() + static_cast<std::ptrdiff_t>(first),
                                cps.begin() + static_cast<std::ptrdiff_t>(last));
}

std::string Join(std::string_view source, const std::vector<CodePoint>& cps) {
  std::string out;
  for (const CodePoint& cp : cps) out.append(source.substr(cp.Begin, cp.Size));
  return out;
}

}  // namespace

std::optional<std::string> ValidUserName(std::string_view text) {
  const std::vector<CodePoint> cps = Trimmed(Decode(text));
  if (cps.size() < kUserNameMinCodePoints || cps.size() > kUserNameMaxCodePoints) return std::nullopt;
  for (const CodePoint& cp : cps)
    if (!cp.Valid || IsControl(cp.Value)) return std::nullopt;
  return Join(text, cps);
}

std::optional<std::string> BotNameFromLeaderboard(std::string_view text) {
  std::vector<CodePoint> kept;
  for (const CodePoint& cp : Decode(text))
    if (cp.Valid && !IsControl(cp.Value) && !IsMarkupBracket(cp.Value)) kept.push_back(cp);
  kept = Trimmed(std::move(kept));
  if (kept.size() > kUserNameMaxCodePoints) kept = Trimmed({kept.begin(), kept.begin() + kUserNameMaxCodePoints});
  if (kept.size() < kUserNameMinCodePoints) return std::nullopt;
  return Join(text, kept);
}

}  // namespace game
