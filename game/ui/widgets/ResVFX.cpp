/*
 * Clones the resource icon, gives each clone and then the icon itself a tweened flight, and counts
 * the landings to know when to finish. Init sets the count before any flight starts; each flight's
 * completion lowers it through OnTweenerComplete. FirstDuration is both the starting setting and a
 * running total, so every launch changes the length used by the next.
 */
#include "game/ui/widgets/ResVFX.h"

#include "engine/anim/Tween.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "game/ui/widgets/UiTweens.h"
#include "game/ui/widgets/WidgetEnv.h"

namespace game {

int ResVFX::CopiesFor(int amount) {
  if (amount <= 0) return 0;
  // 1 or 2 gives no copies, so only the icon flies; 32 gives 10, the same as MAX_AMOUNT, so the
  // count does not jump at 33.
  return amount <= 32 ? amount / 3 : MAX_AMOUNT;
}

void ResVFX::Init(const game::Resource& Res, engine::RectTransform* Destination,
                  std::function<void(ResType)> OnCompleteCallback) {
  EnsureBound();
  Resource = Res;
  OnCompleteAction = std::move(OnCompleteCallback);
  engine::Image* icon = ResImage.Get();
  if (!icon) return;
  widgets::SetDefaultResIcon(*icon, Res.Type);
  const int copies = CopiesFor(Res.Amount);
  // Counts the copies only, not the icon: for an amount of 9 it starts at 3, and the four landings
  // take it to 2, 1, 0 and -1.
  CurrAmount = copies;
  engine::Transform* under = icon->GetTransform().Parent();
  float delay = 0.0f;
  for (int i = 0; i < copies; ++i) {
    engine::GameObject* copy = engine::Instantiate(icon->GetGameObject(), under);
    auto* rt = copy ? copy->GetComponent<engine::RectTransform>() : nullptr;
    if (!rt) continue;
    rt->MarkLayoutDirty();
    StartMovingToDestination(*rt, Destination, delay);
    delay += ElementDelay;
  }
  // The icon leaves last; after 3 copies its delay is 0.3 s at the default ElementDelay.
  if (engine::RectTransform* own = icon->Rt()) StartMovingToDestination(*own, Destination, delay);
  widgets::PlayUiSound(SoundType::RES_VFX);
}

void ResVFX::StartMovingToDestination(engine::RectTransform& Element, engine::RectTransform* Destination,
                                      float CurrDelay) {
  engine::Random& random = engine::Random::Global();
  // Adds up across icons: random part aside, delays of 0, 0.1, 0.2 and 0.3 give 2.0, 2.1, 2.3 and
  // 2.6 s.
  FirstDuration += random.Range(-0.1f, 0.1f) + CurrDelay;
  FirstPhases_.push_back(FirstDuration);

  const engine::Vec2 burst =
      Element.AnchoredPosition() + engine::Vec2{random.Range(-250.0f, 250.0f), random.Range(-200.0f, -50.0f)};
  // Where the destination is, in the element's canvas (it may be on another one).
  engine::Vec2 target = widgets::CanvasPivot(Element);
  // With no destination or no canvas, the target stays at the canvas pivot.
  if (Destination) {
    const engine::Vec2 screen = Destination->LocalToScreen(Destination->Rect().Center());
    if (engine::Canvas* canvas = Element.GetCanvas()) canvas->ScreenToCanvas(screen, target);
  }

  engine::Sequence flight = engine::Tweens::NewSequence();
  flight.SetTarget(GetGameObject());
  // The Insert time is where the second flight begins, after the burst and the interval, so the
  // icon shrinks as it sets off.
  flight.Append(widgets::TweenAnchoredPos(Element, burst, FirstDuration).SetEase(engine::EEase::OutSine))
      .Join(widgets::TweenUiScale(Element, {Scale, Scale}, ScaleDur).SetEase(engine::EEase::OutCirc))
      .AppendInterval(CurrDelay)
      .Append(widgets::TweenCanvasPos(Element, target, SecondDuration))
      .Insert(FirstDuration + CurrDelay, widgets::TweenUiScale(Element, {1.0f, 1.0f}, ScaleDur2));
  // A handle rather than a reference, so an element that is gone by completion is skipped.
  engine::Handle<engine::RectTransform> element(&Element);
  flight.OnComplete([this, element] {
    if (engine::RectTransform* rt = element.Get()) OnTweenerComplete(*rt);
  });
}

void ResVFX::OnTweenerComplete(engine::RectTransform& Element) {
  Element.GetGameObject().SetActive(false);
  --CurrAmount;
  // Below zero means the icon and all its copies have landed; bEnded_ keeps the ending to a single
  // run.
  if (CurrAmount >= 0 || bEnded_) return;
  bEnded_ = true;
  if (OnCompleteAction)
    OnCompleteAction(Resource.Type);
  else
    engine::Log::Warning(kNoCallback, this);
  widgets::PlayUiSound(SoundType::SHOW_UI);
  engine::Destroy(&GetGameObject());
}

}  // namespace game
