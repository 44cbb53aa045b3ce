#pragma once
// A PCM WAV file made in memory: `seconds` of a quiet sine, mono, 16 bit.
#include <cmath>
#include <cstdint>
#include <string>

namespace engine::test {

inline std::string MakeWav(float seconds, int rate = 22050) {
  const auto frames = static_cast<uint32_t>(seconds * static_cast<float>(rate));
  const uint32_t dataBytes = frames * 2;
  std::string b;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&](uint16_t v) {
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>(v >> 8));
  };
  b += "RIFF";
  u32(36 + dataBytes);
  b += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  b += "data";
  u32(dataBytes);
  for (uint32_t i = 0; i < frames; ++i)
    u16(static_cast<uint16_t>(static_cast<int16_t>(3000.0 * std::sin(i * 0.05))));
  return b;
}

}  // namespace engine::test
