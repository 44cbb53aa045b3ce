/*
 * Turns a draw's size, turn and flips into a rounded key, and keeps finished images under such
 * keys within a byte budget. A list ordered by last use owns the entries, and a hash map holds
 * iterators into it, so a lookup needs no walk. Entries leave through Free, which keeps list, map
 * and byte count in step.
 */
#include "engine/render/PreparedCache.h"

#include <algorithm>
#include <cmath>

namespace engine {

size_t PreparedKeyHash::operator()(const PreparedKey& k) const {
  uint64_t h = k.Source;
  h = h * 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(k.W) << 16 | k.H);
  h = h * 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(k.Angle) << 24 | static_cast<uint64_t>(k.Steps) << 8 | k.Flip);
  h = h * 0x9E3779B97F4A7C15ull ^ k.Extra;
  return static_cast<size_t>(h ^ (h >> 29));
}

int AngleSteps(float w, float h) {
  // A step of 2*pi/steps moves a corner at radius r by r*2*pi/steps pixels.
  const float r = 0.5f * std::sqrt(w * w + h * h);
  // A 100 x 100 image has r of about 70.7 and wants about 889 steps, so it gets 1024.
  const float wanted = 2.0f * 3.14159265f * r / 0.5f;
  int steps = 64;
  while (steps < wanted && steps < 4096) steps *= 2;
  return steps;
}

std::optional<PreparedKey> MakePreparedKey(uint32_t source, float w, float h, float degrees, bool bFlipX,
                                           bool bFlipY) {
  // Written as a negated test so that a NaN size is refused too.
  if (!(w >= 0.5f && h >= 0.5f) || w > PreparedMaxSide || h > PreparedMaxSide || !std::isfinite(degrees))
    return std::nullopt;
  PreparedKey k;
  k.Source = source;
  k.W = static_cast<uint16_t>(std::max(1L, std::lround(w)));
  k.H = static_cast<uint16_t>(std::max(1L, std::lround(h)));
  k.Flip = static_cast<uint8_t>((bFlipX ? 1 : 0) | (bFlipY ? 2 : 0));
  float turn = std::fmod(degrees, 360.0f);
  if (turn < 0.0f) turn += 360.0f;
  if (turn != 0.0f) {
    const int steps = AngleSteps(w, h);
    // Rounding can reach `steps` itself: at 128 steps, 359.9 degrees rounds to 128, wraps to 0 and
    // shares the unturned key.
    const long step = std::lround(turn / 360.0f * static_cast<float>(steps)) % steps;
    if (step != 0) {
      k.Steps = static_cast<uint16_t>(steps);
      k.Angle = static_cast<uint16_t>(step);
    }
  }
  return k;
}

const PreparedCache::Entry* PreparedCache::Find(const PreparedKey& key, unsigned long frame) {
  auto it = Map_.find(key);
  if (it == Map_.end()) return nullptr;
  // Splicing relinks the node without invalidating the iterator stored in the map.
  Lru_.splice(Lru_.begin(), Lru_, it->second);
  it->second->second.LastUsed = frame;
  return &it->second->second;
}

const PreparedCache::Entry* PreparedCache::Add(const PreparedKey& key, Entry entry, unsigned long frame) {
  if (auto it = Map_.find(key); it != Map_.end()) Free(it->second);
  entry.LastUsed = frame;
  Lru_.emplace_front(key, entry);
  Map_[key] = Lru_.begin();
  Bytes_ += entry.Bytes;
  // The new entry carries this frame's number, so trimming cannot free it before it is returned.
  Trim(frame);
  return &Lru_.front().second;
}

void PreparedCache::Free(Lru::iterator it) {
  Bytes_ -= it->second.Bytes;
  if (Deleter_ && it->second.Image) Deleter_(it->second.Image);
  // The map goes first, because its key is read from the list node.
  Map_.erase(it->first);
  Lru_.erase(it);
}

void PreparedCache::Trim(unsigned long frame) {
  while (Bytes_ > MaxBytes_ && !Lru_.empty() && Lru_.back().second.LastUsed != frame) Free(std::prev(Lru_.end()));
}

void PreparedCache::DropSource(uint32_t source) {
  for (auto it = Lru_.begin(); it != Lru_.end();) {
    // Taken before Free, which erases the node `it` points to.
    auto next = std::next(it);
    if (it->first.Source == source) Free(it);
    it = next;
  }
}

void PreparedCache::Clear() {
  while (!Lru_.empty()) Free(Lru_.begin());
}

}  // namespace engine
