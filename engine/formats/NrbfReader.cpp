// The record parser: bytes to a resolved object graph. Every read checks the
// bytes left first; allocations are sized only after that check.
#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <unordered_set>

#include "engine/formats/Nrbf.h"

namespace engine::nrbf {

namespace {

// The byte that starts each record. The enumeration is unscoped so that bytes from U8() can be
// compared with it directly and used in the switches.
enum RecordType : std::uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
};

// Errors leave the parser as exceptions, and Parse turns them into its false result. Being
// noreturn, a call can end a switch case without a break.
[[noreturn]] void Fail(const std::string& message) { throw Error(message); }

// Null and String are valid codes here; callers that need a value to follow refuse them on their
// own.
bool ValidPrimitive(std::uint8_t t) { return t >= 1 && t <= 18 && t != 4; }

// Bytes a primitive of that type takes at least.
std::size_t MinPrimitiveSize(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: return 8;
    // Boolean, Byte, SByte and Char can fit in one byte, and a Decimal has at least its length
    // byte. A figure set too high would make ReadPrimitiveItems refuse arrays that do fit.
    default: return 1;
  }
}

// Length in bytes of a UTF-8 sequence that starts with b, 0 when b cannot start one.
int Utf8SequenceLength(std::uint8_t b) {
  if (b < 0x80) return 1;
  // 0xC0 and 0xC1 are left out because they could start nothing but overlong forms of ASCII, so
  // DecodeUtf8 needs no such test for two bytes.
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

// Decodes one well-formed sequence (no overlongs, no surrogates, at most U+10FFFF); -1 when malformed.
long DecodeUtf8(const std::uint8_t* p, int n) {
  // Expects n from Utf8SequenceLength and n readable bytes; it checks neither. For E2 82 AC the
  // lead gives 0x02, the next byte makes it 0x82 and the last 0x20AC.
  long cp = 0;
  if (n == 1) return p[0];
  if (n == 2) cp = p[0] & 0x1F;
  if (n == 3) cp = p[0] & 0x0F;
  if (n == 4) cp = p[0] & 0x07;
  for (int i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  // E0 80 80 would decode to 0, an overlong form, and ED A0 80 to 0xD800, a surrogate half.
  if (n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return -1;
  // A lead byte of F4 can still go too far: F4 90 80 80 decodes to 0x110000.
  if (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return -1;
  return cp;
}

bool ValidUtf8(const std::uint8_t* p, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    int len = Utf8SequenceLength(p[i]);
    // The length test must come before DecodeUtf8, which would otherwise read past the end on a
    // sequence cut short.
    if (len == 0 || i + len > n || DecodeUtf8(p + i, len) < 0) return false;
    i += len;
  }
  return true;
}

// Object ids to nodes: flat tables for the dense ids the formatters hand
// out (positive for objects, negative for Mono's inline enumeration values),
// a hash map for the rest. Every object takes at least six bytes, so a
// stream of n bytes holds at most n / 6 of them: the flat tables never grow
// past that, whatever ids a hostile stream names.
class IdTable {
 public:
  // A stream of 600 bytes gives a cap of 116: ids 1 to 115 go to the flat table, 116 and above to
  // the hash map.
  explicit IdTable(std::size_t streamSize) : Cap_(streamSize / 6 + 16) {}

  // An id within the flat table is answered from there alone, even when its slot is null. That is
  // sound because Far_ receives just the ids at or past Cap_, which the flat tables never cover.
  Node* Find(std::int32_t id) const {
    if (Node* const* slot = Flat(id)) return *slot;
    auto it = Far_.find(id);
    return it == Far_.end() ? nullptr : it->second;
  }
  // False when the id is taken.
  bool Add(std::int32_t id, Node* node) {
    if (Node** slot = FlatForAdd(id)) {
      if (*slot) return false;
      *slot = node;
      return true;
    }
    return Far_.emplace(id, node).second;
  }

 private:
  std::size_t Index(std::int32_t id) const {
    // Widened before the negation, since the lowest 32-bit value has no positive counterpart in 32
    // bits.
    return id > 0 ? static_cast<std::size_t>(id) : static_cast<std::size_t>(-static_cast<std::int64_t>(id));
  }
  Node* const* Flat(std::int32_t id) const {
    const auto& t = id > 0 ? Pos_ : Neg_;
    std::size_t i = Index(id);
    return i < t.size() ? &t[i] : nullptr;
  }
  Node** FlatForAdd(std::int32_t id) {
    auto& t = id > 0 ? Pos_ : Neg_;
    std::size_t i = Index(id);
    if (i >= Cap_) return nullptr;
    // Doubling keeps growth cheap when ids arrive in order. The result still covers i, because i
    // is known to be below Cap_.
    if (i >= t.size()) t.resize(std::min(Cap_, std::max<std::size_t>(i + 1, t.size() * 2)), nullptr);
    return &t[i];
  }

  std::size_t Cap_;
  // Indexed by the id or its negation, null where the id is free. Id 0 maps to Neg_, but NewNode
  // refuses it, so looking it up finds nothing.
  std::vector<Node*> Pos_, Neg_;
  std::unordered_map<std::int32_t, Node*> Far_;
};

// Item types without names, shared by every array: ArraySinglePrimitive by
// primitive code, then ArraySingleObject and ArraySingleString.
const TypeView* PlainItemType(BinaryType bt, PrimitiveType t = PrimitiveType::Null) {
  static const auto kTypes = [] {
    std::array<TypeView, 21> a{};
    for (std::size_t i = 0; i < 19; ++i) {
      a[i].Type = BinaryType::Primitive;
      a[i].Primitive = static_cast<PrimitiveType>(i);
    }
    a[19].Type = BinaryType::Object;
    a[20].Type = BinaryType::String;
    return a;
  }();
  if (bt == BinaryType::Primitive) return &kTypes[static_cast<std::size_t>(t)];
  return &kTypes[bt == BinaryType::String ? 20 : 19];
}

// Reads the stream in one forward pass, creating nodes and registering them by id as their records
// start. References stay open until Resolve, so an object may be named before its record appears.
// A failure throws and leaves the graph half built, for Parse to clear.
class Parser {
 public:
  Parser(std::span<const std::uint8_t> bytes, Graph& graph, const Limits& limits)
      : P_(bytes.data()), End_(bytes.data() + bytes.size()), G_(graph), Limits_(limits), Ids_(bytes.size()) {
    // Generous for real files (a list's spare capacity is a null run), yet a
    // tiny stream cannot make the reader allocate much.
    ElementBudget_ = bytes.size() * 8 + 65536;
  }

  void Run() {
    if (U8() != SerializedStreamHeader) Fail("stream does not start with a serialisation header");
    std::int32_t rootId = I32();
    I32();  // header id
    std::int32_t major = I32();
    std::int32_t minor = I32();
    if (major != 1 || minor != 0) Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
    // The values returned for top-level records are dropped: each node is already registered in
    // Ids_, where references and the root lookup find it.
    for (;;) {
      std::uint8_t rt = U8();
      if (rt == MessageEnd) break;
      if (rt == BinaryLibrary) {
        ReadLibrary();
        continue;
      }
      ReadRecordBody(rt, 0);  // an object record, or a refusal
    }
    if (P_ != End_) Fail("trailing bytes after the end of the stream");
    // Must wait until the records are all read, because a reference may name an object that comes
    // later.
    Resolve();
    G_.Root = Ids_.Find(rootId);
    if (!G_.Root) Fail("root object " + std::to_string(rootId) + " is missing");
  }

 private:
  std::size_t Left() const { return static_cast<std::size_t>(End_ - P_); }
  // Compares with the bytes left instead of advancing P_, so a huge n cannot push the pointer past
  // the end.
  void Need(std::size_t n) {
    if (Left() < n) Fail("unexpected end of data");
  }
  std::uint8_t U8() {
    Need(1);
    return *P_++;
  }
  template <class T>
  T Fixed() {
    // The copy is needed because values follow each other unaligned in the stream.
    Need(sizeof(T));
    T v;
    std::memcpy(&v, P_, sizeof(T));  // the format and every target are little-endian
    P_ += sizeof(T);
    return v;
  }
  std::int32_t I32() { return Fixed<std::int32_t>(); }

  std::int32_t Count(const char* what) {
    std::int32_t n = I32();
    if (n < 0) Fail(std::string("negative ") + what);
    return n;
  }

  // Call before taking storage. A 100-byte stream has 100 * 8 + 65,536 = 66,336 elements to spend,
  // so an array that claims two billion is refused before any allocation.
  void Spend(std::size_t elements) {
    if (elements > ElementBudget_) Fail("too many elements for the size of the stream");
    ElementBudget_ -= elements;
  }

  // A view of the text, copied into the graph's blocks.
  std::string_view String() {
    // At most five bytes: the fifth may add only three bits (lengths stay
    // below 2^31) and cannot continue.
    std::uint32_t len = 0;
    // Seven bits per byte, lowest first, with the top bit set while more follow: AC 02 is 0x2C +
    // (2 << 7) = 300.
    for (int shift = 0;; shift += 7) {
      std::uint8_t b = U8();
      if (shift == 28 && (b & 0xF8) != 0) Fail("string length is out of range");
      len |= static_cast<std::uint32_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) break;
    }
    Need(len);
    if (!ValidUtf8(P_, len)) Fail("string is not valid UTF-8");
    std::span<char> text = G_.Chars.Take(len);
    // For an empty text Take returns an empty span with a null pointer, which must not reach
    // memcpy.
    if (len) std::memcpy(text.data(), P_, len);
    P_ += len;
    return {text.data(), text.size()};
  }

  // Signed numbers, Boolean and Char go to I, unsigned ones to U, floating point to D. Binder and
  // JsonMaker choose the field by Type, so a change here must be made there too.
  Value Primitive(PrimitiveType t) {
    Value v;
    v.Kind = ValueKind::Primitive;
    v.Type = t;
    switch (t) {
      case PrimitiveType::Boolean: {
        std::uint8_t b = U8();
        if (b > 1) Fail("boolean value is neither 0 nor 1");
        v.I = b;
        break;
      }
      case PrimitiveType::Byte: v.U = U8(); break;
      // The cast restores the sign: byte 0xFF becomes -1, not 255.
      case PrimitiveType::SByte: v.I = static_cast<std::int8_t>(U8()); break;
      case PrimitiveType::Char: {
        // The lead byte is looked at before its length is known, so the bytes are checked twice:
        // one for the lead, then the whole sequence.
        Need(1);
        int n = Utf8SequenceLength(*P_);
        if (n == 0) Fail("char is not valid UTF-8");
        Need(n);
        long cp = DecodeUtf8(P_, n);
        // A four-byte sequence stands for a code point above 0xFFFF, which needs two UTF-16 units
        // and so cannot be one Char.
        if (cp < 0 || cp > 0xFFFF) Fail("char is not one valid UTF-16 unit");
        P_ += n;
        v.I = cp;
        break;
      }
      case PrimitiveType::Decimal: {
        std::string_view text = String();
        if (text.empty() || text.size() > 64 || text.find_first_not_of("0123456789.-+Ee") != std::string_view::npos)
          Fail("decimal value is not a number");
        // The value carries the index of its text in G_.Texts, so the order of that list must not
        // change afterwards.
        v.U = G_.Texts.size();
        G_.Texts.push_back(text);
        break;
      }
      case PrimitiveType::Double: v.D = Fixed<double>(); break;
      case PrimitiveType::Single: v.D = Fixed<float>(); break;
      case PrimitiveType::Int16: v.I = Fixed<std::int16_t>(); break;
      case PrimitiveType::Int32: v.I = Fixed<std::int32_t>(); break;
      case PrimitiveType::Int64:
      case PrimitiveType::TimeSpan:
      case PrimitiveType::DateTime: v.I = Fixed<std::int64_t>(); break;
      case PrimitiveType::UInt16: v.U = Fixed<std::uint16_t>(); break;
      case PrimitiveType::UInt32: v.U = Fixed<std::uint32_t>(); break;
      case PrimitiveType::UInt64: v.U = Fixed<std::uint64_t>(); break;
      default: Fail("primitive type " + std::to_string(static_cast<int>(t)) + " has no value here");
    }
    return v;
  }

  PrimitiveType PrimitiveTypeByte() {
    std::uint8_t t = U8();
    if (!ValidPrimitive(t)) Fail("unknown primitive type " + std::to_string(t));
    return static_cast<PrimitiveType>(t);
  }

  void ReadLibrary() {
    std::int32_t id = I32();
    std::string_view name = String();
    // The stored name is a view into the graph's text blocks, so the map itself copies nothing.
    if (!Libraries_.emplace(id, name).second) Fail("duplicate library id " + std::to_string(id));
  }

  // A library record has to come before the first class or item type that names it; an unknown id
  // is an error here, unlike a forward object reference.
  std::string_view Library(std::int32_t id) {
    auto it = Libraries_.find(id);
    if (it == Libraries_.end()) Fail("unknown library id " + std::to_string(id));
    return it->second;
  }

  // Ids_ and the values keep the address of the new node, so the storage of nodes must not move
  // them. The id is checked first, because one id may stand for one object alone.
  Node& NewNode(NodeKind kind, std::int32_t id) {
    if (id == 0) Fail("object id 0");
    if (Ids_.Find(id)) Fail("duplicate object id " + std::to_string(id));
    Node& n = G_.Nodes.emplace_back();
    n.Kind = kind;
    n.Id = id;
    Ids_.Add(id, &n);
    return n;
  }

  // The additional info of a member or item type; views into the stream.
  TypeView ReadTypeView(BinaryType bt) {
    TypeView ti;
    ti.Type = bt;
    switch (bt) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        ti.Primitive = PrimitiveTypeByte();
        if (ti.Primitive == PrimitiveType::Null || ti.Primitive == PrimitiveType::String)
          Fail("primitive member type cannot be Null or String");
        break;
      // A system class is followed by its name alone, other classes by a library id as well.
      case BinaryType::SystemClass: ti.ClassName = String(); break;
      case BinaryType::Class:
        ti.ClassName = String();
        ti.Library = Library(I32());
        break;
      default: break;
    }
    return ti;
  }

  BinaryType BinaryTypeByte() {
    std::uint8_t b = U8();
    if (b > 7) Fail("unknown binary type " + std::to_string(b));
    return static_cast<BinaryType>(b);
  }

  // ClassInfo, then member type info when bTypes, then the library id when !bSystem.
  const ClassInfo& ReadClassMetadata(std::int32_t& id, bool bSystem, bool bTypes) {
    id = I32();
    ClassInfo& ci = G_.Classes.emplace_back();
    ci.Id = id;
    ci.bSystem = bSystem;
    ci.Name = String();
    std::int32_t count = Count("member count");
    Need(static_cast<std::size_t>(count));  // every member name takes at least one byte
    Spend(static_cast<std::size_t>(count));
    ci.MemberNames.reserve(count);
    for (std::int32_t i = 0; i < count; ++i) ci.MemberNames.emplace_back(String());
    // Members are looked up by name, so a repeated name would make the result ambiguous.
    CheckUniqueNames(ci.MemberNames);
    if (bTypes) {
      Need(static_cast<std::size_t>(count));
      // The stream holds the type bytes of all members first and their additional info after that.
      // Reading both in one loop would take a type byte for info.
      std::vector<BinaryType> types(count);
      for (auto& t : types) t = BinaryTypeByte();
      ci.MemberTypes.reserve(count);
      for (auto t : types) {
        TypeView v = ReadTypeView(t);
        ci.MemberTypes.push_back(TypeInfo{v.Type, v.Primitive, std::string(v.ClassName), std::string(v.Library)});
      }
    }
    if (!bSystem) ci.Library = Library(I32());
    return ci;
  }

  static void CheckUniqueNames(const std::vector<std::string>& names) {
    // Up to 32 names take at most 496 comparisons and no allocation; longer lists use a hash set
    // to avoid quadratic time.
    if (names.size() <= 32) {
      for (std::size_t i = 1; i < names.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
          if (names[i] == names[j]) Fail("duplicate member name " + names[i]);
      return;
    }
    std::unordered_set<std::string_view> seen;
    seen.reserve(names.size());
    for (const auto& n : names)
      if (!seen.insert(n).second) Fail("duplicate member name " + n);
  }

  // Reads the member values of a class object.
  void ReadMembers(Node& node, int depth) {
    const ClassInfo& ci = *node.Class;
    std::size_t count = ci.MemberNames.size();
    // Paid per object, not per class: a ClassWithId record takes just nine bytes before its
    // members, yet may name a class with thousands of them.
    Spend(count);
    std::span<Value> items = G_.Values.Take(count);
    node.Items = items;
    // With member types known, primitives stand in the stream as raw values without a record byte.
    // Without them, each member starts with a record type.
    const bool bTyped = !ci.MemberTypes.empty();
    std::size_t pendingNulls = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (pendingNulls > 0) {
        --pendingNulls;
        continue;  // the run's items stay null
      }
      if (bTyped && ci.MemberTypes[i].Type == BinaryType::Primitive) {
        items[i] = Primitive(ci.MemberTypes[i].Primitive);
        continue;
      }
      std::size_t nulls = 0;
      items[i] = ReadValueRecord(depth + 1, &nulls);
      Track(items[i]);
      // The current member takes one null of the run. A run of 3 met at member 2 also covers
      // members 3 and 4, so 2 stay pending.
      if (nulls > 1) pendingNulls = nulls - 1;
    }
    if (pendingNulls > 0) Fail("null run is longer than the members left");
  }

  // Reads items of an array of records (not raw primitives).
  void ReadRecordItems(Node& node, std::size_t length, int depth) {
    std::span<Value> items = G_.Values.Take(length);
    node.Items = items;
    std::size_t filled = 0;
    while (filled < length) {
      std::size_t nulls = 0;
      Value v = ReadValueRecord(depth + 1, &nulls);
      if (nulls > 0) {
        // With 4 of 10 items filled, a run of 6 ends the array and a run of 7 is refused.
        if (nulls > length - filled) Fail("null run is longer than the array");
        filled += nulls;  // already null
      } else {
        items[filled] = v;
        // Tracks the slot in the array, not the local v, because Resolve writes through the stored
        // address.
        Track(items[filled]);
        ++filled;
      }
    }
  }

  // A reference not resolved yet is resolved once the whole stream is read.
  void Track(Value& v) {
    if (v.Kind == ValueKind::Object && !v.Obj) Forward_.push_back(&v);
  }

  // A record in value position. Null runs report their length in *nulls.
  Value ReadValueRecord(int depth, std::size_t* nulls) {
    for (;;) {
      std::uint8_t rt = U8();
      // A library record may stand in front of a value. It fills no slot, so reading goes on until
      // a value turns up.
      if (rt == BinaryLibrary) {
        ReadLibrary();
        continue;
      }
      switch (rt) {
        case ObjectNull: *nulls = 1; return Value();
        case ObjectNullMultiple256: {
          std::size_t n = U8();
          if (n == 0) Fail("empty null run");
          *nulls = n;
          return Value();
        }
        case ObjectNullMultiple: {
          std::int32_t n = Count("null count");
          if (n == 0) Fail("empty null run");
          *nulls = static_cast<std::size_t>(n);
          return Value();
        }
        case MemberReference: {
          Value v;
          v.Kind = ValueKind::Object;
          // Obj stays null even when the target has been read already; Track and Resolve fill it
          // in later.
          v.RefId = I32();
          if (v.RefId == 0) Fail("reference to object id 0");
          return v;
        }
        case MemberPrimitiveTyped: {
          PrimitiveType t = PrimitiveTypeByte();
          return Primitive(t);
        }
        default: return ReadRecordBody(rt, depth);
      }
    }
  }

  // An object record (class, string or array) without its type byte.
  Value ReadRecordBody(std::uint8_t rt, int depth) {
    if (depth > Limits_.MaxDepth) Fail("records are nested too deeply");
    Node* node = nullptr;
    switch (rt) {
      case ClassWithId: {
        std::int32_t id = I32();
        std::int32_t metaId = I32();
        const Node* meta = Ids_.Find(metaId);
        // The id must be that of the object whose record carried the metadata. If object 2 reuses
        // the class of object 1, object 3 has to name 1, not 2.
        if (!meta || meta->Kind != NodeKind::Class || meta->Class->Id != metaId)
          Fail("class metadata " + std::to_string(metaId) + " is unknown");
        node = &NewNode(NodeKind::Class, id);
        node->Class = meta->Class;
        ReadMembers(*node, depth);
        break;
      }
      case SystemClassWithMembers:
      case ClassWithMembers:
      case SystemClassWithMembersAndTypes:
      case ClassWithMembersAndTypes: {
        bool bSystem = rt == SystemClassWithMembers || rt == SystemClassWithMembersAndTypes;
        bool bTypes = rt == SystemClassWithMembersAndTypes || rt == ClassWithMembersAndTypes;
        std::int32_t id = 0;
        const ClassInfo& ci = ReadClassMetadata(id, bSystem, bTypes);
        // Registered before its members are read, so that a nested ClassWithId record, such as the
        // next node of a linked list, can name this object for its metadata.
        node = &NewNode(NodeKind::Class, id);
        node->Class = &ci;
        ReadMembers(*node, depth);
        break;
      }
      case BinaryObjectString: {
        std::int32_t id = I32();
        std::string_view text = String();
        node = &NewNode(NodeKind::String, id);
        node->Text = text;
        break;
      }
      case ArraySinglePrimitive: {
        std::int32_t id = I32();
        std::int32_t length = Count("array length");
        PrimitiveType t = PrimitiveTypeByte();
        if (t == PrimitiveType::Null || t == PrimitiveType::String) Fail("primitive array of Null or String");
        node = &NewNode(NodeKind::Array, id);
        // Must be set before ReadPrimitiveItems, which takes the element type from the node.
        node->ItemType = PlainItemType(BinaryType::Primitive, t);
        ReadPrimitiveItems(*node, static_cast<std::size_t>(length));
        break;
      }
      case ArraySingleObject:
      case ArraySingleString: {
        std::int32_t id = I32();
        std::int32_t length = Count("array length");
        Spend(static_cast<std::size_t>(length));
        node = &NewNode(NodeKind::Array, id);
        node->ItemType = PlainItemType(rt == ArraySingleString ? BinaryType::String : BinaryType::Object);
        ReadRecordItems(*node, static_cast<std::size_t>(length), depth);
        break;
      }
      case BinaryArray: {
        std::int32_t id = I32();
        std::uint8_t kind = U8();
        if (kind > 5) Fail("unknown array kind " + std::to_string(kind));
        if (kind == 2 || kind == 5) Fail("multi-dimensional arrays are not supported");
        std::int32_t rank = I32();
        if (rank != 1) Fail("array rank " + std::to_string(rank) + " is not supported");
        std::int32_t length = Count("array length");
        // Kinds 3 and 4 carry a lower bound after the length, and the call in the condition
        // consumes it. For lower kinds the test stops early and reads nothing.
        if (kind >= 3 && I32() != 0) Fail("arrays with a lower bound are not supported");
        TypeView ti = ReadTypeView(BinaryTypeByte());
        node = &NewNode(NodeKind::Array, id);
        if (ti.Type == BinaryType::Primitive) {
          node->ItemType = PlainItemType(ti.Type, ti.Primitive);
        } else {
          // Named item types are kept per array in the graph. Their names point into its text
          // blocks, so they last as long as the node does.
          TypeView& stored = G_.ItemTypes.emplace_back();
          stored = ti;
          node->ItemType = &stored;
        }
        if (ti.Type == BinaryType::Primitive) {
          ReadPrimitiveItems(*node, static_cast<std::size_t>(length));
        } else {
          Spend(static_cast<std::size_t>(length));
          ReadRecordItems(*node, static_cast<std::size_t>(length), depth);
        }
        break;
      }
      case SerializedStreamHeader: Fail("second serialisation header");
      case MessageEnd: Fail("end of stream where a value was expected");
      case ObjectNull:
      case ObjectNullMultiple:
      case ObjectNullMultiple256:
      case MemberReference:
      case MemberPrimitiveTyped: Fail("value record where an object was expected");
      default: Fail("unknown record type " + std::to_string(rt));
    }
    Value v;
    v.Kind = ValueKind::Object;
    v.RefId = node->Id;
    v.Obj = node;
    return v;
  }

  void ReadPrimitiveItems(Node& node, std::size_t length) {
    PrimitiveType t = node.ItemType->Primitive;
    // Dividing the bytes left avoids an overflow in length times size. With 3,999 bytes left, at
    // most 999 Int32 items are accepted.
    if (length > Left() / MinPrimitiveSize(t)) Fail("array is longer than the data left");
    Spend(length);
    std::span<Value> items = G_.Values.Take(length);
    node.Items = items;
    for (std::size_t i = 0; i < length; ++i) items[i] = Primitive(t);
  }

  void Resolve() {
    // Each entry is the address of a value inside the graph, so the target is written in place.
    for (Value* v : Forward_) {
      v->Obj = Ids_.Find(v->RefId);
      if (!v->Obj) Fail("reference to unknown object " + std::to_string(v->RefId));
    }
  }

  const std::uint8_t* P_;
  const std::uint8_t* End_;
  Graph& G_;
  const Limits& Limits_;
  std::size_t ElementBudget_ = 0;
  std::unordered_map<std::int32_t, std::string_view> Libraries_;
  IdTable Ids_;
  // Addresses of items in G_.Values. They hold because Slab never moves a block, however many runs
  // are taken later.
  std::vector<Value*> Forward_;
};

}  // namespace

// Null when the node is no class record or lacks the member. Otherwise the pointer leads into the
// graph and is good for as long as the graph is.
const Value* Node::Member(std::string_view name) const {
  if (Kind != NodeKind::Class || !Class) return nullptr;
  std::int32_t i = detail::MemberIndex(*Class, name);
  return i >= 0 && static_cast<std::size_t>(i) < Items.size() ? &Items[i] : nullptr;
}

bool Parse(std::span<const std::uint8_t> bytes, Graph& out, std::string* error, const Limits& limits) {
  // Cleared before parsing and again after a failure, so the caller gets a complete graph or an
  // empty one. Texts are copied while reading, so bytes may be released after the call.
  out = Graph();
  try {
    Parser(bytes, out, limits).Run();
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
  }
  out = Graph();
  return false;
}

std::string_view RootClassName(const Graph& graph) {
  // A root that is a string or an array has no class name and gives an empty view.
  if (!graph.Root || graph.Root->Kind != NodeKind::Class || !graph.Root->Class) return {};
  return graph.Root->Class->Name;
}

std::string_view ShortLibraryName(std::string_view library) {
  auto comma = library.find(',');
  std::string_view s = library.substr(0, comma);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::string StripAssemblyDetails(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  std::size_t i = 0;
  while (i < name.size()) {
    if (name[i] == ',') {
      std::size_t j = i + 1;
      while (j < name.size() && name[j] == ' ') ++j;
      std::string_view rest = name.substr(j);
      if (rest.starts_with("Version=") || rest.starts_with("Culture=") || rest.starts_with("PublicKeyToken=")) {
        while (j < name.size() && name[j] != ',' && name[j] != ']') ++j;
        // Stops on the next comma or bracket without consuming it: a comma may start another
        // detail, and a bracket has to be copied.
        i = j;
        continue;
      }
    }
    out += name[i++];
  }
  return out;
}

}  // namespace engine::nrbf
