#include "game/ui/LocaleTextRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/TextRenderer.h"
#include "game/core/Game.h"
#include "game/services/Locale.h"

namespace game {

namespace {
Locale* RootLocale() { return Game::Exist() ? Game::I()->Locale() : nullptr; }
}  // namespace

void LocaleTextRenderer::Start() {
  engine::TextRenderer* label = GetComponent<engine::TextRenderer>();
  if (!label) return;
  Label_ = label;
  Sid_ = label->Text;
  label->Text.clear();  // nothing until the table is in
}

void LocaleTextRenderer::Update() {
  // Polled only until the start-up load has ended; language changes arrive
  // through the event after that.
  if (bShown_ || !Label_) return;
  Locale* locale = RootLocale();
  if (!locale || !locale->bInitialized) return;
  bShown_ = true;
  LanguageChanged_ = Listen(locale->OnLanguageChangedEvent, [this] { Refresh(); });
  Refresh();
}

void LocaleTextRenderer::Refresh() {
  engine::TextRenderer* label = Label_.Get();
  const Locale* locale = RootLocale();
  if (!label || !locale || Sid_.empty()) return;
  std::string text = locale->Get(Sid_);
  if (text == Sid_ && !FallbackText.empty()) text = FallbackText;
  label->Text = std::move(text);
}

}  // namespace game
