#pragma once
// IPanel: what the UI manager sees of every window it stacks.
//
// The manager holds panels by their component's handle and talks to them
// only through this interface: it shows them, hands them the two close
// callbacks when it pushes them, and reads their state when it decides what
// the back key closes or which panel is on top.
#include <functional>

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace game {

class IPanel {
 public:
  // The panel that started closing.
  using CloseStartCallback = std::function<void(IPanel&)>;
  // The panel whose close finished, and whether its object is to be destroyed.
  using CloseFinishCallback = std::function<void(IPanel&, bool)>;

  virtual ~IPanel() = default;

  virtual void Show() = 0;
  virtual void Close() = 0;
  virtual void InitCloseCallbacksInUIManager(CloseStartCallback CloseStart, CloseFinishCallback CloseFinish) = 0;
  // The component behind the panel (what the manager keeps a handle to) and
  // its scene object.
  virtual engine::Component& PanelComponent() = 0;
  virtual engine::GameObject& PanelObject() = 0;
  virtual bool IsShown() const = 0;
  virtual bool IsClosing() const = 0;
  virtual bool IsCanCloseByBack() const = 0;
};

}  // namespace game
