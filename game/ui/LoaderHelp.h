#pragma once
// LoaderHelp: the gameplay tip shown on the loader overlay.
//
// Rules:
// - Tips 0 and 1 are shown on the way into a match, 2 and 3 on the way
//   back to the lobby; their text is the localisation key
//   "SID_LOADER_HELP_" + n. An index below 0 or without an anchor in
//   TriangleParents shows nothing.
// - The first two tips use the first sprite and height, the others the
//   second; the pointer triangle moves under the anchor of its index.
// - ShowHelp(..., true) fades the tip in from clear, (..., false) fades it
//   out from opaque, both over 0.4 s.
// - Hide(bBrawl) shows the current tip of that direction (the UI manager's
//   counter) and fades it out: the arriving scene repeats the tip the
//   leaving one showed.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

class LoaderHelp : public engine::Component {
 public:
  static constexpr float kTipFadeTime = 0.4f;

  engine::Handle<engine::Image> MainImage;
  engine::Handle<engine::RectTransform> Triangle;
  engine::Handle<engine::RectTransform> HelpTextParent;
  engine::Handle<engine::Text> HelpLabel;
  // Sprite names in the image's bundle: the match tips', the lobby tips'.
  std::vector<std::string> HelpSprites;
  std::vector<engine::Handle<engine::RectTransform>> TriangleParents;
  engine::Handle<engine::CanvasGroup> CanvasGroup;
  std::vector<float> YPositions;

  template <class A>
  void Reflect(A& a) {
    a.Field("MainImage", MainImage);
    a.Field("Triangle", Triangle);
    a.Field("HelpTextParent", HelpTextParent);
    a.Field("HelpLabel", HelpLabel);
    a.Field("HelpSprites", HelpSprites);
    a.Field("TriangleParents", TriangleParents);
    a.Field("CanvasGroup", CanvasGroup);
    a.Field("YPositions", YPositions);
  }

  void ShowHelp(int Index, const std::string& Text, bool bFadeOut);
  void FadeOut(float EndValue, float TimeToShowHide);
  void Hide(bool bBrawl);
};

}  // namespace game
