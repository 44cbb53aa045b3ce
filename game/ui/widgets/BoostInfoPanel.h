#pragma once
// BoostInfoPanel: the popup that names and explains a boost, with its badge
// (the UI manager opens it from the "BoostInfoPanel" template of bundle
// "general" when a badge is clicked).
//
// Init titles it "SID_BI_<UID>_TITLE" and describes it "SID_BI_<UID>_DESC"
// (the keys are kept, so a language change can show them again), shows the
// badge of the boost as a picture only, and lets the close button close it.
#include <string>
#include <string_view>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiParts.h"
#include "game/data/BoostConfig.h"
#include "game/ui/PopupPanel.h"
#include "game/ui/widgets/BoostLobbyView.h"

namespace game {

class BoostInfoPanel : public PopupPanel {
 public:
  static constexpr std::string_view kTemplate = "BoostInfoPanel";

  engine::UiRef<engine::Button> CloseButton;
  engine::UiRef<engine::Text> TitleLabel;
  engine::UiRef<engine::Text> DescriptionLabel;
  engine::UiRef<BoostLobbyView> BoostView;
  std::string TitleKey;
  std::string DescriptionKey;

  template <class A>
  void Reflect(A& a) {
    PopupPanel::Reflect(a);
    a.Field("CloseButton", CloseButton);
    a.Field("TitleLabel", TitleLabel);
    a.Field("DescriptionLabel", DescriptionLabel);
    a.Field("BoostView", BoostView);
  }

  void BindParts(engine::PartBinder& binder) override;

  void Init(const BoostInfo& BInfo);
  // Shows the kept keys again in the current language.
  void RefreshTexts();

 private:
  bool bCloseWired_ = false;
};

}  // namespace game
