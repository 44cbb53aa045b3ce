/*
 * Parses and writes JSON text and reads single JSON values into C++ types with strict checks. A
 * value of the wrong type or outside the target's range ends in Fail, which throws BindError with
 * a description of what was found. The lenient flag additionally lets numbers be read from texts
 * and texts from numbers. The integer readers take the target type's limits as arguments, so one
 * function serves several widths.
 */
#include "engine/formats/Json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace engine::jsondetail {

// Callers rely on this not returning: several readers end with it in place of a return.
void Fail(const std::string& message) { throw BindError(message); }

// Texts, arrays and objects are named only by type, which keeps their contents out of messages.
std::string Describe(const JsonValue& j) {
  switch (j.type()) {
    case JsonValue::value_t::null: return "null";
    case JsonValue::value_t::boolean: return j.get<bool>() ? "true" : "false";
    case JsonValue::value_t::string: return "a text";
    case JsonValue::value_t::array: return "an array";
    case JsonValue::value_t::object: return "an object";
    case JsonValue::value_t::number_integer:
    case JsonValue::value_t::number_unsigned:
    case JsonValue::value_t::number_float: return "the number " + j.dump();
    default: return "an unsupported value";
  }
}

double FloatAsDouble(float f) {
  if (!std::isfinite(f)) return static_cast<double>(f);
  // Goes through the shortest text that reads back as the same float, so 0.1f becomes 0.1 and not
  // 0.10000000149011612.
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  if (ec != std::errc()) return static_cast<double>(f);
  double d = 0;
  std::from_chars(buf, end, d);
  return d;
}

JsonValue Parse(std::string_view text) {
  bool bBlank = true;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') bBlank = false;
  // A blank text reads as JSON null, where the parser itself would report an error.
  if (bBlank) return nullptr;
  try {
    return JsonValue::parse(text.begin(), text.end());
  } catch (const JsonValue::exception& e) {
    Fail(e.what());
  }
}

std::string Dump(const JsonValue& j, bool bIndented) {
  // An indent of -1 means one compact line. Invalid UTF-8 is replaced by a substitute character
  // instead of throwing.
  return j.dump(bIndented ? 2 : -1, ' ', false, JsonValue::error_handler_t::replace);
}

namespace {

// A whole number in a text, with optional blanks around it and a '+' sign.
template <class I>
bool ParseWholeText(const std::string& s, I& out) {
  std::string_view v = s;
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  // from_chars does not accept a leading '+', so it is dropped first.
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  return !v.empty() && ec == std::errc() && end == v.data() + v.size();
}

// 2^bits, the first value past an integer type's range, exact as a double.
// Comparing against the range's ends as doubles is not enough: 2^63 - 1
// rounds up to 2^63, and converting 2^63 back to int64 is undefined.
double PastMax(std::uint64_t hi) { return static_cast<double>(hi / 2 + 1) * 2.0; }

[[noreturn]] void OutOfRange(const JsonValue& j) { Fail(Describe(j) + " is out of range"); }

}  // namespace

std::int64_t ReadSigned(const JsonValue& j, std::int64_t lo, std::int64_t hi, bool bLenient) {
  std::int64_t v = 0;
  // is_number_integer is also true for unsigned values, which need their own branch.
  if (j.is_number_integer() && !j.is_number_unsigned()) {
    v = j.get<std::int64_t>();
  } else if (j.is_number_unsigned()) {
    std::uint64_t u = j.get<std::uint64_t>();
    // Compared while still unsigned, since a large value could turn negative in the cast.
    if (u > static_cast<std::uint64_t>(hi)) OutOfRange(j);
    return static_cast<std::int64_t>(u);
  } else if (j.is_number_float()) {
    double d = j.get<double>();
    if (!std::isfinite(d) || d != std::trunc(d)) Fail(Describe(j) + " is not a whole number");
    // With hi = 127, PastMax gives (63 + 1) * 2 = 128, so 127 passes and 128 is refused before the
    // cast.
    if (d < static_cast<double>(lo) || d >= PastMax(static_cast<std::uint64_t>(hi))) OutOfRange(j);
    v = static_cast<std::int64_t>(d);
  } else if (bLenient && j.is_string()) {
    if (!ParseWholeText(j.get_ref<const std::string&>(), v)) Fail("the text \"" + j.get<std::string>() + "\" is not a whole number");
  } else {
    Fail("expected a whole number, found " + Describe(j));
  }
  // Whole numbers and lenient texts get their range check here.
  if (v < lo || v > hi) OutOfRange(j);
  return v;
}

std::uint64_t ReadUnsigned(const JsonValue& j, std::uint64_t hi, bool bLenient) {
  if (j.is_number_unsigned()) {
    std::uint64_t u = j.get<std::uint64_t>();
    if (u > hi) OutOfRange(j);
    return u;
  }
  if (j.is_number_integer()) OutOfRange(j);  // negative
  if (j.is_number_float()) {
    double d = j.get<double>();
    if (!std::isfinite(d) || d != std::trunc(d)) Fail(Describe(j) + " is not a whole number");
    if (d < 0 || d >= PastMax(hi)) OutOfRange(j);
    const auto u = static_cast<std::uint64_t>(d);
    // PastMax overshoots for an even hi: 10 gives 12, so 11 passes the test above and is caught
    // here.
    if (u > hi) OutOfRange(j);
    return u;
  }
  if (bLenient && j.is_string()) {
    std::uint64_t u = 0;
    if (!ParseWholeText(j.get_ref<const std::string&>(), u)) Fail("the text \"" + j.get<std::string>() + "\" is not a whole number");
    if (u > hi) OutOfRange(j);
    return u;
  }
  Fail("expected a whole number, found " + Describe(j));
}

double ReadDouble(const JsonValue& j, bool bLenient) {
  if (j.is_number()) return j.get<double>();
  if (bLenient && j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    double d = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    // The whole text must be used up, so "1.5x" is refused. Blanks and a leading '+' are refused
    // too, unlike for whole numbers.
    if (!s.empty() && ec == std::errc() && end == s.data() + s.size()) return d;
    Fail("the text \"" + s + "\" is not a number");
  }
  Fail("expected a number, found " + Describe(j));
}

float ReadFloat(const JsonValue& j, bool bLenient) {
  double d = ReadDouble(j, bLenient);
  // Checked before the cast, which is undefined for a finite value outside the float range.
  // Infinities and NaN pass through.
  if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
    Fail(Describe(j) + " is out of range");
  return static_cast<float>(d);
}

std::string ReadString(const JsonValue& j, bool bLenient) {
  if (j.is_string()) return j.get<std::string>();
  if (bLenient && j.is_number()) return j.dump();
  Fail("expected a text, found " + Describe(j));
}

bool ReadBool(const JsonValue& j) {
  if (j.is_boolean()) return j.get<bool>();
  // Zero is false and other whole numbers are true; 1.0 is a float and is refused.
  if (j.is_number_integer()) return j.get<std::int64_t>() != 0;
  Fail("expected true or false, found " + Describe(j));
}

DateTime ReadDate(const JsonValue& j) {
  if (!j.is_string()) Fail("expected a date text, found " + Describe(j));
  DateTime d;
  if (!DateTime::ParseIso8601(j.get_ref<const std::string&>(), d))
    Fail("the text \"" + j.get<std::string>() + "\" is not an ISO 8601 date");
  return d;
}

const JsonValue* FindMember(const JsonValue& obj, std::string_view name, bool bIgnoreCase) {
  // The exact spelling wins over one that differs only in case. The pointer returned refers into
  // obj, so it must not outlive it.
  auto it = obj.find(std::string(name));
  if (it != obj.end()) return &*it;
  if (!bIgnoreCase) return nullptr;
  // Folds ASCII letters only; other bytes must match exactly.
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  for (auto m = obj.begin(); m != obj.end(); ++m) {
    const std::string& k = m.key();
    if (k.size() != name.size()) continue;
    bool bSame = true;
    for (std::size_t i = 0; i < k.size() && bSame; ++i) bSame = lower(k[i]) == lower(name[i]);
    if (bSame) return &m.value();
  }
  return nullptr;
}

}  // namespace engine::jsondetail
