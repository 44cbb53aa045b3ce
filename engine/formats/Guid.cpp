/*
 * Makes random version 4 identifiers and converts them to and from their hyphenated hexadecimal
 * text. The bytes are kept in text order, so both directions walk them from first to last without
 * swapping.
 */
#include "engine/formats/Guid.h"

#include <openssl/rand.h>

#include <random>

namespace engine {

Guid Guid::NewGuid() {
  Guid g;
  if (RAND_bytes(g.Bytes.data(), static_cast<int>(g.Bytes.size())) != 1) {
    // The system source failed; random_device is still unpredictable enough
    // for an identifier.
    std::random_device rd;
    for (auto& b : g.Bytes) b = static_cast<std::uint8_t>(rd());
  }
  // Only the high four bits are replaced: AB becomes 4B.
  g.Bytes[6] = static_cast<std::uint8_t>((g.Bytes[6] & 0x0F) | 0x40);  // version 4
  g.Bytes[8] = static_cast<std::uint8_t>((g.Bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return g;
}

std::string Guid::ToString() const {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (std::size_t i = 0; i < Bytes.size(); ++i) {
    // Hyphens before these bytes land at text positions 8, 13, 18 and 23.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[Bytes[i] >> 4];
    out += kHex[Bytes[i] & 15];
  }
  return out;
}

bool Guid::TryParse(std::string_view text, Guid& out) {
  if (text.size() != 36) return false;
  Guid g;
  std::size_t b = 0;
  for (std::size_t i = 0; i < 36;) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i] != '-') return false;
      ++i;
      continue;
    }
    auto nib = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    // Reading i + 1 stays in bounds, because the runs between hyphens all have even length. A
    // misplaced hyphen fails as a non-digit.
    int hi = nib(text[i]), lo = nib(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    g.Bytes[b++] = static_cast<std::uint8_t>(hi << 4 | lo);
    i += 2;
  }
  out = g;
  return true;
}

}  // namespace engine
