#pragma once
// UIResEntry: a reward tile, a resource on a coloured square.
//
// Rules:
// - Init keeps the resource, colours the background by kind (soft
//   currency, revives, everything else), shows the kind's tile sprite
//   ("<KIND>_2" for revives, "<KIND>_3" otherwise, else the default icon)
//   and puts the amount into the inner ResView with the default icon.
// - SetMinSize fixes the tile's minimum and preferred size when it has a
//   layout element.
#include "engine/ui/Image.h"
#include "engine/ui/UiParts.h"
#include "game/data/Resource.h"
#include "game/ui/widgets/ResView.h"

namespace game {

class UIResEntry : public engine::UiWidget {
 public:
  engine::UiRef<engine::Image> BcgrImage;
  engine::UiRef<engine::Image> ResImage;
  engine::UiRef<ResView> NumResView;

  template <class A>
  void Reflect(A& a) {
    a.Field("BcgrImage", BcgrImage);
    a.Field("ResImage", ResImage);
    a.Field("NumResView", NumResView);
  }

  void BindParts(engine::PartBinder& binder) override;

  const Resource& Res() const { return Res_; }
  void Init(const Resource& Res);
  void SetMinSize(float MinSize);

 private:
  Resource Res_;
};

}  // namespace game
