#pragma once
// Panels, popups and widgets as templates: the engine's template files
// (engine/core/SceneFile.h) whose UI components bind their named parts.
//
// Rules:
// - InstantiateUi copies the template under `parent`, then binds every
//   widget's parts (inactive objects included). When any widget lacks a
//   required part, the copy is destroyed at once and null returned, with
//   one error per missing part:
//     "UI template 'Popup': Button on 'Ok' lacks its required part 'Label' (path 'Label')"
// - BindUi does the same check for a tree already built (a scene's panel);
//   it returns false instead of destroying anything.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/UiParts.h"

namespace engine {

class RectTransform;

GameObject* InstantiateUi(std::string_view templateName, RectTransform* parent = nullptr);
bool BindUi(GameObject& root, std::string_view source);
// The message for one missing part (one place for the text).
std::string MissingPartMessage(std::string_view source, const MissingPart& m);

}  // namespace engine
