#pragma once
// RankView: the campaign's rank badge (the new-chapter reward shows it).
#include "engine/ui/Image.h"
#include "engine/ui/UiParts.h"

namespace game {

class RankView : public engine::UiWidget {
 public:
  engine::UiRef<engine::Image> RankImage;

  template <class A>
  void Reflect(A& a) {
    a.Field("RankImage", RankImage);
  }

  void BindParts(engine::PartBinder& binder) override { binder.Part("RankImage", RankImage, true); }

  // The campaign's sprite ("C<index>", else "C0"); the badge back at its origin.
  void Init(int CampIndex);
};

}  // namespace game
