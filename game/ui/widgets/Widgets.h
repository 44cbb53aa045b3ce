#pragma once
// The shared widgets of every screen, registered by name for scene and
// template files (a static link would otherwise leave out the ones no code
// names), with the UI clip channels their attention animations use.
namespace game {

void RegisterWidgetComponents();

}  // namespace game
