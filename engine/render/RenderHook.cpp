#include "engine/render/RenderHook.h"

#include "engine/loop/Loop.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
HookId gHook = 0;
}

void SubmitScene() {
  Renderer* r = ActiveRenderer();
  if (!r) return;
  if (const Camera* cam = Camera::Main()) {
    cam->Apply(r->Camera());
    r->SetClearColor(ToPixelColor(cam->Background));
  }
  // A component may disable another while submitting; walk a copy (kept
  // between frames, so a steady frame does not allocate it).
  static std::vector<RenderComponent*> list;
  list.assign(RenderComponent::Enabled().begin(), RenderComponent::Enabled().end());
  for (const RenderComponent* c : list)
    if (c->IsActiveAndEnabled()) c->Submit(*r);
}

void InstallRenderHook() {
  RegisterRenderComponents();
  RemoveRenderHook();  // an earlier hook may have been cleared with the loop's hooks
  gHook = Loop::AddHook(Phase::Render, [] { SubmitScene(); });
}

void RemoveRenderHook() {
  if (gHook != 0) Loop::RemoveHook(gHook);
  gHook = 0;
}

}  // namespace engine
