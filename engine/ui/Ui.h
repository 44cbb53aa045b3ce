#pragma once
// The UI toolkit's place in the frame loop.
//
// Each frame, once input has arrived (PreUpdate, before Update): every
// canvas brings its layout up to date, then the event system turns the
// frame's mouse, touch and key input into pointer events. In the render
// phase (after the scene's own draws are queued) every canvas queues its
// draws, bottom first. Everything works with the null renderer: layout,
// hit tests and events need no pixels.
namespace engine {

class Renderer;

// Registers the UI components by name for scene and template files:
// RectTransform, Canvas, CanvasGroup, Image, Text, Mask, LayoutElement,
// HorizontalLayoutGroup, VerticalLayoutGroup, GridLayoutGroup,
// ContentSizeFitter, Button, Toggle, Slider, InputField, ScrollRect.
void RegisterUiComponents();
// Registers the components and adds the two hooks (again after
// Loop::ClearHooks / ResetEngine); also forgets the event system's pointers.
void InstallUiHooks();
void RemoveUiHooks();
// What the hooks do, for callers that run frames by hand.
void UpdateUi();
void SubmitUi(Renderer& renderer);

}  // namespace engine
