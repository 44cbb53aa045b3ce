/*
 * Connects the UI to the engine: it gives enum values their file names, registers the component
 * types, and hooks layout, input and drawing into the frame loop. InstallUiHooks is the entry
 * point and can be called again, since it removes its earlier hooks first. The hooks only forward
 * to UpdateUi and SubmitUi, so running frames by hand takes the same path.
 */
#include "engine/ui/Ui.h"

#include <array>
#include <optional>
#include <string_view>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/loop/Loop.h"
#include "engine/platform/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

namespace {
// 0 means that no hook is installed.
HookId gUpdateHook = 0, gRenderHook = 0;
// After the scene's draws (order 0) in the render phase; before game code's
// Update in the frame.
constexpr int UpdateOrder = -100;
constexpr int RenderOrder = 100;

// Only an entry's place in these lists ties it to an enum value, so a list must keep the order of
// its enum, and a new value needs its name at the same place.
constexpr std::array<std::string_view, 9> AnchorNames{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                      "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                      "LowerLeft",  "LowerCenter",  "LowerRight"};
constexpr std::array<std::string_view, 3> ImageTypeNames{"Simple", "Sliced", "Filled"};
constexpr std::array<std::string_view, 3> FillMethodNames{"Horizontal", "Vertical", "Radial360"};
constexpr std::array<std::string_view, 3> ConstraintNames{"Flexible", "FixedColumnCount", "FixedRowCount"};
constexpr std::array<std::string_view, 3> FitNames{"Unconstrained", "MinSize", "PreferredSize"};
constexpr std::array<std::string_view, 3> MovementNames{"Unrestricted", "Elastic", "Clamped"};
constexpr std::array<std::string_view, 2> DirectionNames{"LeftToRight", "BottomToTop"};
}  // namespace

// Defines both lookups that the headers declare for each enum, from one list, so reading and
// writing use the same names.
#define UI_ENUM_NAMES(E, NAMES)                                                                          \
  std::optional<E> EnumFieldNames<E>::Parse(std::string_view name) { return ParseEnumName<E>(NAMES, name); } \
  std::string_view EnumFieldNames<E>::Name(E value) { return EnumNameOf(NAMES, value); }
UI_ENUM_NAMES(TextAnchor, AnchorNames)
UI_ENUM_NAMES(Image::EType, ImageTypeNames)
UI_ENUM_NAMES(Image::EFillMethod, FillMethodNames)
UI_ENUM_NAMES(GridLayoutGroup::EConstraint, ConstraintNames)
UI_ENUM_NAMES(ContentSizeFitter::EFitMode, FitNames)
UI_ENUM_NAMES(ScrollRect::EMovementType, MovementNames)
UI_ENUM_NAMES(Slider::EDirection, DirectionNames)
#undef UI_ENUM_NAMES

void RegisterUiComponents() {
  auto& r = ComponentRegistry::Get();
  r.Register<RectTransform>();
  r.Register<Canvas>();
  r.Register<CanvasGroup>();
  r.Register<Image>();
  r.Register<Text>();
  r.Register<Mask>();
  r.Register<LayoutElement>();
  r.Register<HorizontalLayoutGroup>();
  r.Register<VerticalLayoutGroup>();
  r.Register<GridLayoutGroup>();
  r.Register<ContentSizeFitter>();
  r.Register<Button>();
  r.Register<Toggle>();
  r.Register<Slider>();
  r.Register<InputField>();
  r.Register<ScrollRect>();
}

void UpdateUi() {
  // Layout comes first so that the pointer events below are matched against this frame's
  // rectangles, not the last frame's.
  for (Canvas* c : Canvas::Sorted()) c->Refresh();
  EventSystem::Current().Process(Input::Current());
}

void SubmitUi(Renderer& renderer) {
  // Walked backwards so that upper canvases are queued later: a list of A, B, C with A topmost
  // submits C, B, then A.
  const auto& sorted = Canvas::Sorted();
  // Bottom first: the sorted list is topmost first.
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
    if ((*it)->IsActiveAndEnabled()) (*it)->Submit(renderer);
}

void InstallUiHooks() {
  RegisterUiComponents();
  // Without this a second install would leave two update hooks, and each frame's input would be
  // processed twice.
  RemoveUiHooks();
  EventSystem::Current().Reset();
  gUpdateHook = Loop::AddHook(
      Phase::PreUpdate, [] { UpdateUi(); }, UpdateOrder);
  gRenderHook = Loop::AddHook(
      Phase::Render,
      [] {
        // The renderer is looked up each frame, so one may appear or go away after the install;
        // with none, drawing is skipped.
        if (Renderer* r = ActiveRenderer()) SubmitUi(*r);
      },
      RenderOrder);
}

void RemoveUiHooks() {
  if (gUpdateHook) Loop::RemoveHook(gUpdateHook);
  if (gRenderHook) Loop::RemoveHook(gRenderHook);
  // Clearing the ids makes a second call do nothing.
  gUpdateHook = gRenderHook = 0;
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::RectTransform)
ENGINE_REGISTER_COMPONENT(engine::Canvas)
