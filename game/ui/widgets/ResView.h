#pragma once
// ResView: a resource amount with its icon ("120" next to a coin).
//
// Rules:
// - Init shows the prefix and the amount and keeps the amount; the icon
//   takes the kind's default sprite, or its big one ("<KIND>_3", falling
//   back to the default), or stays as it is when neither is asked for.
// - UpdateValue changes only the text; Double shows twice the kept amount.
// - Parts: "Icon" (image) and "Label" (text), both optional, so a view
//   may be text only.
#include <string>
#include <string_view>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiParts.h"
#include "game/data/Resource.h"

namespace game {

class ResView : public engine::UiWidget {
 public:
  static constexpr std::string_view kNoRes = "Res is null in the ResView";

  engine::UiRef<engine::Image> Icon;
  engine::UiRef<engine::Text> Label;
  int Amount = 0;

  template <class A>
  void Reflect(A& a) {
    a.Field("Icon", Icon);
    a.Field("Label", Label);
  }

  void BindParts(engine::PartBinder& binder) override;

  void Init(const Resource* Res, std::string_view PrefixAdd = {}, bool IsSetImage = true, bool IsSetBigImage = false);
  void UpdateValue(int NewValue);
  void ShowOnlyText(std::string_view Str, int FontSize);
  void Double(engine::Color TextColor);
  void SetSize(int FontSize);
};

}  // namespace game
