#include "game/ui/widgets/UILoaderWheel.h"

#include "engine/core/GameObject.h"
#include "engine/loop/Time.h"
#include "engine/ui/RectTransform.h"

namespace game {

void UILoaderWheel::Start() {
  engine::Image* sub = SubImage.Get();
  if (!sub || PossibleSprites.empty()) return;
  // The integer range leaves out its top: every sprite is equally likely.
  const int count = static_cast<int>(PossibleSprites.size());
  sub->Sprite = PossibleSprites[static_cast<size_t>(Rnd_.Range(0, count))];
}

void UILoaderWheel::Update() {
  engine::Image* wheel = RotateMe.Get();
  if (!wheel) return;
  if (auto* rt = wheel->GetComponent<engine::RectTransform>())
    rt->SetLocalRotation(rt->LocalRotation() + RotationSpeed * engine::Time::DeltaTime());
}

}  // namespace game
