#pragma once
// An editor-set reference to a template by name (a JSON string in the file).
#include <string>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Transform;

struct TemplateRef {
  std::string Name;
  bool Empty() const { return Name.empty(); }
  // A new copy of the template (nullptr and an error when it cannot be made).
  GameObject* Instantiate(Transform* parent = nullptr) const;
  GameObject* Instantiate(Vec3 position, float rotation, Transform* parent = nullptr) const;
  friend bool operator==(const TemplateRef&, const TemplateRef&) = default;
};

}  // namespace engine
