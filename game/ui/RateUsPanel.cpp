/*
 * Fills the popup's labels from localisation keys, connects its two buttons and stores the time it
 * was shown. Rate is handed to the game root, while later is reported to analytics from here; both
 * then close the popup through Panel's states.
 */
#include "game/ui/RateUsPanel.h"

#include "game/core/Game.h"
#include "game/data/Persistence.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/Locale.h"

namespace game {

namespace {
std::string Text(std::string_view key) { return Locale::Lookup(key); }
}  // namespace

void RateUsPanel::BindParts(engine::PartBinder& binder) {
  PopupPanel::BindParts(binder);
  binder.Part("RateButton", RateButton, true);
  binder.Part("RateLaterButton", RateLaterButton, true);
  binder.Part("TitleLabel", TitleLabel, false);
  binder.Part("DescLabel", DescLabel, false);
  binder.Part("RateLabel", RateLabel, false);
  binder.Part("RateLaterLabel", RateLaterLabel, false);
}

void RateUsPanel::Init() {
  EnsureBound();
  // The labels are optional parts, so a template may leave out each of them and keep its own text
  // there.
  if (TitleLabel) TitleLabel->SetText(Text(kTitle));
  if (DescLabel) DescLabel->SetText(Text(kText));
  if (RateLabel) RateLabel->SetText(Text(kRate));
  if (RateLaterLabel) RateLaterLabel->SetText(Text(kLater));
  // Made again on a second Init, so one click never answers twice.
  if (RateButton) RateClick_ = Listen(RateButton->OnClick, [this] { OnRateButtonClick(); });
  if (RateLaterButton) LaterClick_ = Listen(RateLaterButton->OnClick, [this] { OnRateLaterButtonClick(); });
  // Stored at Init, so the showing counts whichever button the player picks.
  if (Persistence* persist = Game::Exist() ? Game::I()->GamePersist() : nullptr) persist->SetRateGameTime();
}

void RateUsPanel::OnRateButtonClick() {
  // A click during the closing animation must not rate a second time.
  if (IsClosing()) return;
  if (Game::Exist()) Game::I()->RateGame();
  Close();
}

void RateUsPanel::OnRateLaterButtonClick() {
  // Keeps a second click during the closing animation from sending the report again.
  if (IsClosing()) return;
  if (AnalyticsManager* analytics = Game::Exist() ? Game::I()->Analytics() : nullptr)
    analytics->RateUs(kLaterResult);
  Close();
}

}  // namespace game
