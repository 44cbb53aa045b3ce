#pragma once
// The JSON shape of scenes and templates, shared by loading and copying.
//
//   {
//     "Objects": [                                   roots, in sibling order
//       { "Id": 1, "Name": "Player", "Tag": "Player", "Layer": 8, "Active": true,
//         "Position": [0, 0, 0], "Rotation": 90, "Scale": [1, 1],
//         "Components": [
//           { "Type": "Health", "Id": 2, "Enabled": true, "Fields": { "Max": 100 } },
//           { "Type": "Aim", "Fields": { "Target": {"Ref": 5} } } ],
//         "Children": [ ... ] },
//       { "Template": "Enemy", "Name": "Enemy A", "Position": [4, 2] }
//     ]
//   }
// Ids are unique within one file and shared by objects and components. An
// object with "Template" is a copy of that template's root; the keys given
// next to it (Name, Tag, Layer, Active, Position, Rotation, Scale, Children)
// override or add. A template file has exactly one root.
// Bad entries log an error (naming the file) and are skipped.
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Scene;
class Transform;

struct BuildOptions {
  Transform* Parent = nullptr;  // roots go under it (local values kept)
  bool bHasPose = false;        // world pose of every root, set before callbacks
  Vec3 Position{};
  float Rotation = 0.0f;
};

// Builds the roots of `doc` into `scene` and runs their creation callbacks.
// `source` names the file in errors.
std::vector<GameObject*> BuildObjects(const nlohmann::json& doc, Scene& scene, const BuildOptions& options,
                                      std::string_view source);
// The document of the subtrees under `roots`.
nlohmann::json WriteObjects(const std::vector<GameObject*>& roots);

}  // namespace engine
