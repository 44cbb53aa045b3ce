#pragma once
// A scene: a named set of root objects. The world always holds one active
// scene ("Untitled" at start, replaced by each single-mode load) and the
// special "DontDestroyOnLoad" scene whose roots survive single-mode loads.
//
// Roots leave their list in O(1) (a hole where they were); the list closes
// its holes once a frame and whenever it is read.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SlotList.h"

namespace engine {

class Scene {
 public:
  Scene(int id, std::string name) : Id_(id), Name_(std::move(name)) {}
  int Id() const { return Id_; }
  const std::string& Name() const { return Name_; }
  // Roots in sibling order (destroyed ones stay until the end of the frame).
  // The list changes when roots come and go: copy it before changing the tree.
  const std::vector<GameObject*>& RootObjects() const { return Roots_.Dense(); }
  bool IsLoaded() const { return bLoaded_; }

 private:
  friend class World;
  using RootList = SlotList<GameObject, &GameObject::RootSlot_>;
  int Id_;
  std::string Name_;
  mutable RootList Roots_;
  bool bLoaded_ = true;
};

}  // namespace engine
