#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

EventSystem& EventSystem::Current() {
  static EventSystem system;
  return system;
}

// Counts the event calls in progress; a reset asked for inside one (a click
// that changes scene) waits until the outermost returns, so no handler is left
// holding freed event data.
struct EventSystem::Dispatch {
  EventSystem& S;
  explicit Dispatch(EventSystem& s) : S(s) { ++S.Depth_; }
  ~Dispatch() {
    if (--S.Depth_ == 0 && S.bResetPending_) {
      S.bResetPending_ = false;
      S.Pointers_.clear();
    }
  }
};

void EventSystem::Reset() {
  Selected_.Reset();
  if (Depth_ > 0) {
    bResetPending_ = true;
    return;
  }
  Pointers_.clear();
}

GameObject* EventSystem::Raycast(Vec2 screen) const {
  for (Canvas* c : Canvas::Sorted())
    if (c->IsActiveAndEnabled())
      if (Graphic* g = c->Raycast(screen)) return &g->GetGameObject();
  return nullptr;
}

const PointerEventData* EventSystem::Pointer(int64_t id) const {
  for (const auto& p : Pointers_)
    if (p->PointerId == id) return p.get();
  return nullptr;
}

bool EventSystem::IsPointerOverUi(int64_t id) const {
  const PointerEventData* p = Pointer(id);
  return p && p->PointerEnter.Get() != nullptr;
}

PointerEventData& EventSystem::Data(int64_t id) {
  for (auto& p : Pointers_)
    if (p->PointerId == id) return *p;
  Pointers_.push_back(std::make_unique<PointerEventData>());
  Pointers_.back()->PointerId = id;
  return *Pointers_.back();
}

void EventSystem::Forget(int64_t id) {
  std::erase_if(Pointers_, [id](const auto& p) { return p->PointerId == id; });
}

void EventSystem::SetSelected(GameObject* object) {
  if (bSelecting_ || Selected_.Get() == object) return;
  bSelecting_ = true;  // a handler that selects again while we switch is ignored
  GameObject* old = Selected_.Get();
  Selected_ = object;
  if (old) Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
  if (object) Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
  bSelecting_ = false;
}

void EventSystem::EnterExit(PointerEventData& data, GameObject* over) {
  GameObject* old = data.PointerEnter.Get();
  if (old == over) return;
  // Exit up to (not including) the first ancestor the two share; enter likewise.
  auto shares = [](GameObject* a, GameObject* b) { return a && b && b->GetTransform().IsChildOf(a->GetTransform()); };
  std::vector<Handle<GameObject>> leaving, entering;
  for (Transform* t = old ? &old->GetTransform() : nullptr; t; t = t->Parent()) {
    if (shares(&t->GetGameObject(), over)) break;
    leaving.emplace_back(&t->GetGameObject());
  }
  for (Transform* t = over ? &over->GetTransform() : nullptr; t; t = t->Parent()) {
    if (shares(&t->GetGameObject(), old)) break;
    entering.emplace_back(&t->GetGameObject());
  }
  data.PointerEnter = over;
  for (auto& h : leaving) Execute<IPointerExitHandler>(h.Get(), [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
  for (auto& h : entering)
    Execute<IPointerEnterHandler>(h.Get(), [&](IPointerEnterHandler& x) { x.OnPointerEnter(data); });
}

void EventSystem::PointerDown(int64_t id, Vec2 screen) {
  PointerEventData& start = Data(id);
  start.Delta = screen - start.Position;
  start.Position = screen;
  Dispatch dispatch(*this);
  GameObject* hit = Raycast(screen);
  // Each pointer's data is found again after every call out, so nothing a
  // handler does to the list of pointers can leave it stale.
  EnterExit(start, hit);
  PointerEventData* d = &Data(id);
  d->Current = hit;
  d->PressPosition = screen;
  d->Delta = {};
  d->bPressed = true;
  d->bDragging = false;
  d->bEligibleForClick = true;
  d->bUseDragThreshold = true;
  d->RawPointerPress = hit;

  // Pressing elsewhere ends the selection unless the hit selects itself.
  if (HandlerOf<ISelectHandler>(hit) != Selected()) SetSelected(nullptr);

  d = &Data(id);
  GameObject* pressed =
      ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(*d); });
  if (!pressed) pressed = HandlerOf<IPointerClickHandler>(hit);
  d = &Data(id);
  d->PointerPress = pressed;
  d->ClickCount = 0;
  GameObject* drag = HandlerOf<IDragHandler>(hit);
  d->PointerDrag = drag;
  if (drag)
    Execute<IInitializePotentialDragHandler>(
        drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(*d); });
  d = &Data(id);
  d->Current = nullptr;
}

void EventSystem::PointerMove(int64_t id, Vec2 screen) {
  Dispatch dispatch(*this);
  PointerEventData* d = &Data(id);
  if (screen == d->Position && !d->bPressed) return;
  d->Delta = screen - d->Position;
  d->Position = screen;
  GameObject* hit = Raycast(screen);
  EnterExit(*d, hit);
  d = &Data(id);
  d->Current = hit;
  if (!d->bPressed) {
    d->Current = nullptr;
    return;
  }
  GameObject* drag = d->PointerDrag.Get();
  if (drag && !d->bDragging &&
      (!d->bUseDragThreshold || (d->Position - d->PressPosition).SqrLength() >= DragThreshold * DragThreshold)) {
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(*d); });
    d = &Data(id);
    d->bDragging = true;
    d->bEligibleForClick = false;  // a drag is never also a click
    // The drag takes the pointer from a pressed object that does not drag.
    if (GameObject* pressed = d->PointerPress.Get(); pressed && pressed != drag) {
      Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(*d); });
      d = &Data(id);
      d->bEligibleForClick = false;
      d->PointerPress.Reset();
      d->RawPointerPress.Reset();
    }
  }
  if (d->bDragging && d->Delta != Vec2{}) {
    if (GameObject* g = d->PointerDrag.Get()) Execute<IDragHandler>(g, [&](IDragHandler& h) { h.OnDrag(*d); });
  }
  d = &Data(id);
  d->Current = nullptr;
}

void EventSystem::PointerUp(int64_t id, Vec2 screen) {
  Dispatch dispatch(*this);
  if (!Pointer(id) || !Pointer(id)->bPressed) PointerDown(id, screen);  // a tap that began and ended in one frame
  PointerMove(id, screen);
  PointerEventData* d = &Data(id);
  GameObject* hit = Raycast(screen);
  d->Current = hit;
  GameObject* pressed = d->PointerPress.Get();
  if (pressed) Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(*d); });
  d = &Data(id);
  if (pressed && d->bEligibleForClick && HandlerOf<IPointerClickHandler>(hit) == pressed) {
    d->ClickCount = 1;
    Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(*d); });
    d = &Data(id);
  }
  if (d->bDragging)
    if (GameObject* g = d->PointerDrag.Get()) {
      Execute<IEndDragHandler>(g, [&](IEndDragHandler& h) { h.OnEndDrag(*d); });
      d = &Data(id);
    }
  d->bPressed = d->bDragging = d->bEligibleForClick = false;
  d->PointerPress.Reset();
  d->RawPointerPress.Reset();
  d->PointerDrag.Reset();
  d->Current = nullptr;
  if (id != MousePointerId) {
    // A lifted finger leaves whatever it was over.
    EnterExit(*d, nullptr);
    if (Depth_ == 1) Forget(id);  // an outer event of this pointer still holds it otherwise
  }
}

void EventSystem::Scroll(int64_t id, Vec2 screen, Vec2 notches) {
  Dispatch dispatch(*this);
  PointerEventData* d = &Data(id);
  d->Delta = screen - d->Position;
  d->Position = screen;
  GameObject* hit = Raycast(screen);
  d->Current = hit;
  d->ScrollDelta = notches;
  ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(*d); });
  d = &Data(id);
  d->ScrollDelta = {};
  d->Current = nullptr;
}

void EventSystem::Process(const InputState& input) {
  const float h = Canvas::ScreenSize().y;
  const Vec2 mouse{input.MouseX(), h - input.MouseY()};
  if (input.Pressed(MouseButton::Left)) PointerDown(MousePointerId, mouse);
  PointerMove(MousePointerId, mouse);
  if (input.Released(MouseButton::Left)) PointerUp(MousePointerId, mouse);
  if (input.Wheel() != 0.0f) Scroll(MousePointerId, mouse, {0.0f, input.Wheel()});
  for (const Touch& t : input.Touches()) {
    const Vec2 p{t.X, h - t.Y};
    switch (t.Phase) {
      case TouchPhase::Began: PointerDown(t.FingerId, p); break;
      case TouchPhase::Moved: PointerMove(t.FingerId, p); break;
      case TouchPhase::Ended: PointerUp(t.FingerId, p); break;
      default: break;
    }
  }
  if (input.Pressed(Key::Escape)) {
    // A screen with nothing to go back to (no UI manager listens) lets the
    // desktop player leave with the key, as closing the window does.
    if (OnBack.Empty())
      Input::RequestQuit();
    else
      Back();
  }
}

}  // namespace engine
