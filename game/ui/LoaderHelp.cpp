/*
 * Shows a loader tip by setting its text, bubble and pointer, then starting a fade of the canvas
 * group. Hide obtains the tip index from the UI manager and replays that tip through ShowHelp with
 * the fade reversed.
 */
#include "game/ui/LoaderHelp.h"

#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "game/core/Game.h"
#include "game/services/Locale.h"
#include "game/ui/UILoaderBetween.h"
#include "game/ui/UIManager.h"

namespace game {

void LoaderHelp::ShowHelp(int Index, const std::string& Text, bool bFadeOut) {
  if (Index < 0 || Index >= static_cast<int>(TriangleParents.size())) return;
  GetGameObject().SetActive(true);
  if (engine::Text* label = HelpLabel.Get()) label->SetText(Text);

  // The match tips and the lobby tips have their own bubble and height.
  const size_t look = Index < 2 ? 0 : 1;
  // Sprite and height are each skipped when their list is too short, so the previous look stays.
  if (engine::Image* image = MainImage.Get(); image && look < HelpSprites.size()) image->Sprite = HelpSprites[look];
  if (engine::RectTransform* text = HelpTextParent.Get(); text && look < YPositions.size())
    text->SetAnchoredPosition({0.0f, YPositions[look]});

  if (engine::RectTransform* triangle = Triangle.Get())
    if (engine::RectTransform* anchor = TriangleParents[static_cast<size_t>(Index)].Get()) {
      // The triangle takes on the new anchor's space, and the resets below clear whatever offset,
      // rotation or scale it had under the last one.
      triangle->SetParent(anchor, false);
      triangle->SetAnchoredPosition({0.0f, 0.0f});
      triangle->SetLocalRotation(0.0f);
      triangle->SetLocalScale({1.0f, 1.0f});
    }
  FadeOut(bFadeOut ? 1.0f : 0.0f, kTipFadeTime);
}

void LoaderHelp::FadeOut(float EndValue, float TimeToShowHide) {
  engine::CanvasGroup* group = CanvasGroup.Get();
  if (!group) return;
  engine::Tweens::Kill(*group);
  // The fade starts from the opposite end: a target of 1 begins at 0, a target of 0 at 1, whatever
  // an interrupted fade had reached.
  group->Alpha = EndValue > 0.5f ? 0.0f : 1.0f;
  engine::Tweens::To<float>(*group, [group] { return group->Alpha; }, [group](float a) { group->Alpha = a; },
                            EndValue, TimeToShowHide);
}

void LoaderHelp::Hide(bool bBrawl) {
  if (!Game::Exist()) return;
  Game* root = Game::I();
  UIManager* ui = root->UI();
  const game::Locale* locale = root->Locale();
  if (!ui || !locale) return;
  const int index = ui->GetCurrentHelpIndex(bBrawl);
  // A negative index means there is no tip to repeat.
  if (index < 0) return;
  ShowHelp(index, locale->Get(UILoaderBetween::HelpKey(index)), false);
}

}  // namespace game
