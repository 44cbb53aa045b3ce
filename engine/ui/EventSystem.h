#pragma once
// Pointer and key events for the UI.
//
// Rules:
// - Every pointer is tracked on its own by id: the mouse is MousePointerId,
//   each touch finger its finger id, so several pointers can press, drag and
//   release at once (a joystick under one thumb, a fire button under the
//   other).
// - A press hits the topmost raycast target (Canvas order, then sibling
//   order backwards; inactive objects, disabled graphics, groups that do not
//   block raycasts and points outside a mask are skipped). Each event goes
//   to the nearest object, from the hit upwards, with a handler of its kind
//   (ExecuteHierarchy); ExecuteAll reaches every handler on every ancestor
//   instead, for handlers that pass an event on (nested scroll views).
// - Sequence for one pointer: enter on the objects it comes over and exit
//   on those it leaves; down, and initialise-potential-drag on the drag
//   handler; once the pointer is DragThreshold pixels from where it went
//   down, begin-drag, then drag on every move, end-drag at release. When
//   the drag handler is not the pressed object, that object gets its up at
//   the drag's start. At release: up, then click when the pointer is still
//   over the object that got the down and no drag began (a drag is never
//   also a click, even on an object that handles both).
// - A press selects the object's selectable (or clears the selection); the
//   selected object gets select and deselect events.
// - The mouse wheel scrolls the nearest scroll handler under the mouse.
// - Escape raises OnBack once per press; with nobody listening it raises
//   the quit request instead.
// - Positions are screen points (drawable pixels, origin lower left, y up);
//   Process() flips the input's top-left positions once.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/events/Event.h"

namespace engine {

class InputState;

inline constexpr int64_t MousePointerId = -1;

struct PointerEventData {
  int64_t PointerId = MousePointerId;
  Vec2 Position;       // now
  Vec2 Delta;          // since the last event of this pointer
  Vec2 PressPosition;  // where it went down
  Vec2 ScrollDelta;    // wheel notches this frame (y up is away from the player)
  bool bPressed = false;
  bool bDragging = false;
  bool bEligibleForClick = false;
  bool bUseDragThreshold = true;  // an initialise-potential-drag handler may turn it off
  int ClickCount = 0;
  Handle<GameObject> PointerEnter;     // what it is over
  Handle<GameObject> PointerPress;     // the object that got the down
  Handle<GameObject> RawPointerPress;  // the hit at the press
  Handle<GameObject> PointerDrag;      // the drag handler
  GameObject* Current = nullptr;       // the hit at this event (valid during the event)
};

struct IPointerEnterHandler {
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData&) = 0;
};
struct IPointerExitHandler {
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData&) = 0;
};
struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData&) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData&) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData&) = 0;
};
struct IInitializePotentialDragHandler {
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData&) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData&) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData&) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData&) = 0;
};
struct IScrollHandler {
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData&) = 0;
};
struct ISelectHandler {
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
};
struct IDeselectHandler {
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};

class EventSystem {
 public:
  // The one event system of the process (an engine registry).
  static EventSystem& Current();

  // Pixels a pointer must travel from its press before a drag begins;
  // settable at any time (a setting may change it).
  float DragThreshold = 10.0f;
  Event<void()> OnBack;

  // One frame of input: the mouse's left button, every touch finger, Escape.
  void Process(const InputState& input);
  // Pointers fed directly (screen points).
  void PointerDown(int64_t id, Vec2 screen);
  void PointerMove(int64_t id, Vec2 screen);
  void PointerUp(int64_t id, Vec2 screen);
  void Scroll(int64_t id, Vec2 screen, Vec2 notches);
  void Back() { OnBack.Invoke(); }

  // The object of the topmost raycast target under the point, or null.
  GameObject* Raycast(Vec2 screen) const;
  // A pointer's state, or null when it is not known.
  const PointerEventData* Pointer(int64_t id) const;
  bool IsPointerOverUi(int64_t id) const;

  GameObject* Selected() const { return Selected_.Get(); }
  void SetSelected(GameObject* object);

  // Forgets every pointer and the selection (a new run); asked for from a
  // handler, the pointers go once the event in progress has been delivered.
  void Reset();

  // Calls `fn(handler)` for each enabled handler of type I on `target`;
  // false when it has none.
  template <class I, class F>
  static bool Execute(GameObject* target, F&& fn);
  // The nearest object from `start` upwards with a handler of type I.
  template <class I>
  static GameObject* HandlerOf(GameObject* start);
  // Execute on HandlerOf(start); returns that object (or null).
  template <class I, class F>
  static GameObject* ExecuteHierarchy(GameObject* start, F&& fn);
  // Every handler of type I on `start` and every ancestor; how many ran.
  template <class I, class F>
  static int ExecuteAll(GameObject* start, F&& fn);

 private:
  PointerEventData& Data(int64_t id);
  void Forget(int64_t id);
  void EnterExit(PointerEventData& data, GameObject* over);
  template <class I>
  static bool IsLive(I* handler) {
    const auto* c = dynamic_cast<const Component*>(handler);
    return c && c->IsActiveAndEnabled();
  }

  // Boxed: a handler holds its event's data while others may join.
  std::vector<std::unique_ptr<PointerEventData>> Pointers_;
  struct Dispatch;
  int Depth_ = 0;
  bool bResetPending_ = false;
  Handle<GameObject> Selected_;
  bool bSelecting_ = false;
};

template <class I, class F>
bool EventSystem::Execute(GameObject* target, F&& fn) {
  if (!target || !target->IsAlive() || !target->ActiveInHierarchy()) return false;
  bool any = false;
  for (I* h : target->GetComponents<I>()) {
    if (!IsLive(h)) continue;
    any = true;
    fn(*h);
  }
  return any;
}

template <class I>
GameObject* EventSystem::HandlerOf(GameObject* start) {
  for (Transform* t = start ? &start->GetTransform() : nullptr; t; t = t->Parent()) {
    GameObject& go = t->GetGameObject();
    if (!go.ActiveInHierarchy()) continue;
    for (I* h : go.GetComponents<I>())
      if (IsLive(h)) return &go;
  }
  return nullptr;
}

template <class I, class F>
GameObject* EventSystem::ExecuteHierarchy(GameObject* start, F&& fn) {
  GameObject* target = HandlerOf<I>(start);
  if (target) Execute<I>(target, fn);
  return target;
}

template <class I, class F>
int EventSystem::ExecuteAll(GameObject* start, F&& fn) {
  std::vector<Handle<GameObject>> chain;  // gathered first: a handler may change the tree
  for (Transform* t = start ? &start->GetTransform() : nullptr; t; t = t->Parent())
    chain.emplace_back(&t->GetGameObject());
  int count = 0;
  for (const Handle<GameObject>& h : chain)
    Execute<I>(h.Get(), [&](I& handler) {
      ++count;
      fn(handler);
    });
  return count;
}

}  // namespace engine
