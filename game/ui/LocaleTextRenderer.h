#pragma once
// LocaleTextRenderer: LocaleText's counterpart for a text drawn in the world
// (a TextRenderer on the same object), such as a scene's title.
//
// Rules:
// - The key is the text typed into the scene's TextRenderer; it is taken at
//   the first frame and the renderer shows nothing until the root's Locale
//   has finished its start-up load, so a player never sees a bare key or a
//   text in the wrong language flash by.
// - Then it shows the key's text, and again after every language change.
// - When the look-up has no text for the key (no table could be loaded)
//   it shows FallbackText, when the scene gives one, else the key.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"

namespace engine {
class TextRenderer;
}

namespace game {

class LocaleTextRenderer : public engine::Component {
 public:
  std::string FallbackText;

  template <class A>
  void Reflect(A& a) {
    a.Field("FallbackText", FallbackText);
  }

  const std::string& Sid() const { return Sid_; }
  // Shows the key's text now (a language change calls this).
  void Refresh();

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Handle<engine::TextRenderer> Label_;
  std::string Sid_;
  bool bShown_ = false;
  engine::ScopedConnection LanguageChanged_;
};

}  // namespace game
