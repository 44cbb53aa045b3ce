#pragma once
// A scene: a named set of root objects. The world always holds one active
// scene ("Untitled" at start, replaced by each single-mode load) and the
// special "DontDestroyOnLoad" scene whose roots survive single-mode loads.
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  Scene(int id, std::string name) : Id_(id), Name_(std::move(name)) {}
  int Id() const { return Id_; }
  const std::string& Name() const { return Name_; }
  // Roots in sibling order (destroyed ones stay until the end of the frame).
  const std::vector<GameObject*>& RootObjects() const { return Roots_; }
  bool IsLoaded() const { return bLoaded_; }

 private:
  friend class World;
  friend class Transform;
  int Id_;
  std::string Name_;
  std::vector<GameObject*> Roots_;
  bool bLoaded_ = true;
};

}  // namespace engine
