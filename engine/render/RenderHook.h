#pragma once
// Connects drawing to the frame loop: in the loop's render phase, the main
// camera sets the view and background of the active renderer, then every
// enabled drawing component queues its draws. Without an active renderer
// (no runner) the hook does nothing.
namespace engine {

// Registers the drawing components with the component registry, so scene
// files can name them: "SpriteRenderer", "ShapeRenderer", "TextRenderer",
// "Camera". Safe to call more than once.
void RegisterRenderComponents();
// Registers the components and adds the render hook, replacing one added
// before (call again after Loop::ClearHooks / ResetEngine).
void InstallRenderHook();
void RemoveRenderHook();
// What the hook does each frame, for callers that draw outside the loop.
void SubmitScene();

}  // namespace engine
