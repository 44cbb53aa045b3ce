/*
 * Recolours a button's image and label when its state changes.
 */
#include "game/ui/widgets/SwitchButtonState.h"

namespace game {

void SwitchButtonState::SetActiveState(bool bActive) {
  // The first call paints nothing if it matches the initial IsActiveState.
  if (bActive == IsActiveState) return;
  IsActiveState = bActive;
  EnsureBound();
  if (Img) Img->Color = bActive ? ActiveImgColor : NotActiveImgColor;
  if (Label) Label->Color = bActive ? ActiveLabelColor : NotActiveLabelColor;
}

}  // namespace game
