/*
 * Shows a localised start-up error and runs the failed step again on Retry. A click moves the step
 * from Retry_ to PendingRetry_ and closes the panel; OnCloseFinish then runs it, once the panel is
 * closed and inactive.
 */
#include "game/ui/StartupErrorPanel.h"

#include "engine/core/GameObject.h"
#include "game/core/Game.h"
#include "game/services/Locale.h"

namespace game {

std::string LocalisedText(std::string_view key) { return Locale::Lookup(key); }

void LocaliseKeyTexts(engine::GameObject& root) {
  for (engine::Text* text : root.GetComponentsInChildren<engine::Text>(true))
    if (text->Value().starts_with("SID_")) text->SetText(LocalisedText(text->Value()));
}

void StartupErrorPanel::BindParts(engine::PartBinder& binder) {
  PopupPanel::BindParts(binder);
  binder.Part("TitleLabel", TitleLabel, false);
  binder.Part("MessageLabel", MessageLabel, true);
  binder.Part("RetryLabel", RetryLabel, false);
  binder.Part("RetryButton", RetryButton, true);
}

std::string StartupErrorPanel::TextOf(std::string_view key) const {
  std::string text = LocalisedText(key);
  // Getting the key itself back means the look-up has no text. "SID_RETRY" returned for
  // "SID_RETRY" is then searched in FallbackTexts, where the first match wins; without one the key
  // is shown.
  if (text != key) return text;
  for (const FFallbackText& f : FallbackTexts)
    if (f.Key == key) return f.Text;
  return text;
}

void StartupErrorPanel::Init(std::string_view MessageKey, std::function<void()> Retry) {
  EnsureBound();
  MessageKey_ = std::string(MessageKey);
  Retry_ = std::move(Retry);
  if (engine::Text* title = TitleLabel.Get()) title->SetText(TextOf(kTitleKey));
  if (engine::Text* message = MessageLabel.Get()) message->SetText(TextOf(MessageKey_));
  if (engine::Text* retry = RetryLabel.Get()) retry->SetText(TextOf(kRetryKey));
  if (engine::Button* button = RetryButton.Get()) RetryClick_ = Listen(button->OnClick, [this] { OnRetryClick(); });
}

void StartupErrorPanel::OnRetryClick() {
  // One retry per opening: a second click while it closes does nothing.
  if (!Retry_ || IsClosingAnim || IsShowingAnim) return;
  PendingRetry_ = std::move(Retry_);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly for the check
  // above to hold.
  Retry_ = nullptr;
  Close();
}

void StartupErrorPanel::OnCloseFinish() {
  // Goes first because it clears the closing flag; a Show made by the retried step would be
  // refused otherwise.
  PopupPanel::OnCloseFinish();
  GetGameObject().SetActive(false);
  if (std::function<void()> retry = std::move(PendingRetry_)) {
    // Emptied before the call, since the step may open this panel again.
    PendingRetry_ = nullptr;
    retry();
  }
}

}  // namespace game
