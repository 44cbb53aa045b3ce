/*
 * Fades a panel's canvas group in or out and calls the finish step when the tween completes, while
 * the object stays active from show start to close finish.
 */
#include "game/ui/BigPanel.h"

#include "engine/anim/Tween.h"

namespace game {

namespace {
engine::Tween FadeGroup(engine::CanvasGroup& g, float alpha) {
  return engine::Tweens::To<float>(
      g, [&g] { return g.Alpha; }, [&g](float a) { g.Alpha = a; }, alpha, BigPanel::FADE_TIME);
}
}  // namespace

void BigPanel::FadeInGroup(engine::CanvasGroup* Group) {
  if (!Group) {
    OnShowFinish();
    return;
  }
  engine::Tweens::Kill(*Group);
  Group->Alpha = 0.0f;
  // The tween's end goes through a handle because the panel may be gone by then.
  engine::Handle<BigPanel> self(this);
  FadeGroup(*Group, 1.0f).OnComplete([self] {
    if (BigPanel* p = self.Get()) p->OnShowFinish();
  });
}

void BigPanel::FadeOutGroup(engine::CanvasGroup* Group) {
  if (!Group) {
    OnCloseFinish();
    return;
  }
  // Alpha is not reset here: a panel closed halfway through its appearance fades from where it
  // stands.
  engine::Tweens::Kill(*Group);
  engine::Handle<BigPanel> self(this);
  FadeGroup(*Group, 0.0f).OnComplete([self] {
    if (BigPanel* p = self.Get()) p->OnCloseFinish();
  });
}

void BigPanel::OnShowStart() {
  GetGameObject().SetActive(true);
  Panel::OnShowStart();
}

void BigPanel::OnCloseStart() {
  if (std::function<void(IPanel&)> cb = CloseStartCallback) cb(*this);
  Panel::OnCloseStart();
}

void BigPanel::OnCloseFinish() {
  GetGameObject().SetActive(false);
  Panel::OnCloseFinish();
}

}  // namespace game
