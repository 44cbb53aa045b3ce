/*
 * Keeps one line of typed UTF-8 and the focus that lets it change. While focused, Update feeds the
 * frame's text, Backspace and composition into the value, and Show copies the result to the parts.
 * Focus and selection follow each other: Activate and Deactivate change the selection, and
 * OnSelect and OnDeselect call them back, with bFocused_ ending the loop.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/platform/Input.h"
#include "engine/render/FontSet.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

size_t InputField::CodePoints(std::string_view utf8) {
  size_t n = 0;
  for (size_t i = 0; i < utf8.size(); ++n) DecodeUtf8(utf8, i);
  return n;
}

void InputField::BindParts(PartBinder& binder) {
  Selectable::BindParts(binder);
  binder.Part("Text", TextComponent, true);
  binder.Part("Placeholder", Placeholder, false);
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  Show();
}

void InputField::OnDisable() {
  // Disabling in the middle of an edit still ends it, so OnEndEdit fires and text input is
  // released.
  if (bFocused_) Deactivate();
  Selectable::OnDisable();
}

void InputField::SetText(std::string value) {
  // The old value is emptied first so that Append applies the filter and limit to the whole new
  // text. The event fires only if the stored result differs.
  const std::string old = std::move(Value_);
  Value_.clear();
  Append(value);
  if (Value_ == old) return;
  Show();
  OnValueChanged.Invoke(Value_);
}

void InputField::Append(std::string_view utf8) {
  size_t count = CodePoints(Value_);
  for (size_t i = 0; i < utf8.size();) {
    const size_t start = i;
    const char32_t c = DecodeUtf8(utf8, i);
    if (c < 0x20 || c == 0x7F || c == 0xFFFD) continue;  // one line: no controls, no breaks
    // Counts code points, not bytes: at a limit of 3, "ab" takes one more character however many
    // bytes it has.
    if (CharacterLimit > 0 && count >= static_cast<size_t>(CharacterLimit)) break;
    Value_.append(utf8.substr(start, i - start));
    ++count;
  }
}

void InputField::Type(std::string_view utf8) {
  const size_t before = Value_.size();
  Append(utf8);
  if (Value_.size() == before) return;
  Show();
  OnValueChanged.Invoke(Value_);
}

void InputField::Backspace() {
  if (Value_.empty()) return;
  // Steps back over continuation bytes (10xxxxxx) to the lead byte: for C3 A9 the cut moves from
  // A9 to C3 and both go.
  size_t cut = Value_.size() - 1;
  while (cut > 0 && (static_cast<unsigned char>(Value_[cut]) & 0xC0) == 0x80) --cut;
  Value_.resize(cut);
  Show();
  OnValueChanged.Invoke(Value_);
}

void InputField::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (IsInteractable()) Activate();
}

void InputField::OnSelect() {
  Selectable::OnSelect();
  Activate();
}

void InputField::OnDeselect() {
  Selectable::OnDeselect();
  Deactivate();
}

void InputField::Activate() {
  if (bFocused_ || !IsInteractable()) return;
  // Set before Select, so an OnSelect that calls back in here returns at the first test.
  bFocused_ = true;
  Input::SetTextInputWanted(true);
  if (const RectTransform* rt = Rt()) {
    // The input method's candidates go under the field: its screen bounds, top-left pixels.
    const RectF r = rt->Rect();
    const float screenH = Canvas::ScreenSize().y;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    // All four corners are needed because a rotated field's extremes may be at any of them.
    for (const Vec2 c : {r.Min(), r.Max(), Vec2{r.x, r.y + r.h}, Vec2{r.x + r.w, r.y}}) {
      const Vec2 s = rt->LocalToScreen(c);
      x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, screenH - s.y),
      y1 = std::max(y1, screenH - s.y);
    }
    Input::SetTextInputArea(
        {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)});
  }
  if (EventSystem::Current().Selected() != &GetGameObject()) Select();
  Show();
}

void InputField::Deactivate() {
  if (!bFocused_) return;
  bFocused_ = false;
  Composition_.clear();
  Input::SetTextInputWanted(false);
  // Clears the selection only while it is still this field, so a newly selected object keeps it.
  if (EventSystem::Current().Selected() == &GetGameObject()) EventSystem::Current().SetSelected(nullptr);
  Show();
  OnEndEdit.Invoke(Value_);
}

void InputField::Update() {
  if (!bFocused_) return;
  const InputState& in = Input::Current();
  if (!in.Text().empty()) Type(in.Text());
  if (in.Pressed(Key::Backspace)) Backspace();
  if (in.Composition() != Composition_) {
    Composition_ = in.Composition();
    Show();
  }
  // Comes last so that text typed in the same frame is in the value OnEndEdit receives.
  if (in.Pressed(Key::Enter)) Deactivate();
}

void InputField::Show() {
  EnsureBound();
  if (engine::Text* t = TextComponent.Get()) t->SetText(Composition_.empty() ? Value_ : Value_ + Composition_);
  if (Graphic* p = Placeholder.Get()) p->SetEnabled(Value_.empty() && Composition_.empty() && !bFocused_);
}

}  // namespace engine
