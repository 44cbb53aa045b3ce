#pragma once
// Toggle: a selectable that flips IsOn on each click and shows it with its
// "Checkmark" part (a graphic enabled while on). OnValueChanged fires on
// every change, from a click or from SetIsOn.
#include "engine/events/Event.h"
#include "engine/ui/Button.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  UiRef<Graphic> Checkmark;
  Event<void(bool)> OnValueChanged;

  template <class A>
  void Reflect(A& a) {
    Selectable::Reflect(a);
    a.Field("Checkmark", Checkmark);
    a.Field("IsOn", bIsOn_);
  }

  bool IsOn() const { return bIsOn_; }
  void SetIsOn(bool bOn);

  void BindParts(PartBinder& binder) override;
  void OnPointerClick(PointerEventData&) override;

 protected:
  void OnEnable() override;

 private:
  void Show();
  bool bIsOn_ = false;
};

}  // namespace engine
