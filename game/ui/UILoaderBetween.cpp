/*
 * Fades a full-screen overlay in and out around a caller's action. Show, Hide and ShowHideOverlay
 * activate the object, stop the task held in Fade_ and start their own in its place, so a new
 * request replaces the one in progress. A task starts the image tweens, waits for the fade time
 * and then goes on to its callback. Tweens and wait run side by side and are tied only by the
 * duration both take from FadeTime.
 */
#include "game/ui/UILoaderBetween.h"

#include "engine/anim/Tween.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"
#include "game/ui/LoaderHelp.h"
#include "game/ui/StartupErrorPanel.h"
#include "game/ui/widgets/DisableAfterPlay.h"
#include "game/ui/widgets/RenderSettings.h"
#include "game/ui/widgets/Rotate.h"
#include "game/ui/widgets/TweenOnEnable.h"
#include "game/ui/widgets/UILoaderWheel.h"
#include "game/ui/widgets/UIfps.h"
#include "game/ui/widgets/UpDownMove.h"

namespace game {

void RegisterLoaderComponents() {
  // The overlay lives in the scenes' interfaces: they name the UI toolkit's
  // components too, whoever loads them.
  engine::RegisterUiComponents();
  auto& r = engine::ComponentRegistry::Get();
  r.Register<UILoaderBetween>();
  r.Register<LoaderHelp>();
  r.Register<StartupErrorPanel>();
  r.Register<UILoaderWheel>();
  r.Register<DisableAfterPlay>();
  r.Register<UIfps>();
  r.Register<UpDownMove>();
  r.Register<Rotate>();
  r.Register<TweenOnEnable>();
  r.Register<RenderSettings>();
}

std::string UILoaderBetween::HelpKey(int Index) { return std::string(kHelpKeyPrefix) + std::to_string(Index); }

float UILoaderBetween::FadeTime() {
  // The marker is overwritten in the field itself, so the default is applied once and later calls
  // return the stored value. Any other value, zero included, is used as it stands.
  if (timeToShowHide == -1.0f) timeToShowHide = kDefaultTimeToShowHide;
  return timeToShowHide;
}

void UILoaderBetween::FadeImage(engine::Image& image, float from, float to) {
  // Stopping the task does not end its tweens, so an older one on this image has to go before it
  // competes for the same alpha. The new fade starts from the given value, not the current one: a
  // Hide that interrupts a Show at 0.4 jumps to 1 first.
  engine::Tweens::Kill(image);
  image.Color.a = from;
  engine::Image* target = &image;
  engine::Tweens::To<float>(image, [target] { return target->Color.a; }, [target](float a) { target->Color.a = a; },
                            to, FadeTime());
}

void UILoaderBetween::Show(std::function<void()> FinishCallback) {
  GetGameObject().SetActive(true);
  Fade_.Stop();
  Fade_ = StartTask(ShowTask(std::move(FinishCallback)));
}

void UILoaderBetween::Hide(bool ShowHelp, bool bBrawl, std::function<void()> FinishCallback) {
  if (ShowHelp)
    if (game::LoaderHelp* help = LoaderHelp.Get()) {
      help->Hide(bBrawl);
      // Reached only when a tip component exists; without one the second background stays visible
      // even if help was asked for.
      if (LoaderBcgrImages.size() >= 2)
        if (engine::Image* second = LoaderBcgrImages[1].Get()) second->GetGameObject().SetActive(false);
    }
  GetGameObject().SetActive(true);
  Fade_.Stop();
  Fade_ = StartTask(HideTask(std::move(FinishCallback)));
}

void UILoaderBetween::ShowHideOverlay(std::function<void()> ActionBetween) {
  GetGameObject().SetActive(true);
  Fade_.Stop();
  Fade_ = StartTask(ShowHideTask(std::move(ActionBetween)));
}

void UILoaderBetween::EnableFakeTextAndHelp(int HelpIndex, const std::string& Text) {
  if (engine::GameObject* wait = UIWaitForPlayersText.Get()) {
    LocaliseKeyTexts(*wait);
    wait->SetActive(true);
  }
  if (game::LoaderHelp* help = LoaderHelp.Get()) help->ShowHelp(HelpIndex, Text, true);
}

engine::Task UILoaderBetween::ShowTask(std::function<void()> FinishCallback) {
  const float seconds = FadeTime();
  for (const engine::Handle<engine::Image>& handle : LoaderBcgrImages) {
    engine::Image* image = handle.Get();
    if (!image || !image->GetGameObject().ActiveSelf()) continue;
    // Drawn over everything else of its canvas while it covers the screen.
    if (auto* rt = GetComponent<engine::RectTransform>()) rt->SetAsLastSibling();
    FadeImage(*image, 0.0f, 1.0f);
  }
  co_await engine::WaitSeconds(seconds);
  if (FinishCallback) FinishCallback();
}

engine::Task UILoaderBetween::HideTask(std::function<void()> FinishCallback) {
  const float seconds = FadeTime();
  // There is no active check here, unlike in ShowTask, so an image that Hide has just switched off
  // goes through FadeImage too.
  for (const engine::Handle<engine::Image>& handle : LoaderBcgrImages)
    if (engine::Image* image = handle.Get()) FadeImage(*image, 1.0f, 0.0f);
  co_await engine::WaitSeconds(seconds);
  // Deactivating stops this task after this step: the callback still runs.
  GetGameObject().SetActive(false);
  if (FinishCallback) FinishCallback();
}

engine::Task UILoaderBetween::ShowHideTask(std::function<void()> ActionBetween) {
  // Both halves are awaited inside the one task held by Fade_, so IsFading stays true during the
  // action and a Stop cancels whatever is left. At 0.5 s per fade the action runs after about 0.5
  // s and the overlay goes inactive after about 1 s. The hide half must come last because it
  // deactivates the object.
  engine::Task show = ShowTask({});
  co_await std::move(show);
  if (ActionBetween) ActionBetween();
  engine::Task hide = HideTask({});
  co_await std::move(hide);
}

}  // namespace game
