#pragma once
// BoostLobbyView: a boost's badge (its icon on a coloured disc). Clicked,
// it opens the boost's info popup; inside that popup it is only a picture.
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiParts.h"
#include "game/data/BoostConfig.h"

namespace game {

class BoostLobbyView : public engine::UiWidget {
 public:
  static constexpr engine::Color kNotSelected{0.5f, 0.5f, 0.5f, 1.0f};

  engine::UiRef<engine::Image> BGImage;
  engine::UiRef<engine::Button> Btn;
  engine::UiRef<engine::Image> BoostImage;
  BoostInfo BInfo;

  template <class A>
  void Reflect(A& a) {
    a.Field("BGImage", BGImage);
    a.Field("Btn", Btn);
    a.Field("BoostImage", BoostImage);
  }

  void BindParts(engine::PartBinder& binder) override;

  void Init(const BoostInfo& Info);
  void SetSelected(bool bSelected) { UpdateBGImageColor(bSelected); }
  void UpdateBGImageColor(bool bSelected);
  // The badge's canvas group stops taking pointer hits.
  void MakeNotClickable();
  void OnClick();
  int Opened() const { return Opened_; }

 protected:
  void OnCreate() override { ListenToButton(); }

 private:
  void ListenToButton();
  bool bListening_ = false;
  int Opened_ = 0;
};

}  // namespace game
