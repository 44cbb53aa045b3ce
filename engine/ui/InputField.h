#pragma once
// InputField: one line of text the player types.
//
// Rules:
// - A press focuses the field (it becomes the selected object); while
//   focused it asks the platform for text input (SDL's text input and
//   input method), takes each frame's typed UTF-8, drops control
//   characters and line breaks, and stops at CharacterLimit code points
//   (0: no limit). Backspace removes the last code point.
// - The input method's unfinished composition is shown after the text but
//   is not part of it until committed.
// - Enter, or losing the selection, ends the edit: focus goes and
//   OnEndEdit fires with the text. OnValueChanged fires on every change.
// - Parts: "Text" (the Text that shows the value, required) and
//   "Placeholder" (a graphic shown while the value is empty and the field
//   not focused).
#include <string>

#include "engine/events/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace engine {

class InputField : public Selectable, public IPointerClickHandler {
 public:
  UiRef<engine::Text> TextComponent;
  UiRef<Graphic> Placeholder;
  int CharacterLimit = 0;
  Event<void(const std::string&)> OnValueChanged;
  Event<void(const std::string&)> OnEndEdit;

  template <class A>
  void Reflect(A& a) {
    Selectable::Reflect(a);
    a.Field("TextComponent", TextComponent);
    a.Field("Placeholder", Placeholder);
    a.Field("CharacterLimit", CharacterLimit);
    a.Field("Text", Value_);
  }

  const std::string& Value() const { return Value_; }
  // Sets the text (cut to the limit) without ending an edit.
  void SetText(std::string value);
  bool IsFocused() const { return bFocused_; }
  void Activate();
  void Deactivate();
  // Types `utf8` as the player would (the limit and filters apply).
  void Type(std::string_view utf8);
  void Backspace();

  void BindParts(PartBinder& binder) override;
  void OnPointerClick(PointerEventData&) override {}
  void OnPointerDown(PointerEventData& data) override;
  void OnSelect() override;
  void OnDeselect() override;

  static size_t CodePoints(std::string_view utf8);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Show();
  void Append(std::string_view utf8);
  std::string Value_;
  std::string Composition_;
  bool bFocused_ = false;
};

}  // namespace engine
