/*
 * Fades a canvas group between alpha 0 and 1, with IsShown holding the state last asked for, so a
 * call during a fade is judged by its target.
 */
#include "game/ui/UIShowHidePanel.h"

#include "engine/anim/Tween.h"

namespace game {

void UIShowHidePanel::BindParts(engine::PartBinder& binder) { binder.Part("CanvasG", CanvasG, true); }

void UIShowHidePanel::SetShow(bool IsShowTemp) {
  if (IsShowTemp == IsShown) return;
  EnsureBound();
  IsShown = IsShowTemp;
  engine::CanvasGroup* g = CanvasG.Get();
  if (!g) return;
  // Two fades would otherwise both write Alpha.
  engine::Tweens::Kill(*g);
  auto get = [g] { return g->Alpha; };
  auto set = [g](float a) { g->Alpha = a; };
  if (IsShown) {
    GetGameObject().SetActive(true);
    engine::Tweens::To<float>(*g, get, set, 1.0f, FADE_TIME);
    return;
  }
  // The panel may be gone when the fade ends, hence the handle.
  engine::Handle<UIShowHidePanel> self(this);
  engine::Tweens::To<float>(*g, get, set, 0.0f, FADE_TIME).OnComplete([self] {
    if (UIShowHidePanel* p = self.Get()) p->OnCompleteHide();
  });
}

void UIShowHidePanel::OnCompleteHide() { GetGameObject().SetActive(false); }

}  // namespace game
