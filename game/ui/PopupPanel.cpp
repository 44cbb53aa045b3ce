/*
 * Plays a popup's opening and closing as tweens and reports their ends to Panel's states. The end
 * of the window's punch finishes the show, and the end of the background's fade-out finishes the
 * close; timed calls stand in for a missing part. Those callbacks hold a Handle, so nothing is
 * called on a popup that is already gone.
 */
#include "game/ui/PopupPanel.h"

#include "game/core/Game.h"
#include "game/services/SoundManager.h"

namespace game {

namespace {
constexpr engine::Vec2 kPunch{0.2f, 0.2f};
constexpr int kPunchVibrato = 3;
constexpr float kPunchElasticity = 1.0f;
}  // namespace

void PopupPanel::BindParts(engine::PartBinder& binder) {
  Panel::BindParts(binder);
  binder.Part("PanelCanvasGroup", PanelCanvasGroup, false);
  binder.Part("InnerPanel", InnerPanel, false);
  binder.Part("BcgrContainerCG", BcgrContainerCG, true);
}

// Dereferences the background unchecked, so callers must test BcgrContainerCG first.
engine::Tween PopupPanel::FadeBackground(float alpha, float seconds) {
  engine::CanvasGroup* g = BcgrContainerCG.Get();
  return engine::Tweens::To<float>(
      *g, [g] { return g->Alpha; }, [g](float a) { g->Alpha = a; }, alpha, seconds);
}

void PopupPanel::OnShowStart() {
  GetGameObject().SetActive(true);
  if (engine::CanvasGroup* g = PanelCanvasGroup.Get()) g->bBlocksRaycasts = false;
  if (BcgrContainerCG) FadeBackground(1.0f, BCGR_FADE_IN_TIME);
  if (engine::RectTransform* inner = InnerPanel.Get()) {
    // A close shrinks the window to 0, so a popup that is shown again needs its full scale back
    // before the punch, which swings around the scale it starts from.
    inner->SetLocalScale({1.0f, 1.0f});
    engine::Handle<PopupPanel> self(this);
    engine::Tweens::Punch<engine::Vec2>(
        *inner, [inner] { return inner->LocalScale(); }, [inner](engine::Vec2 s) { inner->SetLocalScale(s); },
        kPunch, SCALE_IN_TIME, kPunchVibrato, kPunchElasticity)
        .OnComplete([self] {
          if (PopupPanel* p = self.Get()) p->OnShowFinish();
        });
  } else {
    engine::Handle<PopupPanel> self(this);
    engine::Tweens::DelayedCall(
        SCALE_IN_TIME,
        [self] {
          if (PopupPanel* p = self.Get()) p->OnShowFinish();
        },
        this);
  }
  if (Game::Exist())
    if (game::SoundManager* sound = Game::I()->SoundManager()) sound->PlaySound(SoundType::SHOW_UI, -1);
  Panel::OnShowStart();
}

void PopupPanel::OnShowFinish() {
  if (engine::CanvasGroup* g = PanelCanvasGroup.Get()) g->bBlocksRaycasts = true;
  Panel::OnShowFinish();
}

void PopupPanel::OnCloseStart() {
  if (engine::CanvasGroup* g = PanelCanvasGroup.Get()) g->bBlocksRaycasts = false;
  engine::Handle<PopupPanel> self(this);
  auto finish = [self] {
    if (PopupPanel* p = self.Get()) p->OnCloseFinish();
  };
  // Must come before the scale-out is started below, as it stops the tweens running on the window.
  if (engine::RectTransform* inner = InnerPanel.Get()) engine::Tweens::Kill(*inner);
  if (BcgrContainerCG) {
    FadeBackground(0.0f, BCGR_FADE_OUT_TIME).OnComplete(finish);
  } else {
    engine::Tweens::DelayedCall(BCGR_FADE_OUT_TIME, finish, this);
  }
  // Takes 0.4 s against the fade's 0.6 s, so the window has shrunk away before the close finishes.
  if (engine::RectTransform* inner = InnerPanel.Get())
    engine::Tweens::To<engine::Vec2>(
        *inner, [inner] { return inner->LocalScale(); }, [inner](engine::Vec2 s) { inner->SetLocalScale(s); },
        engine::Vec2{0.0f, 0.0f}, SCALE_OUT_TIME)
        .SetEase(engine::EEase::InBack);
  Panel::OnCloseStart();
}

}  // namespace game
