#pragma once
// RenderSettings: the outline width of the two kinds of scene. The lobby's
// large hero preview takes a thin outline, a match's small heroes a thick
// one; the scene's controller calls OnLobbyScene or OnBrawlScene and the
// outline drawing reads OutlineWidth.
#include <string>

#include "engine/core/Component.h"

namespace game {

class RenderSettings : public engine::Component {
 public:
  std::string OutlineMaterial;
  float LobbyOutlineWidth = 0.0075f;
  float BrawlOutlineWidth = 0.02f;
  // The width in use ("_Outline" of the outline material).
  float OutlineWidth = 0.0f;

  template <class A>
  void Reflect(A& a) {
    a.Field("OutlineMaterial", OutlineMaterial);
    a.Field("LobbyOutlineWidth", LobbyOutlineWidth);
    a.Field("BrawlOutlineWidth", BrawlOutlineWidth);
  }

  void OnLobbyScene() { OutlineWidth = LobbyOutlineWidth; }
  void OnBrawlScene() { OutlineWidth = BrawlOutlineWidth; }
};

}  // namespace game
