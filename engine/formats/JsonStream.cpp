/*
 * Builds indented JSON text in a buffer and passes it to a FILE in chunks. Keys, scalars and
 * opening brackets all go through BeforeValue, which reads the stack of open containers and the
 * after-key flag to choose comma, line break and indentation.
 */
#include "engine/formats/JsonStream.h"

#include <charconv>
#include <cmath>

namespace engine {

void JsonStream::Newline(std::size_t depth) {
  Buf_ += '\n';
  Buf_.append(depth * static_cast<std::size_t>(Indent_), ' ');
}

void JsonStream::BeforeValue() {
  if (bAfterKey_) {
    bAfterKey_ = false;
    return;
  }
  if (bFirst_.empty()) return;  // the top-level value
  if (!bFirst_.back()) Buf_ += ',';
  bFirst_.back() = false;
  Newline(bFirst_.size());
  // Keyed values return earlier, so the size check runs only between items or before a key.
  MaybeFlush();
}

void JsonStream::Open(char c) {
  BeforeValue();
  Buf_ += c;
  bFirst_.push_back(true);
}

// Needs an open container. Popping first gives the parent's depth, so the bracket of an array
// inside the root object is indented one level; an empty container stays on one line.
void JsonStream::Close(char c) {
  bool bEmpty = bFirst_.back();
  bFirst_.pop_back();
  if (!bEmpty) Newline(bFirst_.size());
  Buf_ += c;
}

void JsonStream::Key(std::string_view name) {
  String(name);
  Buf_ += ": ";
  bAfterKey_ = true;
}

void JsonStream::String(std::string_view s) {
  BeforeValue();
  Buf_ += '"';
  for (char ch : s) {
    // Unsigned, so UTF-8 bytes from 0x80 up are copied unchanged instead of comparing as negative
    // and being escaped.
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': Buf_ += "\\\""; break;
      case '\\': Buf_ += "\\\\"; break;
      case '\b': Buf_ += "\\b"; break;
      case '\f': Buf_ += "\\f"; break;
      case '\n': Buf_ += "\\n"; break;
      case '\r': Buf_ += "\\r"; break;
      case '\t': Buf_ += "\\t"; break;
      default:
        if (c < 0x20) {
          char esc[8];
          std::snprintf(esc, sizeof esc, "\\u%04x", c);
          Buf_ += esc;
        } else {
          Buf_ += ch;
        }
    }
  }
  Buf_ += '"';
}

void JsonStream::Int(std::int64_t v) {
  char text[24];
  auto r = std::to_chars(text, text + sizeof text, v);
  Raw(std::string_view(text, static_cast<std::size_t>(r.ptr - text)));
}

void JsonStream::UInt(std::uint64_t v) {
  char text[24];
  auto r = std::to_chars(text, text + sizeof text, v);
  Raw(std::string_view(text, static_cast<std::size_t>(r.ptr - text)));
}

void JsonStream::Double(double v) {
  if (!std::isfinite(v)) return Null();
  char text[40];
  // Two bytes are held back for the suffix below: 3.0 prints as 3, then becomes 3.0.
  auto r = std::to_chars(text, text + sizeof text - 2, v);
  std::string_view s(text, static_cast<std::size_t>(r.ptr - text));
  // A whole number keeps a decimal point, so it reads back as a floating-point value.
  if (s.find_first_of(".e") == std::string_view::npos) {
    *r.ptr++ = '.';
    *r.ptr++ = '0';
    s = std::string_view(text, static_cast<std::size_t>(r.ptr - text));
  }
  Raw(s);
}

bool JsonStream::Flush() {
  if (!Buf_.empty()) {
    // bOk_ is never set back to true, so one failed write makes every later Flush return false.
    if (std::fwrite(Buf_.data(), 1, Buf_.size(), Out_) != Buf_.size()) bOk_ = false;
    Buf_.clear();
  }
  if (std::fflush(Out_) != 0) bOk_ = false;
  return bOk_;
}

}  // namespace engine
