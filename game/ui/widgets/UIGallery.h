#pragma once
// UIGallery: the widget gallery scene's builder. It lays every toolkit
// widget and every shared widget out on the main canvas in the states a
// person checks (normal, pressed, disabled, filled, scrolled, several
// scripts, a popup open, icons in flight), under stable path names that
// the UI tests drive ("MainCanvas/Toolkit/Buttons/Pressed").
//
// The pressed button is held down by a pointer of its own (kHoldPointer)
// for as long as the gallery lives.
//
// Without a game root the gallery's own Locale (on its object) takes the
// table of the language the data folder keeps ("Lang"; the desktop's when
// none is kept, English when that table is missing), so the gallery shows
// the texts a player of that language sees. It reads the store, never
// writes it.
#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/RectTransform.h"

namespace game {

class BoostInfoPanel;

class UIGallery : public engine::Component {
 public:
  static constexpr int64_t kHoldPointer = 4242;
  static constexpr float kPopupPeriod = 2.0f;
  static constexpr float kPopupOpenSeconds = 1.2f;
  static constexpr std::string_view kNoTable = "Gallery has no language table: ";

  // Builds the gallery once (Start does it when nothing asked before).
  void Build();
  bool IsBuilt() const { return bBuilt_; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::RectTransform* Canvas();
  void LoadLocale();
  void BuildToolkit(engine::RectTransform& root);
  void BuildShared(engine::RectTransform& root);
  void BuildNested(engine::RectTransform& root);
  void Hold();
  void ReplayPopup();
  void ClosePopup();

  bool bBuilt_ = false;
  bool bHolding_ = false;
  engine::Handle<BoostInfoPanel> Popup_;
};

}  // namespace game
