#pragma once
// Prepared images: a sprite (or a small mesh) already scaled, turned and
// flipped to the pixels it covers on screen, so a software renderer draws it
// as a plain unscaled copy instead of scaling and rotating it at every draw.
//
// Rules:
// - A key is the source (an id the backend gives each loaded raster or mesh
//   shape), the size in whole pixels, the flips and the turn snapped to one
//   of `AngleSteps` steps. The steps grow with the image so that a step
//   moves its farthest pixel by at most half a pixel: snapping never shows
//   as jitter. Images too large for that (or for the cache) are not keyed
//   and are drawn exactly.
// - The cache holds at most `MaxBytes` of pixels; past that the least
//   recently used images go first (never one used this frame, so a frame
//   never rebuilds what it has just drawn; such a frame may overshoot).
// - `DropSource` forgets every image of one source (its raster was reloaded
//   or dropped); `Clear` forgets all. Freed images go through the deleter.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <unordered_map>

namespace engine {

struct PreparedKey {
  uint32_t Source = 0;
  uint16_t W = 0, H = 0;       // pixels
  uint16_t Angle = 0;          // step index in [0, Steps)
  uint16_t Steps = 0;          // 0: unturned
  uint8_t Flip = 0;            // bit 0: x, bit 1: y
  uint64_t Extra = 0;          // a mesh's shape hash; 0 for sprites
  friend bool operator==(const PreparedKey&, const PreparedKey&) = default;

  // The turn this key stands for, counter-clockwise degrees.
  float Degrees() const { return Steps ? 360.0f * static_cast<float>(Angle) / static_cast<float>(Steps) : 0.0f; }
};

struct PreparedKeyHash {
  size_t operator()(const PreparedKey& k) const;
};

// Largest side, in pixels, of an image worth preparing.
inline constexpr int PreparedMaxSide = 384;

// Turn steps for an image of `w` x `h` pixels: a power of two, 64 at least,
// so that one step moves a corner by half a pixel at most.
int AngleSteps(float w, float h);

// The key of `source` drawn at `w` x `h` pixels turned by `degrees`
// (counter-clockwise), or nothing when it is too big to prepare or too
// small to see.
std::optional<PreparedKey> MakePreparedKey(uint32_t source, float w, float h, float degrees, bool bFlipX,
                                           bool bFlipY);

class PreparedCache {
 public:
  using Deleter = std::function<void(void* image)>;
  explicit PreparedCache(size_t maxBytes = 48u << 20, Deleter deleter = {})
      : MaxBytes_(maxBytes), Deleter_(std::move(deleter)) {}
  ~PreparedCache() { Clear(); }
  PreparedCache(const PreparedCache&) = delete;
  PreparedCache& operator=(const PreparedCache&) = delete;

  struct Entry {
    void* Image = nullptr;
    int W = 0, H = 0;  // the image's own size (a turned one is larger than the key's)
    size_t Bytes = 0;
    unsigned long LastUsed = 0;
  };

  // The image of `key`, marked used in `frame`; null when absent.
  const Entry* Find(const PreparedKey& key, unsigned long frame);
  // Adds (or replaces) the image of `key`, then trims to the byte bound.
  const Entry* Add(const PreparedKey& key, Entry entry, unsigned long frame);
  void DropSource(uint32_t source);
  void Clear();

  size_t Count() const { return Map_.size(); }
  size_t Bytes() const { return Bytes_; }
  size_t MaxBytes() const { return MaxBytes_; }

 private:
  using Lru = std::list<std::pair<PreparedKey, Entry>>;  // most recent first
  void Free(Lru::iterator it);
  void Trim(unsigned long frame);

  size_t MaxBytes_;
  Deleter Deleter_;
  size_t Bytes_ = 0;
  Lru Lru_;
  std::unordered_map<PreparedKey, Lru::iterator, PreparedKeyHash> Map_;
};

}  // namespace engine
