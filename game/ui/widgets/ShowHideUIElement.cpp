/*
 * Slides an element between a shown position recorded at creation and an offset from wherever it
 * is.
 */
#include "game/ui/widgets/ShowHideUIElement.h"

#include "engine/anim/Tween.h"
#include "game/ui/widgets/UiTweens.h"

namespace game {

void ShowHideUIElement::OnCreate() {
  EnsureBound();
  if (!RectT) RectT = Rt();
  if (!RectT) return;
  ShownPos = RectT->AnchoredPosition();
  // Placed at (0, -200) and starting hidden with MoveBy (0, -200), it is shown at (0, 0).
  if (!IsShown) ShownPos = ShownPos - MoveBy;
}

void ShowHideUIElement::SetShow(bool IsShow, std::function<void()> CompleteCallback) {
  engine::RectTransform* rt = RectT.Get();
  if (!rt) return;
  // Stops older moves so they cannot pull against the new one.
  engine::Tweens::Kill(*rt);
  const engine::Vec2 to = IsShow ? ShownPos : rt->AnchoredPosition() + MoveBy;
  engine::Tween move = widgets::TweenAnchoredPos(*rt, to, IsShow ? ShowDurration : HideDurration);
  if (CompleteCallback) move.OnComplete(std::move(CompleteCallback));
}

}  // namespace game
