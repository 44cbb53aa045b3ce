#pragma once
// MD5 text of a file's bytes, as the server lists the config digests:
// 32 lower-case hexadecimal digits in digest order.
#include <cstdint>
#include <span>
#include <string>

#include "engine/formats/Md5.h"

namespace game {

struct Md5Utils {
  static std::string GetMD5String(std::span<const std::uint8_t> input) { return engine::Md5::HexDigest(input); }
};

}  // namespace game
