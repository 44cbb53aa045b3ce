#pragma once
// CanvasGroup: alpha, input blocking and interactability for a subtree.
//
// Rules:
// - Alpha multiplies down the tree: an element's alpha is the product of
//   every group above it, up to and including the first group with
//   bIgnoreParentGroups.
// - With bBlocksRaycasts off, pointers go through every graphic of the
//   subtree (to whatever lies behind).
// - With bInteractable off, no selectable of the subtree is interactable.
// - Alpha is read when drawn (tweens set it each frame at no layout cost).
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

class CanvasGroup : public UiBehaviour {
 public:
  float Alpha = 1.0f;
  bool bInteractable = true;
  bool bBlocksRaycasts = true;
  bool bIgnoreParentGroups = false;

  template <class A>
  void Reflect(A& a) {
    a.Field("Alpha", Alpha);
    a.Field("Interactable", bInteractable);
    a.Field("BlocksRaycasts", bBlocksRaycasts);
    a.Field("IgnoreParentGroups", bIgnoreParentGroups);
  }

  // What the groups above `object` (and on it) allow.
  static float AlphaOf(const GameObject& object);
  static bool InteractableAt(const GameObject& object);
  static bool BlocksRaycastsAt(const GameObject& object);
};

}  // namespace engine
