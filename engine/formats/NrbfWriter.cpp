// The byte-level writer and the binder's non-template helpers.
#include "engine/formats/Nrbf.h"

namespace engine::nrbf {

namespace {

// Walks the text one code point at a time: the lead byte fixes the length n, the following bytes
// must each be 10xxxxxx, and the assembled code point is then range-checked. Empty text is valid.
bool ValidUtf8Text(std::string_view s) {
  std::size_t i = 0;
  auto* p = reinterpret_cast<const unsigned char*>(s.data());
  while (i < s.size()) {
    unsigned char b = p[i];
    // Lead bytes 0xC0 and 0xC1 are left out because they could only encode values below 0x80. That
    // is why no overlong check for n == 2 is needed below.
    int n = b < 0x80 ? 1 : (b >= 0xC2 && b <= 0xDF) ? 2 : (b >= 0xE0 && b <= 0xEF) ? 3 : (b >= 0xF0 && b <= 0xF4) ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    unsigned long cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < n; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // Rejects overlong forms and surrogates: E0 80 80 assembles to 0, and ED A0 80 to 0xD800.
    if (n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return false;
    if (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return false;
    i += n;
  }
  return true;
}

}  // namespace

std::string FullLibraryName(std::string_view library) {
  if (library.find(',') != std::string_view::npos) return std::string(library);
  return std::string(library) + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
}

// The codes mirror PrimitiveCode<T>() in NrbfTypes.h, so a change to one table needs the same
// change in the other.
std::string_view PrimitiveNetName(std::uint8_t code) {
  switch (code) {
    case 1: return "System.Boolean";
    case 2: return "System.Byte";
    case 3: return "System.Char";
    case 5: return "System.Decimal";
    case 6: return "System.Double";
    case 7: return "System.Int16";
    case 8: return "System.Int32";
    case 9: return "System.Int64";
    case 10: return "System.SByte";
    case 11: return "System.Single";
    case 12: return "System.TimeSpan";
    case 13: return "System.DateTime";
    case 14: return "System.UInt16";
    case 15: return "System.UInt32";
    case 16: return "System.UInt64";
    default: return "System.Object";
  }
}

namespace detail {

void WriteFail(const std::string& message) { throw Error(message); }

Emitter::Emitter() {
  Out_.reserve(4096);
  U8(0);
  I32(1);   // root id: the root is always the first object
  I32(-1);  // header id
  I32(1);
  I32(0);
  // WriteStream hands id 1 to the root itself. Libraries, strings and objects all draw from this
  // one counter, so it has to start past the root.
  NextId_ = 2;
}

// Writes the closing record and moves the buffer out, so it must be the last call, made once
// Pending has drained.
std::vector<std::uint8_t> Emitter::Finish() {
  U8(11);
  return std::move(Out_);
}

// On first use this puts a whole record into the output at the current position. Callers therefore
// have to register a library before they start the record that refers to it.
std::int32_t Emitter::LibraryId(const std::string& fullName) {
  auto it = Libraries_.find(fullName);
  if (it != Libraries_.end()) return it->second;
  std::int32_t id = NewId();
  U8(12);
  I32(id);
  LengthPrefixed(fullName);
  Libraries_.emplace(fullName, id);
  return id;
}

// 0 can mean "none" because object ids count up from 1 and value ids count down from -1.
std::int32_t Emitter::Metadata(const std::string& key) const {
  auto it = Metadata_.find(key);
  return it == Metadata_.end() ? 0 : it->second;
}

void Emitter::LengthPrefixed(std::string_view s) {
  if (!ValidUtf8Text(s)) WriteFail("text is not valid UTF-8");
  if (s.size() > 0x7FFFFFFFu) WriteFail("text is too long");
  std::uint32_t n = static_cast<std::uint32_t>(s.size());
  // Seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes AC 02.
  // The do-while makes empty text still write its single 0 byte.
  do {
    std::uint8_t b = n & 0x7F;
    n >>= 7;
    if (n) b |= 0x80;
    U8(b);
  } while (n);
  Raw(s.data(), s.size());
}

// Fixed-size values are copied as they lie in memory. Decimals must go through DecimalText
// instead, since code 5 would fall into the 8-byte default.
void Emitter::Primitive(std::uint8_t code, const void* value) {
  switch (code) {
    case 1:
    case 2:
    case 10: Raw(value, 1); break;
    // A Char is written as one to three UTF-8 bytes, not as two raw ones: 0x20AC becomes E2 82 AC.
    // A surrogate half has no UTF-8 form of its own, hence the failure.
    case 3: {
      char16_t c;
      std::memcpy(&c, value, 2);
      if (c >= 0xD800 && c <= 0xDFFF) WriteFail("a Char cannot be a lone surrogate");
      if (c < 0x80) {
        U8(static_cast<std::uint8_t>(c));
      } else if (c < 0x800) {
        U8(0xC0 | (c >> 6));
        U8(0x80 | (c & 0x3F));
      } else {
        U8(0xE0 | (c >> 12));
        U8(0x80 | ((c >> 6) & 0x3F));
        U8(0x80 | (c & 0x3F));
      }
      break;
    }
    case 7:
    case 14: Raw(value, 2); break;
    case 8:
    case 11:
    case 15: Raw(value, 4); break;
    default: Raw(value, 8); break;
  }
}

void Emitter::DecimalText(const std::string& text) {
  if (text.empty() || text.size() > 64 || text.find_first_not_of("0123456789.-+Ee") != std::string::npos)
    WriteFail("decimal value is not a number");
  LengthPrefixed(text);
}

// The first occurrence is written in place under a new id, and later equal strings, empty ones
// included, become references to that id.
void Emitter::StringValue(std::string_view s) {
  auto it = Strings_.find(std::string(s));
  if (it != Strings_.end()) {
    Reference(it->second);
    return;
  }
  std::int32_t id = NewId();
  U8(6);
  I32(id);
  LengthPrefixed(s);
  Strings_.emplace(std::string(s), id);
}

// Picks the shortest form: 1 null takes one byte, 2 to 255 take two, and 256 or more take five. n
// must not be 0; Writer::Array checks that before calling.
void Emitter::NullRun(std::size_t n) {
  if (n == 1) {
    U8(10);
  } else if (n < 256) {
    U8(13);
    U8(static_cast<std::uint8_t>(n));
  } else {
    U8(14);
    I32(static_cast<std::int32_t>(n));
  }
}

void Emitter::AdditionalTypeInfo(const TypeInfo& t) {
  switch (t.Type) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray: U8(static_cast<std::uint8_t>(t.Primitive)); break;
    case BinaryType::SystemClass: LengthPrefixed(t.ClassName); break;
    case BinaryType::Class:
      LengthPrefixed(t.ClassName);
      // The library must already be registered here, or its record would land in the middle of the
      // one being written. Writer::Object and Writer::List see to that beforehand.
      I32(LibraryId(t.Library));
      break;
    default: break;
  }
}

// The two loops cannot be merged. For a list of Int32, three type bytes come first and then 8, 8,
// 8.
void Emitter::MemberTypes(const std::vector<TypeInfo>& types) {
  for (const TypeInfo& t : types) U8(static_cast<std::uint8_t>(t.Type));
  for (const TypeInfo& t : types) AdditionalTypeInfo(t);
}

void Emitter::ItemTypeInfo(const TypeInfo& t) {
  U8(static_cast<std::uint8_t>(t.Type));
  AdditionalTypeInfo(t);
}

// Drains the queue first in, first out, so objects follow in the order their references were
// written, and nesting depth does not deepen the call stack. Queued closures hold pointers to the
// caller's values and to w, so both must stay alive until the loop ends.
std::vector<std::uint8_t> WriteStream(const std::function<void(Writer&, std::int32_t)>& root) {
  Emitter e;
  Writer w(e);
  root(w, 1);
  while (!e.Pending.empty()) {
    // Taken off the queue before it runs, because running it may append further objects.
    auto next = std::move(e.Pending.front());
    e.Pending.pop_front();
    next();
  }
  return e.Finish();
}

// ---- binder helpers ----

void BindFail(const std::string& message) { throw Error(message); }

void CheckClass(const Node& node, std::string_view name, std::string_view library) {
  if (node.Kind != NodeKind::Class)
    BindFail("expected a " + std::string(name) + " record, found " + (node.Kind == NodeKind::String ? "a string" : "an array"));
  const ClassInfo& ci = *node.Class;
  bool bNameOk = ci.Name == name || StripAssemblyDetails(ci.Name) == StripAssemblyDetails(name);
  // System classes are compared as if their library were mscorlib.
  std::string_view found = ci.bSystem ? std::string_view("mscorlib") : ShortLibraryName(ci.Library);
  if (!bNameOk || found != ShortLibraryName(library))
    BindFail("expected class " + std::string(name) + " (" + std::string(ShortLibraryName(library)) + "), found " + ci.Name +
             " (" + std::string(found) + ")");
}

std::int32_t MemberIndex(const ClassInfo& ci, std::string_view name) {
  const auto& names = ci.MemberNames;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<std::int32_t>(i);
  // Only when no exact name exists is a qualified one accepted: "hp" finds "Base+hp", where the
  // character at 7 - 2 - 1 = 4 is '+'. The size test keeps that index from wrapping below zero.
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string_view n = names[i];
    if (n.size() > name.size() && n[n.size() - name.size() - 1] == '+' && n.ends_with(name)) return static_cast<std::int32_t>(i);
  }
  return -1;
}

const Node& ListItems(const Value* items, const Value* count, std::size_t& size) {
  if (!items || !count) BindFail("list record lacks _items or _size");
  if (count->Kind != ValueKind::Primitive || count->Type != PrimitiveType::Int32) BindFail("list _size is not an Int32");
  if (count->I < 0) BindFail("list _size is negative");
  size = static_cast<std::size_t>(count->I);
  if (items->IsNull()) {
    if (size != 0) BindFail("list has no items but a size");
    static const Node kEmpty = [] {
      Node n;
      n.Kind = NodeKind::Array;
      return n;
    }();
    return kEmpty;
  }
  if (items->Kind != ValueKind::Object || items->Obj->Kind != NodeKind::Array) BindFail("list _items is not an array");
  // The array may be longer than the list, as .NET lists keep spare capacity: size 3 with 4 items
  // passes, 5 with 4 fails. Callers should read only the first `size` items.
  if (size > items->Obj->Items.size()) BindFail("list _size is larger than its items");
  return *items->Obj;
}

// For a class the view points at the name held by the graph, so use it while the graph lives.
std::string_view Describe(const Value& v) {
  if (v.Kind == ValueKind::Null) return "null";
  if (v.Kind == ValueKind::Primitive) return PrimitiveNetName(static_cast<std::uint8_t>(v.Type));
  switch (v.Obj->Kind) {
    case NodeKind::String: return "a string";
    case NodeKind::Array: return "an array";
    default: return v.Obj->Class->Name;
  }
}

static bool IsSignedType(PrimitiveType t) {
  return t == PrimitiveType::SByte || t == PrimitiveType::Int16 || t == PrimitiveType::Int32 || t == PrimitiveType::Int64;
}
static bool IsUnsignedType(PrimitiveType t) {
  return t == PrimitiveType::Byte || t == PrimitiveType::UInt16 || t == PrimitiveType::UInt32 || t == PrimitiveType::UInt64;
}

// The unsigned branch tests only the upper bound, so it relies on lo <= 0 and hi >= 0.
std::int64_t IntegerOf(const Value& v, std::int64_t lo, std::int64_t hi) {
  if (IsSignedType(v.Type)) {
    if (v.I < lo || v.I > hi) BindFail("integer value out of range");
    return v.I;
  }
  if (IsUnsignedType(v.Type)) {
    if (v.U > static_cast<std::uint64_t>(hi)) BindFail("integer value out of range");
    return static_cast<std::int64_t>(v.U);
  }
  BindFail(std::string("expected an integer, found ") + std::string(Describe(v)));
}

std::uint64_t UnsignedOf(const Value& v, std::uint64_t hi) {
  if (IsUnsignedType(v.Type)) {
    if (v.U > hi) BindFail("integer value out of range");
    return v.U;
  }
  if (IsSignedType(v.Type)) {
    // The sign is tested before the cast, since -1 would turn into the largest 64-bit value.
    if (v.I < 0 || static_cast<std::uint64_t>(v.I) > hi) BindFail("integer value out of range");
    return static_cast<std::uint64_t>(v.I);
  }
  BindFail(std::string("expected an integer, found ") + std::string(Describe(v)));
}

Binder::Binder(const Graph& graph, const Limits& limits) : G_(graph), Limits_(limits) {
  std::size_t values = graph.Nodes.size();
  for (const Node& n : graph.Nodes) values += n.Items.size();
  // Shared objects may be bound more than once, but not exponentially often.
  Budget_ = values * 64 + 100000;
}

// Compares nodes by address against the current path, and adds the node only after the check has
// passed.
void Binder::Enter(const Node* n) {
  for (const Node* p : Path_)
    if (p == n) BindFail("reference cycle through object " + std::to_string(n->Id));
  Path_.push_back(n);
}

}  // namespace detail
}  // namespace engine::nrbf
