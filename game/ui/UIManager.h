#pragma once
// UIManager: the root's panel stack, popups and loader-tip counters.
//
// Built so far: the panel list and its resets, the main canvas look-up by
// tag, the loader-tip counters. Not yet built (no panel framework or panel
// templates exist): every Show... operation finds no template and does
// nothing, as the finished manager does when a template is missing, so a
// callback handed to it is never invoked.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace game {

class UIManager : public engine::Component {
 public:
  // Open panels, bottom first.
  std::vector<engine::Handle<engine::Component>> Panels;
  int LoaderHelplobbyIndex = -1;
  int LoaderHelpBrawlIndex = 1;

  // A fresh, empty panel list.
  void Init();
  // A fresh, empty panel list; the main canvas is looked up again.
  void ResetForNewScene();
  // The scene object tagged "MainCanvas", found once per scene; none when
  // the scene has none.
  engine::GameObject* MainCanvas();

  // Into a match 0, 1, 0, 1, ...; to the lobby 2, 3, 3, ...
  int GetLoaderHelpIndex(bool bToBrawl);
  int GetCurrentHelpIndex(bool bToBrawl) const { return bToBrawl ? LoaderHelplobbyIndex : LoaderHelpBrawlIndex; }

  bool IsSomePanelOpened() const { return !Panels.empty(); }
  void CloseTopPanel(bool IsByBackButton) { (void)IsByBackButton; }

  void ShowNoInternetBigPanel(std::function<void()> OkCallback) { (void)OkCallback; }
  void ShowTermsPanel(std::function<void()> AcceptCallback) { (void)AcceptCallback; }
  void ShowRateUsPanel(bool IsInBattle) { (void)IsInBattle; }
  void ShowNoInternetPanel() {}
  void ShowNoAdsPanel() {}

 private:
  engine::Handle<engine::GameObject> MainCanvas_;
};

}  // namespace game
