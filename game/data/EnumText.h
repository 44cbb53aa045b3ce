#pragma once
// Enumeration member names as text.
//
// Sprite names, reward texts and localisation keys are built from member
// names ("SID_GUNT_" + "RIFFLE" + "_N"), so every enumeration that reaches a
// text lists its members once in an EnumMembers specialisation and gets:
//   EnumToString(e)      the member name; the decimal value for a value with no name
//   EnumFromName(s, e)   exact, case-sensitive member name only
//   EnumTryParse(s, e)   a member name or a decimal value (any 32-bit value)
#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace game {

template <class E>
struct EnumMember {
  std::string_view Name;
  E Value;
};

// Specialise with `static constexpr std::array<EnumMember<E>, N> Items`.
template <class E>
struct EnumMembers;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumMembers<E>::Items; };

template <NamedEnum E>
std::string EnumToString(E value) {
  for (const auto& m : EnumMembers<E>::Items)
    if (m.Value == value) return std::string(m.Name);
  return std::to_string(static_cast<std::int64_t>(value));
}

template <NamedEnum E>
bool EnumFromName(std::string_view text, E& out) {
  for (const auto& m : EnumMembers<E>::Items) {
    if (m.Name == text) {
      out = m.Value;
      return true;
    }
  }
  return false;
}

template <NamedEnum E>
bool EnumTryParse(std::string_view text, E& out) {
  if (EnumFromName(text, out)) return true;
  if (text.empty()) return false;
  std::string_view digits = text;
  if (digits.front() == '+') digits.remove_prefix(1);
  std::int32_t n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || end != digits.data() + digits.size()) return false;
  out = static_cast<E>(n);
  return true;
}

}  // namespace game
