#pragma once
// UILoaderBetween: the full-screen overlay every scene change happens
// behind.
//
// Rules:
// - Each scene's interface holds one overlay object, inactive while not in
//   use. Show activates it, fades its background images in over
//   timeToShowHide (-1 means 0.5 s) and then runs the caller's action (as a
//   rule: load the next scene). Only images whose own object is active are
//   faded; the action comes after the fade time even when none is.
// - The arriving scene calls Hide: the images go from opaque to clear, the
//   overlay deactivates itself, then the callback runs. With a tip asked for,
//   the tip of the current index of the direction shows and fades out with
//   it, and the second background image is hidden.
// - ShowHideOverlay covers an action inside one scene (a match restart):
//   fade in, the action, fade out.
// - The fades are tasks of the overlay: deactivating or destroying the
//   overlay stops them, and no callback of a stopped fade ever runs.
// - Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/loop/Task.h"
#include "engine/ui/Image.h"

namespace game {

class LoaderHelp;

class UILoaderBetween : public engine::Component {
 public:
  static constexpr float kDefaultTimeToShowHide = 0.5f;
  static constexpr std::string_view kHelpKeyPrefix = "SID_LOADER_HELP_";

  float timeToShowHide = -1.0f;
  std::vector<engine::Handle<engine::Image>> LoaderBcgrImages;
  engine::Handle<engine::GameObject> UIWaitForPlayersText;
  engine::Handle<game::LoaderHelp> LoaderHelp;

  template <class A>
  void Reflect(A& a) {
    a.Field("timeToShowHide", timeToShowHide);
    a.Field("LoaderBcgrImages", LoaderBcgrImages);
    a.Field("UIWaitForPlayersText", UIWaitForPlayersText);
    a.Field("LoaderHelp", LoaderHelp);
  }

  void Show(std::function<void()> FinishCallback);
  void Hide(bool ShowHelp, bool bBrawl, std::function<void()> FinishCallback);
  void ShowHideOverlay(std::function<void()> ActionBetween);
  void EnableFakeTextAndHelp(int HelpIndex, const std::string& Text);

  // The tip key of an index: "SID_LOADER_HELP_" + n.
  static std::string HelpKey(int Index);
  // The fade time in use (timeToShowHide, -1 read as 0.5 s).
  float FadeTime();
  // A show or hide fade is running.
  bool IsFading() const { return Fade_.IsRunning(); }

 private:
  engine::Task ShowTask(std::function<void()> FinishCallback);
  engine::Task HideTask(std::function<void()> FinishCallback);
  engine::Task ShowHideTask(std::function<void()> ActionBetween);
  void FadeImage(engine::Image& image, float from, float to);

  engine::TaskHandle Fade_;
};

// Registers the overlay, its tip and the small scene components by name.
void RegisterLoaderComponents();

}  // namespace game
