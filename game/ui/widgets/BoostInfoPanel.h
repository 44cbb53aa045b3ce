#pragma once
// BoostInfoPanel: the popup that names and explains a boost, with its badge.
//
// Rules:
// - Init titles it "SID_BI_<UID>_TITLE" and describes it "SID_BI_<UID>_DESC"
//   (the keys are kept, so a language change can show them again), shows
//   the badge of the boost as a picture only, and lets the close button
//   close it.
// - ShowBoostInfoPanel makes one from the "BoostInfoPanel" template of
//   bundle "general" on the main canvas; without the template nothing opens.
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiParts.h"
#include "game/data/BoostConfig.h"
#include "game/ui/widgets/BoostLobbyView.h"

namespace game {

class BoostInfoPanel : public engine::UiWidget {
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
    a.Field("CloseButton", CloseButton);
    a.Field("TitleLabel", TitleLabel);
    a.Field("DescriptionLabel", DescriptionLabel);
    a.Field("BoostView", BoostView);
  }

  void BindParts(engine::PartBinder& binder) override;

  void Init(const BoostInfo& BInfo);
  // Shows the kept keys again in the current language.
  void RefreshTexts();
  void Close();

 private:
  bool bCloseWired_ = false;
};

// Opens the info popup of a boost; null when there is no template.
BoostInfoPanel* ShowBoostInfoPanel(const BoostInfo& BInfo);

}  // namespace game
