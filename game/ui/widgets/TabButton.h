#pragma once
// TabButton: a tab of a tab bar, shown active or not in one of three ways
// (its screen picks the one that suits its look):
//   SetActive   background, label and second label colours
//   SetActive2  background and label colours (the second label keeps its own)
//   SetActive3  as SetActive, and the scale of TransformScale
// The new-item sticker doubles as the check mark of leaderboard tabs.
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiParts.h"

namespace game {

class TabButton : public engine::UiWidget {
 public:
  engine::UiRef<engine::Image> BcgrImage;
  engine::UiRef<engine::Text> Label;
  engine::UiRef<engine::Text> Label2;                   // optional
  engine::UiRef<engine::RectTransform> TransformScale;  // optional
  engine::UiRef<engine::RectTransform> NewSticker;      // optional
  engine::Color ActiveBcgrColor = engine::Color::White();
  engine::Color NotActiveBcgrColor{0.5f, 0.5f, 0.5f, 1.0f};
  engine::Color ActiveTextColor = engine::Color::Black();
  engine::Color NotActiveTextColor = engine::Color::White();
  float ActiveScale = 1.0f;
  float NotActiveScale = 0.9f;

  template <class A>
  void Reflect(A& a) {
    a.Field("BcgrImage", BcgrImage);
    a.Field("Label", Label);
    a.Field("Label2", Label2);
    a.Field("TransformScale", TransformScale);
    a.Field("NewSticker", NewSticker);
    a.Field("ActiveBcgrColor", ActiveBcgrColor);
    a.Field("NotActiveBcgrColor", NotActiveBcgrColor);
    a.Field("ActiveTextColor", ActiveTextColor);
    a.Field("NotActiveTextColor", NotActiveTextColor);
    a.Field("ActiveScale", ActiveScale);
    a.Field("NotActiveScale", NotActiveScale);
  }

  void BindParts(engine::PartBinder& binder) override;

  void SetActive(bool IsActive);
  void SetActive2(bool IsActive);
  void SetActive3(bool IsActive);
  void SetNewSticker(bool bHasNew);
  void EnableExtraIcon(bool bEnabled) { SetNewSticker(bEnabled); }
  // The colours are the editor's; nothing to assign at run time.
  void SetColours() {}

 private:
  void Paint(bool IsActive, bool bLabel2);
};

}  // namespace game
