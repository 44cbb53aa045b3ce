/*
 * Turns bytes into Base64 text and back, working in groups of three bytes and four characters that
 * meet in one 24-bit value. Encoding cuts that value into 6-bit indexes into a shared alphabet,
 * and decoding maps characters back with the inverse lookup. Decoding first strips white space and
 * builds its result in a local buffer, so a refused text leaves the caller's vector as it was.
 */
#include "engine/formats/Base64.h"

namespace engine::Base64 {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int ValueOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

std::string Encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // "Man" is 4D 61 6E, which splits into 19, 22, 5, 46 and gives "TWFu".
    std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  if (std::size_t rest = bytes.size() - i) {
    // Missing bytes count as zero bits: "M" alone gives 19 and 16, so "TQ==".
    std::uint32_t v = bytes[i] << 16;
    if (rest == 2) v |= bytes[i + 1] << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool Decode(std::string_view text, std::vector<std::uint8_t>& out) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (!IsSpace(c)) clean += c;
  // An empty or all-blank text passes here and decodes to no bytes.
  if (clean.size() % 4 != 0) return false;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(clean.size() / 4 * 3);
  for (std::size_t i = 0; i < clean.size(); i += 4) {
    const bool bLast = i + 4 == clean.size();
    int pad = 0;
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      char c = clean[i + k];
      int d;
      if (c == '=') {
        // Padding: only in the last quartet, only its last one or two places.
        if (!bLast || k < 2) return false;
        ++pad;
        d = 0;
      } else {
        // Once padding has begun, only more padding may follow, so "TQ=A" is refused.
        if (pad) return false;
        d = ValueOf(c);
        if (d < 0) return false;
      }
      v = (v << 6) | static_cast<std::uint32_t>(d);
    }
    bytes.push_back(static_cast<std::uint8_t>(v >> 16));
    if (pad < 2) bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    if (pad < 1) bytes.push_back(static_cast<std::uint8_t>(v));
  }
  out = std::move(bytes);
  return true;
}

}  // namespace engine::Base64
