/*
 * Turns named byte entries into one pack and parses such a pack back, applying the same name check
 * and limits in both directions. Writing sorts, checks and measures the entries before it builds
 * any bytes. Parsing walks the table with a Cursor that only views the input, works out the data
 * offsets once the table is complete, and moves the bytes into the Pack as its last step. Lookups
 * then go from name to index to a view into those owned bytes. The SHA-256 helper at the end works
 * on any bytes and needs no pack.
 */
#include "engine/formats/Pack.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// Returns false so that a check can report and leave in one statement. A null error drops the
// message, and on success the callers leave an earlier message in place.
bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

void PutU16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}

void PutU32(std::string& out, std::uint32_t v) {
  // Low byte first: 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Reads little-endian integers and byte runs, never past the end.
class Cursor {
 public:
  // Keeps a view, so the string behind it must stay alive and unmoved while the cursor is in use.
  explicit Cursor(std::string_view bytes) : Bytes_(bytes) {}
  std::size_t Left() const { return Bytes_.size() - Pos_; }
  std::size_t Pos() const { return Pos_; }
  bool U16(std::uint16_t& v) {
    // The length is tested before anything changes, so a failed read leaves both the position and
    // the output as they were. Since Pos_ never passes the end, the subtraction in Left() cannot
    // wrap.
    if (Left() < 2) return false;
    v = static_cast<std::uint16_t>(Byte(0) | (Byte(1) << 8));
    Pos_ += 2;
    return true;
  }
  bool U32(std::uint32_t& v) {
    if (Left() < 4) return false;
    v = Byte(0) | (Byte(1) << 8) | (Byte(2) << 16) | (static_cast<std::uint32_t>(Byte(3)) << 24);
    Pos_ += 4;
    return true;
  }
  bool Take(std::size_t n, std::string_view& out) {
    if (Left() < n) return false;
    out = Bytes_.substr(Pos_, n);
    Pos_ += n;
    return true;
  }

 private:
  // Without the step through unsigned char, a byte of 0xff could be sign-extended where char is
  // signed, and its high bits would spoil the other bytes combined with it.
  std::uint32_t Byte(std::size_t i) const { return static_cast<unsigned char>(Bytes_[Pos_ + i]); }
  std::string_view Bytes_;
  std::size_t Pos_ = 0;
};

bool NameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.' || c == '/';
}

}  // namespace

bool IsValidPackEntryName(std::string_view name, const FPackLimits& limits) {
  if (name.empty() || name.size() > limits.MaxNameLength) return false;
  if (!std::all_of(name.begin(), name.end(), NameChar)) return false;
  // Every '/'-separated part is a real name: no empty part (leading,
  // trailing or doubled '/'), no "." and no "..".
  std::size_t start = 0;
  while (true) {
    std::size_t end = name.find('/', start);
    // After a trailing '/', start equals name.size(). That is still a legal position for substr
    // and gives an empty part, so "a/" is refused just as "a//b" is.
    std::string_view part = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

bool WritePack(std::vector<FPackEntry> entries, std::string& out, std::string* error, const FPackLimits& limits) {
  if (entries.size() > limits.MaxEntries)
    return Fail(error, "too many entries: " + std::to_string(entries.size()));
  // Besides fixing the output order, sorting puts equal names side by side, which the neighbour
  // comparison below relies on. The vector was taken by value, so the caller's order is untouched.
  std::sort(entries.begin(), entries.end(), [](const FPackEntry& a, const FPackEntry& b) { return a.Name < b.Name; });
  // Magic, version and count take 12 bytes. One entry "a" with 3 bytes of data adds 2 + 1 + 4 + 3,
  // giving 22.
  std::size_t total = 4 + 4 + 4;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const FPackEntry& e = entries[i];
    if (!IsValidPackEntryName(e.Name, limits)) return Fail(error, "bad entry name: \"" + e.Name + "\"");
    if (i > 0 && entries[i - 1].Name == e.Name) return Fail(error, "entry given twice: " + e.Name);
    if (e.Data.size() > limits.MaxEntrySize) return Fail(error, "entry too large: " + e.Name);
    total += 2 + e.Name.size() + 4 + e.Data.size();
    if (total > limits.MaxPackSize) return Fail(error, "pack too large");
  }
  std::string bytes;
  bytes.reserve(total);
  bytes.append(PackMagic);
  PutU32(bytes, PackVersion);
  PutU32(bytes, static_cast<std::uint32_t>(entries.size()));
  for (const FPackEntry& e : entries) {
    // The length field has 16 bits, so custom limits must keep MaxNameLength at 65535 or less; the
    // default of 255 fits.
    PutU16(bytes, static_cast<std::uint16_t>(e.Name.size()));
    bytes.append(e.Name);
    PutU32(bytes, static_cast<std::uint32_t>(e.Data.size()));
  }
  for (const FPackEntry& e : entries) bytes.append(e.Data);
  // Assigned only after every check has passed, so a refused pack leaves the caller's out
  // unchanged.
  out = std::move(bytes);
  return true;
}

std::optional<Pack> Pack::Parse(std::string bytes, std::string* error, const FPackLimits& limits) {
  auto fail = [&](std::string message) -> std::optional<Pack> {
    Fail(error, std::move(message));
    return std::nullopt;
  };
  if (bytes.size() > limits.MaxPackSize) return fail("pack too large");
  Cursor in(bytes);
  std::string_view magic;
  std::uint32_t version = 0, count = 0;
  if (!in.Take(PackMagic.size(), magic) || magic != PackMagic) return fail("not a pack");
  if (!in.U32(version) || version != PackVersion) return fail("unknown pack version");
  if (!in.U32(count)) return fail("truncated header");
  if (count > limits.MaxEntries) return fail("too many entries: " + std::to_string(count));
  // The smallest table row is 2 + 1 + 4 bytes: a count the file cannot hold
  // is refused before anything is reserved for it.
  if (count > in.Left() / 7) return fail("entry count larger than the file");

  Pack pack;
  pack.Entries_.reserve(count);
  std::size_t dataTotal = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint16_t nameLength = 0;
    std::string_view name;
    std::uint32_t size = 0;
    if (!in.U16(nameLength) || !in.Take(nameLength, name) || !in.U32(size))
      return fail("truncated table at entry " + std::to_string(i));
    if (!IsValidPackEntryName(name, limits)) return fail("bad entry name at entry " + std::to_string(i));
    if (size > limits.MaxEntrySize) return fail("entry too large: " + std::string(name));
    // ByName_ compares with std::less<>, so the view is looked up without building a string first.
    if (pack.ByName_.count(name)) return fail("entry given twice: " + std::string(name));
    dataTotal += size;  // at most 4096 x 64 MiB: no overflow in 64 bits
    // The index is the size before the push_back below, so these two lines must keep their order.
    pack.ByName_.emplace(std::string(name), pack.Entries_.size());
    pack.Entries_.push_back(Entry{std::string(name), 0, size});
  }
  // Only the data should remain after the table, so the sizes must match the rest exactly: entries
  // of 3 and 5 bytes need 8 bytes left, no more and no fewer.
  if (dataTotal != in.Left())
    return fail(dataTotal > in.Left() ? "entry data runs past the end" : "bytes after the last entry");
  // Offsets count from the start of the whole file, not of the data. With the single entry "a",
  // the table ends at 12 + 7 = 19, so its data begins at 19.
  std::size_t offset = in.Pos();
  for (Entry& e : pack.Entries_) {
    e.Offset = offset;
    offset += e.Size;
  }
  // Must follow the last use of the cursor and its views, because moving a string can change where
  // its characters live. Entries keep offsets rather than views for the same reason, so they stay
  // right when the Pack itself is moved.
  pack.Bytes_ = std::move(bytes);
  return pack;
}

std::vector<std::string> Pack::Names() const {
  std::vector<std::string> names;
  names.reserve(Entries_.size());
  for (const Entry& e : Entries_) names.push_back(e.Name);
  return names;
}

// Gives the position in Entries_, or -1 for an unknown name; Has and Find both test the sign.
int Pack::Index(std::string_view name) const {
  auto it = ByName_.find(name);
  return it == ByName_.end() ? -1 : static_cast<int>(it->second);
}

std::optional<std::string_view> Pack::Find(std::string_view name) const {
  int i = Index(name);
  if (i < 0) return std::nullopt;
  const Entry& e = Entries_[static_cast<std::size_t>(i)];
  // An entry of size 0 gives a present but empty view, which callers can tell apart from a missing
  // entry.
  return std::string_view(Bytes_).substr(e.Offset, e.Size);
}

std::string Sha256Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  static const char* const kHex = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High half first, so the byte 0xa3 becomes "a3" and the 32-byte digest becomes 64 digits.
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0x0f]);
  }
  return hex;
}

}  // namespace engine
