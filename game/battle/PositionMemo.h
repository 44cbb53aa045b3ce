#pragma once
// PositionMemo: the world position of one transform, computed again only
// when the transform or one of its ancestors has changed since.
//
// A crowd asks for the same heroes' positions many times a frame (every gun
// range's enter and exit scans the match's heroes), while a hero moves at
// most a few times a frame. Transforms count their changes (Version), so a
// memo that saw the same transform chain at the same versions returns the
// very value Position() gave then: the same bits, without the walk down the
// tree. Chains deeper than kDepth are not memorised.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace game {

class PositionMemo {
 public:
  static constexpr int kDepth = 4;

  engine::Vec3 Get(const engine::Transform& T) const {
    int depth = 0;
    bool bSame = Depth_ >= 0;
    for (const engine::Transform* t = &T; t; t = t->Parent(), ++depth) {
      if (depth == kDepth) return Forget(T);
      if (bSame && (Chain_[depth] != t || Versions_[depth] != t->Version())) bSame = false;
      if (!bSame) {
        Chain_[depth] = t;
        Versions_[depth] = t->Version();
      }
    }
    if (bSame && depth == Depth_) return Position_;
    Depth_ = depth;
    Position_ = T.Position();
    return Position_;
  }

 private:
  engine::Vec3 Forget(const engine::Transform& T) const {
    Depth_ = -1;
    return T.Position();
  }

  mutable const engine::Transform* Chain_[kDepth] = {};
  mutable uint32_t Versions_[kDepth] = {};
  mutable int Depth_ = -1;  // levels memorised; -1 none
  mutable engine::Vec3 Position_;
};

}  // namespace game
