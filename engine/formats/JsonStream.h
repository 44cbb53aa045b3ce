#pragma once
// A streaming JSON printer: values go straight to a FILE in the indented
// layout the JSON library's dump(2) uses, with no tree in between, so a large
// document costs one pass and a small buffer.
//
// The caller keeps the structure right (a key before each object member, one
// End per Begin); the printer places commas, newlines and indentation.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class JsonStream {
 public:
  explicit JsonStream(std::FILE* out, int indent = 2) : Out_(out), Indent_(indent) {}
  ~JsonStream() { Flush(); }
  JsonStream(const JsonStream&) = delete;
  JsonStream& operator=(const JsonStream&) = delete;

  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  void Key(std::string_view name);

  void String(std::string_view s);
  void Int(std::int64_t v);
  void UInt(std::uint64_t v);
  void Double(double v);  // shortest text that reads back the same; null when not finite
  void Bool(bool b) { Raw(b ? "true" : "false"); }
  void Null() { Raw("null"); }

  // Writes what is buffered; false when the FILE reported an error.
  bool Flush();

 private:
  void BeforeValue();
  void Raw(std::string_view text) {
    BeforeValue();
    Buf_.append(text);
  }
  void Open(char c);
  void Close(char c);
  void Newline(std::size_t depth);
  void MaybeFlush() {
    if (Buf_.size() >= 1 << 16) Flush();
  }

  std::FILE* Out_;
  int Indent_;
  std::string Buf_;
  std::vector<bool> bFirst_;  // per open container: nothing written in it yet
  bool bAfterKey_ = false;
  bool bOk_ = true;
};

}  // namespace engine
