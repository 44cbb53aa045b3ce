/*
 * Registers the shared widgets and the UI clip channels, both through a function others can call
 * and through a constant whose initialiser calls it when the program loads.
 */
#include "game/ui/widgets/Widgets.h"

#include "engine/core/ComponentRegistry.h"
#include "game/ui/widgets/BoostInfoPanel.h"
#include "game/ui/widgets/BoostLobbyView.h"
#include "game/ui/widgets/ButtonAnimation.h"
#include "game/ui/widgets/DragThresholdUtil.h"
#include "game/ui/widgets/NeedClickButton.h"
#include "game/ui/widgets/RankView.h"
#include "game/ui/widgets/RarityColorsArray.h"
#include "game/ui/widgets/ResVFX.h"
#include "game/ui/widgets/ResView.h"
#include "game/ui/widgets/ScrollRectEx.h"
#include "game/ui/widgets/ShowHideUIElement.h"
#include "game/ui/widgets/SwitchButtonState.h"
#include "game/ui/widgets/TabButton.h"
#include "game/ui/widgets/UIGallery.h"
#include "game/ui/widgets/UIOverlayClick.h"
#include "game/ui/widgets/UIResEntry.h"
#include "game/ui/widgets/UISafeArea.h"
#include "game/ui/widgets/UiTweens.h"
#include "game/ui/widgets/UseMainUIColor.h"
#include "game/ui/widgets/VisibilityUICheck.h"

namespace game {

// Calling this by name from elsewhere makes a static link keep this object file, which kRegistered
// cannot do because it is local to it. The body then runs twice: once from the initialiser and
// once from the call.
void RegisterWidgetComponents() {
  auto& r = engine::ComponentRegistry::Get();
  r.Register<ResView>();
  r.Register<UIResEntry>();
  r.Register<ResVFX>();
  r.Register<RarityColorsArray>();
  r.Register<RankView>();
  r.Register<TabButton>();
  r.Register<SwitchButtonState>();
  r.Register<ShowHideUIElement>();
  r.Register<NeedClickButton>();
  r.Register<NeedClickButton2>();
  r.Register<ButtonAnimation>();
  r.Register<VisibilityUICheck>();
  r.Register<UseMainUIColor>();
  r.Register<UIOverlayClick>();
  r.Register<BoostLobbyView>();
  r.Register<BoostInfoPanel>();
  r.Register<ScrollRectEx>();
  r.Register<UISafeArea>();
  r.Register<DragThresholdUtil>();
  r.Register<UIGallery>();
  widgets::RegisterUiClipChannels();
}

namespace {
// The comma expression runs the registration for its effect and yields true. It runs during static
// initialisation, whose order between source files is not fixed, so the registration must not rely
// on globals set up in other files.
[[maybe_unused]] const bool kRegistered = (RegisterWidgetComponents(), true);
}  // namespace

}  // namespace game
