/*
 * Spells out a stream byte by byte: each call appends to one vector and returns the same object,
 * so a chain reads in stream order. Nothing checks counts, ids or record order, so a chain can
 * describe a broken stream as easily as a sound one.
 */
#pragma once
// Hand-made MS-NRBF streams for the reader's fault cases.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace nrbftest {

struct Bytes {
  std::vector<std::uint8_t> B;
  Bytes& U8(std::uint8_t v) {
    B.push_back(v);
    return *this;
  }
  Bytes& I32(std::int32_t v) {
    std::uint8_t b[4];
    std::memcpy(b, &v, 4);
    B.insert(B.end(), b, b + 4);
    return *this;
  }
  // Length prefix in groups of seven bits, lowest first, with the top bit set while more follow:
  // 200 becomes C8 01. The do-while still writes one 0 byte for an empty string.
  Bytes& Str(std::string_view s) {
    std::uint32_t n = static_cast<std::uint32_t>(s.size());
    do {
      std::uint8_t b = n & 0x7F;
      n >>= 7;
      if (n) b |= 0x80;
      B.push_back(b);
    } while (n);
    B.insert(B.end(), s.begin(), s.end());
    return *this;
  }
  template <class T>
  Bytes& Raw(T v) {
    std::uint8_t b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    B.insert(B.end(), b, b + sizeof(T));
    return *this;
  }
  Bytes& Header(std::int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
  Bytes& Library(std::int32_t id, std::string_view name) { return U8(12).I32(id).Str(name); }
  // ClassWithMembersAndTypes with Int32 members only.
  Bytes& IntClass(std::int32_t id, std::string_view name, std::vector<std::string_view> members, std::int32_t lib) {
    U8(5).I32(id).Str(name).I32(static_cast<std::int32_t>(members.size()));
    for (auto m : members) Str(m);
    for (std::size_t i = 0; i < members.size(); ++i) U8(0);
    for (std::size_t i = 0; i < members.size(); ++i) U8(8);
    return I32(lib);
  }
  Bytes& End() { return U8(11); }
};

}  // namespace nrbftest
