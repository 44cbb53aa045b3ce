/*
 * Turns the screen's safe area into anchor fractions, once on creation and then whenever Refresh
 * sees a different area.
 */
#include "game/ui/widgets/UISafeArea.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ui/widgets/WidgetEnv.h"

namespace game {

void UISafeArea::OnCreate() {
  Panel = GetComponent<engine::RectTransform>();
  if (!Panel) {
    engine::Log::Error(std::string(kNoRect) + GetGameObject().Name(), this);
    engine::Destroy(&GetGameObject());
    return;
  }
  Refresh();
}

void UISafeArea::Refresh() {
  if (!Panel) return;
  const widgets::FScreenMetrics screen = widgets::ScreenMetrics();
  const engine::RectF safe = screen.SafeArea;
  if (safe == LastSafeArea) return;
  // With height 1000, y 40 and h 900, this gives 60.
  TopCutoutArea_ = screen.Height - safe.y - safe.h;
  ApplySafeArea(safe);
}

void UISafeArea::ApplySafeArea(engine::RectF r) {
  // Stored before the axis overrides, because Refresh compares it with the raw area; an overridden
  // copy could differ every frame.
  LastSafeArea = r;
  const widgets::FScreenMetrics screen = widgets::ScreenMetrics();
  if (!ConformX) {
    r.x = 0.0f;
    r.w = screen.Width;
  }
  if (!ConformY) {
    r.y = 0.0f;
    r.h = screen.Height;
  }
  if (!Panel || screen.Width <= 0.0f || screen.Height <= 0.0f) return;
  Panel->SetAnchors({r.x / screen.Width, r.y / screen.Height},
                    {(r.x + r.w) / screen.Width, (r.y + r.h) / screen.Height});
}

}  // namespace game
