#pragma once
// StartupErrorPanel: the message a player sees when a start-up step fails
// (the game data, the game's packs, the texts or the account could not be
// made ready), with a Retry button that runs the failed step again.
//
// Rules:
// - It is placed in the loading scene once, inactive, because the packs
//   its template would come from may be the very thing that failed.
// - Retry closes the panel and runs the step once the close has finished,
//   so a step that fails again can open the panel again at once.
// - The back key does not close it: there is no other way on.
// - Its texts are localisation keys, looked up when it opens. The failed
//   step may be the one that loads the language table, so the scene also
//   carries a text for each key (FallbackTexts) that shows when the look-up
//   has none.
#include <functional>
#include <string>
#include <vector>

#include "engine/events/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/PopupPanel.h"

namespace engine {
class GameObject;
}

namespace game {

class StartupErrorPanel : public PopupPanel {
 public:
  // The text shown for a key the localisation cannot give.
  struct FFallbackText {
    std::string Key;
    std::string Text;
    template <class A>
    void Reflect(A& a) {
      a.Field("Key", Key);
      a.Field("Text", Text);
    }
  };

  static constexpr std::string_view kTitleKey = "SID_STARTUP_ERROR_T";
  static constexpr std::string_view kRetryKey = "SID_RETRY";

  engine::UiRef<engine::Text> TitleLabel;
  engine::UiRef<engine::Text> MessageLabel;
  engine::UiRef<engine::Text> RetryLabel;
  engine::UiRef<engine::Button> RetryButton;
  std::vector<FFallbackText> FallbackTexts;

  template <class A>
  void Reflect(A& a) {
    PopupPanel::Reflect(a);
    a.Field("FallbackTexts", FallbackTexts);
    a.Field("TitleLabel", TitleLabel);
    a.Field("MessageLabel", MessageLabel);
    a.Field("RetryLabel", RetryLabel);
    a.Field("RetryButton", RetryButton);
  }

  bool IsDeleteOnClose() const override { return false; }
  bool IsCanCloseByBack() const override { return false; }
  void BindParts(engine::PartBinder& binder) override;

  // Sets the message (a localisation key) and what Retry runs.
  void Init(std::string_view MessageKey, std::function<void()> Retry);
  void OnRetryClick();
  // The message key shown, empty before Init.
  const std::string& MessageKey() const { return MessageKey_; }
  // The localised text of `key`, else its fallback text, else the key.
  std::string TextOf(std::string_view key) const;

 protected:
  void OnCloseFinish() override;

 private:
  std::function<void()> Retry_;
  std::function<void()> PendingRetry_;
  std::string MessageKey_;
  engine::ScopedConnection RetryClick_;
};

// The localised text of `key` through the root's localisation, or the key
// itself without one.
std::string LocalisedText(std::string_view key);
// Every text below `root` that holds a localisation key ("SID_...") shows
// that key's text instead (a template authored with keys).
void LocaliseKeyTexts(engine::GameObject& root);

}  // namespace game
