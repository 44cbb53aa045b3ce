/*
 * Builds the whole screen in one pass from Start: Build gets the language table ready, then fills
 * three columns, the header and the coin flight, and Hold presses one of the buttons just made.
 * Small helpers create the elements, mostly at fixed offsets from the parent's lower-left corner,
 * so the layout is plain arithmetic. A shared template that cannot be instantiated is skipped and
 * its place stays empty. After Start, the code here runs again only for the popup timers, the tap
 * counter and the release in OnDestroy. bBuilt_ and bHolding_ keep the build and the press from
 * happening twice.
 */
#include "game/ui/widgets/UIGallery.h"

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/core/Constants.h"
#include "game/core/Game.h"
#include "game/data/ConfigLoader.h"
#include "game/framework/BinarySerializer.h"
#include "game/framework/LocaleData.h"
#include "game/services/Locale.h"
#include "game/ui/UIManager.h"
#include "game/ui/widgets/BoostInfoPanel.h"
#include "game/ui/widgets/BoostLobbyView.h"
#include "game/ui/widgets/DragThresholdUtil.h"
#include "game/ui/widgets/NeedClickButton.h"
#include "game/ui/widgets/RankView.h"
#include "game/ui/widgets/RarityColorsArray.h"
#include "game/ui/widgets/ResVFX.h"
#include "game/ui/widgets/ResView.h"
#include "game/ui/widgets/ScrollRectEx.h"
#include "game/ui/widgets/ShowHideUIElement.h"
#include "game/ui/widgets/SwitchButtonState.h"
#include "game/ui/widgets/TabButton.h"
#include "game/ui/widgets/UIResEntry.h"
#include "game/ui/widgets/UIOverlayClick.h"
#include "game/ui/widgets/UISafeArea.h"
#include "game/ui/widgets/UseMainUIColor.h"
#include "game/ui/widgets/VisibilityUICheck.h"
#include "game/ui/widgets/WidgetEnv.h"

namespace game {

namespace {

using engine::Color;
using engine::RectTransform;
using engine::Vec2;

constexpr Color kBackground{0.09f, 0.11f, 0.16f, 1.0f};
constexpr Color kPanel{0.16f, 0.19f, 0.29f, 1.0f};
constexpr Color kAccent{0.98f, 0.78f, 0.25f, 1.0f};
constexpr Color kMuted{0.75f, 0.78f, 0.9f, 1.0f};

// An element whose lower-left corner is at `pos` in its parent.
RectTransform* Node(const std::string& name, RectTransform* parent, Vec2 pos, Vec2 size) {
  engine::GameObject* go = engine::GameObject::Create(name);
  auto* rt = go->AddComponent<RectTransform>();
  // Both anchors sit on one point, so the size delta set below is the element's real size and does
  // not grow with the parent. Callers that want a stretched element pass zeros here and call
  // Stretch or set other anchors afterwards.
  rt->SetAnchors({0, 0}, {0, 0});
  rt->SetPivot({0, 0});
  rt->SetAnchoredPosition(pos);
  rt->SetSizeDelta(size);
  if (parent) rt->SetParent(parent);
  return rt;
}

engine::Image* Box(const std::string& name, RectTransform* parent, Vec2 pos, Vec2 size, Color color) {
  // The image keeps its default raycast setting. Callers turn it off for panels, lines and fills
  // that are only decoration, and leave it alone on elements that must receive a press, such as
  // buttons and the click catcher.
  engine::Image* img = Node(name, parent, pos, size)->GetGameObject().AddComponent<engine::Image>();
  img->Color = color;
  return img;
}

engine::Text* Label(const std::string& name, RectTransform* parent, Vec2 pos, Vec2 size, const std::string& text,
                    float fontSize, Color color = Color::White(),
                    engine::TextAnchor align = engine::TextAnchor::MiddleLeft) {
  engine::Text* t = Node(name, parent, pos, size)->GetGameObject().AddComponent<engine::Text>();
  t->SetText(text);
  t->SetFontSize(fontSize);
  t->Color = color;
  t->Alignment = align;
  // Text lies over the element it describes, so it must not take the pointer: a press on a
  // button's caption has to reach the button below.
  t->bRaycastTarget = false;
  return t;
}

// A centred caption filling its parent.
void Caption(RectTransform* parent, const std::string& text, float size, Color color = Color::White()) {
  // The zero position and size are placeholders, because Stretch replaces them with the parent's
  // full area.
  engine::Text* t = Label("Label", parent, {0, 0}, {0, 0}, text, size, color, engine::TextAnchor::MiddleCenter);
  t->Rt()->Stretch();
}

engine::Button* MakeButton(const std::string& name, RectTransform* parent, Vec2 pos, const std::string& text) {
  engine::Image* img = Box(name, parent, pos, {116, 48}, {0.23f, 0.56f, 0.98f, 1.0f});
  auto* b = img->GetGameObject().AddComponent<engine::Button>();
  Caption(img->Rt(), text, 22);
  return b;
}

// A copy of a shared widget's template placed like Node.
template <class T>
T* Place(std::string_view templ, const std::string& name, RectTransform* parent, Vec2 pos) {
  // The copy keeps the size its template gives it; only the name, anchors, pivot and position are
  // replaced. The result is null when no copy could be made and also when the copy has no T, so
  // callers must test it before use. In the second case the copy stays in the scene under its new
  // name.
  engine::GameObject* go = widgets::InstantiateGeneralUi(templ, parent);
  if (!go) return nullptr;
  go->SetName(name);
  auto* rt = go->GetComponent<RectTransform>();
  rt->SetAnchors({0, 0}, {0, 0});
  rt->SetPivot({0, 0});
  rt->SetAnchoredPosition(pos);
  return go->GetComponent<T>();
}

void Section(RectTransform* parent, const std::string& name, Vec2 pos, float width) {
  Label(name + "Title", parent, pos, {width, 26}, name, 20, kAccent);
}

}  // namespace

RectTransform* UIGallery::Canvas() { return widgets::MainCanvasRect(); }

void UIGallery::LoadLocale() {
  if (Game::Exist()) return;  // the root's Locale serves
  auto* locale = GetComponent<Locale>();
  if (!locale) locale = GetGameObject().AddComponent<Locale>();
  // A dictionary that is already present is kept, so a Locale filled before the gallery starts is
  // not overwritten.
  if (locale->CurrentLocaleDictionary()) return;

  // The kept choice, read where the root's store keeps it; a folder with
  // no store yet keeps none (and is not given one by looking).
  Constants::Lang lang = locale->SystemLanguageToStr();
  engine::FKeyValueStoreDef def;
  def.DataDir = Constants::DirectoryPath::PersistentDataPath();
  std::error_code ec;
  // The error_code form of exists returns false instead of throwing, so a folder that cannot be
  // examined counts as having no store and the system language stays chosen.
  if (!def.DataDir.empty() && std::filesystem::exists(std::filesystem::path(def.DataDir) / def.FileName, ec)) {
    engine::KeyValueStore store(def);
    const std::string_view key = Constants::UserPrefKeys::Lang;
    const int stored = store.GetInt(key, -1);
    // The number comes from disk, so it is checked against the enum's range before the cast. A
    // missing key fails twice over: HasKey is false, and the default of -1 is below zero.
    if (store.HasKey(key) && stored >= 0 && stored < static_cast<int>(Constants::Lang::NUM))
      lang = static_cast<Constants::Lang>(stored);
  }

  // The tables the root's loader reads: a synced file first, else the
  // built-in one.
  auto* loader = GetComponent<ConfigLoader>();
  if (!loader) loader = GetGameObject().AddComponent<ConfigLoader>();
  // The chosen language is tried first and English second. A table counts only if its bytes are
  // found, decode, and hold at least one entry; the first that does is installed and ends the
  // search.
  for (Constants::Lang tryLang : {lang, Constants::Lang::en}) {
    const std::string name = std::string(Constants::LOCALE_FILE_PREFIX) + Constants::LangCode(tryLang);
    const auto bytes = loader->GetLoadedConfigBytes(name);
    const auto table = bytes ? BinarySerializer::FromByteArray<LocaleData>(*bytes) : std::nullopt;
    if (table && !table->Data.empty()) {
      locale->InitLocaleDictionary(*table);
      return;
    }
    // Each failed attempt logs its own table name. When both fail the function simply ends, and
    // the gallery is built without a dictionary from here.
    engine::Log::Warning(std::string(kNoTable) + name, this);
  }
}

void UIGallery::Start() {
  // Build must come first, since Hold looks up a button that Build creates.
  Build();
  Hold();
}

void UIGallery::OnDestroy() {
  // Releases the pointer that Hold left down, so the event system is not left with a press whose
  // gallery is gone. The point lies far outside the canvas, away from the held button. Nothing is
  // released when Hold never got as far as pressing.
  if (bHolding_) engine::EventSystem::Current().PointerUp(kHoldPointer, {-1000.0f, -1000.0f});
}

void UIGallery::Build() {
  if (bBuilt_) return;
  RectTransform* canvas = Canvas();
  if (!canvas) return;
  // Set only once a canvas is known, so a call made too early leaves the gallery unbuilt and a
  // later call can still succeed. From here on a second call returns at the top and cannot
  // duplicate the widgets.
  bBuilt_ = true;
  LoadLocale();  // before any widget looks a text up
  // Without a game root the scene's UI manager opens its popups from the
  // scene's asset storage.
  if (!Game::Exist())
    if (UIManager* ui = GetComponent<UIManager>()) ui->SetTemplateResolver(&widgets::GeneralTemplateName);
  if (!GetComponent<DragThresholdUtil>()) GetGameObject().AddComponent<DragThresholdUtil>();

  Box("Background", canvas, {0, 0}, {0, 0}, kBackground)->Rt()->Stretch();
  Label("Title", canvas, {24, 676}, {700, 40}, "Widget gallery", 30, Color::White());

  // The three columns share one baseline and height and stand 12 units apart: 16 to 416, 428 to
  // 848, and 860 to 1264. Children use coordinates local to their column, so a column can be moved
  // by changing this one position.
  RectTransform* toolkit = Node("Toolkit", canvas, {16, 12}, {400, 660});
  Box("Panel", toolkit, {0, 0}, {400, 660}, kPanel)->bRaycastTarget = false;
  BuildToolkit(*toolkit);

  RectTransform* shared = Node("Shared", canvas, {428, 12}, {420, 660});
  Box("Panel", shared, {0, 0}, {420, 660}, kPanel)->bRaycastTarget = false;
  BuildShared(*shared);

  RectTransform* nested = Node("Nested", canvas, {860, 12}, {404, 660});
  Box("Panel", nested, {0, 0}, {404, 660}, kPanel)->bRaycastTarget = false;
  BuildNested(*nested);

  // The safe-area frame: on a desktop it covers the whole screen.
  RectTransform* safe = Node("SafeArea", canvas, {0, 0}, {0, 0});
  // UISafeArea looks for a rectangle transform on its own object when it is created and destroys
  // the object if there is none; Node has already added one.
  safe->GetGameObject().AddComponent<UISafeArea>();
  const Color edge{0.3f, 0.9f, 0.6f, 0.6f};
  // Four lines frame the safe area: 0 is the bottom, 1 the top, 2 the left and 3 the right. Each
  // is anchored along a whole side, so it follows the frame when the safe area changes.
  for (int i = 0; i < 4; ++i) {
    engine::Image* line = Box("Edge" + std::to_string(i), safe, {0, 0}, {0, 0}, edge);
    line->bRaycastTarget = false;
    RectTransform* rt = line->Rt();
    const bool bVertical = i >= 2;
    const float at = (i % 2) ? 1.0f : 0.0f;
    rt->SetAnchors(bVertical ? Vec2{at, 0} : Vec2{0, at}, bVertical ? Vec2{at, 1} : Vec2{1, at});
    rt->SetPivot({at, at});
    rt->SetSizeDelta(bVertical ? Vec2{3, 0} : Vec2{0, 3});
    rt->SetAnchoredPosition({0, 0});
  }

  // The header counter the won coins fly to.
  RectTransform* header = Node("Header", canvas, {1090, 672}, {170, 44});
  Box("Back", header, {0, 0}, {170, 44}, {0, 0, 0, 0.35f})->bRaycastTarget = false;
  if (auto* soft = Place<ResView>("ResView", "Soft", header, {10, -2})) {
    const Resource coins(ResType::SOFT, 1250, -1);
    soft->Init(&coins);
  }
  if (auto* fx = Place<ResVFX>("ResVFX", "CoinsFlight", canvas, {0, 0})) {
    // Place pinned the copy to the lower-left corner with its template size; stretching it makes
    // the effect's area the whole canvas, so the start point below is in canvas units.
    fx->GetComponent<RectTransform>()->Stretch();
    fx->ResImage->Rt()->SetAnchors({0, 0}, {0, 0});
    fx->ResImage->Rt()->SetAnchoredPosition({500, 600});  // the won coins at the top of the middle column
    fx->FirstDuration = 1.2f;
    fx->SecondDuration = 1.5f;
    // The path relies on the name "Soft" given to the counter above. If the counter was not
    // created, or has no child called Icon, the coins fly to the header itself.
    engine::Transform* icon = header->GetTransform().Find("Soft/Icon");
    RectTransform* target = icon ? icon->GetGameObject().GetComponent<RectTransform>() : header;
    fx->Init(Resource(ResType::SOFT, 24, -1), target, {});
  }
}

void UIGallery::BuildToolkit(RectTransform& root) {
  Section(&root, "Buttons", {12, 622}, 380);
  RectTransform* buttons = Node("Buttons", &root, {12, 566}, {380, 52});
  MakeButton("Normal", buttons, {0, 0}, "Normal");
  // Hold finds this button by the path Toolkit/Buttons/Pressed. Renaming it or either of its
  // parents makes Hold return without pressing anything, and no message is logged.
  MakeButton("Pressed", buttons, {126, 0}, "Pressed")->GetGameObject().AddComponent<ButtonAnimation>();
  MakeButton("Disabled", buttons, {252, 0}, "Disabled")->bInteractable = false;

  Section(&root, "Toggles, slider, fills", {12, 530}, 380);
  RectTransform* toggles = Node("Toggles", &root, {12, 484}, {380, 44});
  for (int i = 0; i < 2; ++i) {
    const bool on = i == 0;
    engine::Image* back = Box(on ? "On" : "Off", toggles, {i * 130.0f, 0}, {40, 40}, {0.9f, 0.9f, 0.95f, 1});
    engine::Image* check = Box("Checkmark", back->Rt(), {8, 8}, {24, 24}, {0.2f, 0.75f, 0.35f, 1});
    // The checkmark covers the middle of the box, so it lets the pointer through to the box, which
    // carries the Toggle.
    check->bRaycastTarget = false;
    auto* t = back->GetGameObject().AddComponent<engine::Toggle>();
    // The checkmark is assigned before the state is set, so that it is already known when SetIsOn
    // runs.
    t->Checkmark = check;
    t->SetIsOn(on);
    Label("Caption", toggles, {i * 130.0f + 48, 0}, {80, 40}, on ? "On" : "Off", 20, kMuted);
  }
  engine::Image* slider = Box("Slider", &root, {12, 450}, {300, 20}, {0.1f, 0.1f, 0.15f, 1});
  RectTransform* fillArea = Node("FillArea", slider->Rt(), {0, 0}, {0, 0});
  fillArea->Stretch();
  engine::Image* fill = Box("Fill", fillArea, {0, 0}, {0, 0}, kAccent);
  fill->bRaycastTarget = false;
  fill->Rt()->Stretch();
  engine::Image* handle = Box("Handle", slider->Rt(), {0, 0}, {24, 32}, Color::White());
  // A centred pivot makes the handle's position mean its middle, so it sits evenly around the
  // value's point; at 32 units it is taller than the 20-unit track.
  handle->Rt()->SetPivot({0.5f, 0.5f});
  auto* s = slider->GetGameObject().AddComponent<engine::Slider>();
  s->Fill = fill->Rt();
  s->Handle = handle->Rt();
  // Fill and handle are attached first, so both are in place when the value is set. The label
  // below is fixed text and has to be changed together with this number.
  s->SetValue(0.7f);
  Label("Value", &root, {322, 446}, {70, 28}, "70%", 20, kMuted);

  engine::Image* bar = Box("FillBar", &root, {12, 404}, {240, 22}, {0.3f, 0.85f, 0.45f, 1});
  bar->Type = engine::Image::EType::Filled;
  bar->FillAmount = 0.35f;
  Box("FillBarBack", &root, {12, 404}, {240, 22}, {1, 1, 1, 0.12f})->bRaycastTarget = false;
  engine::Image* pie = Box("FillRadial", &root, {300, 384}, {60, 60}, {0.95f, 0.45f, 0.3f, 1});
  pie->Type = engine::Image::EType::Filled;
  pie->FillMethod = engine::Image::EFillMethod::Radial360;
  pie->FillOrigin = 2;
  // A radial fill of 0.6 covers 216 of the 360 degrees.
  pie->FillAmount = 0.6f;

  Section(&root, "Input and scripts", {12, 350}, 380);
  engine::Image* input = Box("Input", &root, {12, 300}, {376, 44}, {0.95f, 0.95f, 1, 1});
  engine::Text* typed = Label("Text", input->Rt(), {10, 0}, {356, 44}, "", 22, {0.1f, 0.1f, 0.2f, 1});
  auto* field = input->GetGameObject().AddComponent<engine::InputField>();
  // The text component is attached before SetText, so the field already has somewhere to show the
  // name. The sample text is Cyrillic on purpose of coverage: it exercises non-Latin glyphs inside
  // an input.
  field->TextComponent = typed;
  field->SetText("Имя игрока: Снежный Барс");
  engine::Text* scripts = Label("Scripts", &root, {12, 160}, {376, 134},
                                "Latin, Кириллица: съешь же ещё этих булок. 日本語のテキスト、中文的文字、"
                                "한국어 텍스트도 줄바꿈됩니다.",
                                22, Color::White(), engine::TextAnchor::UpperLeft);
  // The sample is much longer than one line of 376 units, so wrapping is needed to show line
  // breaks in text with and without spaces between words.
  scripts->SetWrap(true);

  Section(&root, "Scrolled list", {12, 130}, 380);
  engine::Image* list = Box("List", &root, {12, 8}, {376, 118}, {0.1f, 0.12f, 0.2f, 1});
  list->GetGameObject().AddComponent<engine::Mask>();
  // Twelve rows of 40 units make 480. The view is 118 high, which leaves 362 units of travel, and
  // the offset of -362 lines the content's top up with the top of the view. A change in the row
  // count must change both numbers.
  RectTransform* content = Node("Content", list->Rt(), {0, -362}, {376, 480});
  for (int i = 0; i < 12; ++i) {
    // Rows are counted from the top while y grows upwards. Row 1 starts at 480 - 40 + 4 = 444 and
    // ends at 478; Row 12 starts at 4. Each is 34 high in a step of 40, leaving 6 units between
    // neighbours.
    engine::Image* row =
        Box("Row" + std::to_string(i + 1), content, {6, 480.0f - (i + 1) * 40.0f + 4}, {364, 34},
            i % 2 ? Color{0.22f, 0.26f, 0.4f, 1} : Color{0.27f, 0.31f, 0.47f, 1});
    Label("Label", row->Rt(), {10, 0}, {300, 34}, "Row " + std::to_string(i + 1), 20, kMuted);
  }
  auto* sr = list->GetGameObject().AddComponent<engine::ScrollRect>();
  sr->Content = content;
  sr->bHorizontal = false;
  sr->MovementType = engine::ScrollRect::EMovementType::Clamped;
  // Set after the content and the allowed axis, because the normalized value only has meaning
  // against them: 0.4 stands for 144.8 of the 362 units of travel.
  sr->SetNormalizedPosition({0, 0.4f});
}

void UIGallery::BuildShared(RectTransform& root) {
  Section(&root, "Amounts and reward tiles", {12, 622}, 400);
  const Resource soft(ResType::SOFT, 1250, -1), hard(ResType::HARD, 35, -1);
  if (auto* v = Place<ResView>("ResView", "ResSoft", &root, {12, 566})) v->Init(&soft, "+");
  if (auto* v = Place<ResView>("ResView", "ResHardBig", &root, {150, 566})) v->Init(&hard, {}, false, true);
  if (auto* v = Place<ResView>("ResView", "ResText", &root, {288, 566})) v->ShowOnlyText("МАКС", 26);
  struct Tile {
    const char* Name;
    Resource Res;
  } tiles[] = {{"TileSoft", {ResType::SOFT, 100, -1}}, {"TileHard", {ResType::HARD, 25, -1}},
               {"TileRevive", {ResType::REVIVE, 2, -1}}};
  float x = 12;
  // The tiles land at x = 12, 144 and 276. The step is taken even when a tile could not be
  // created, so the others keep their places.
  for (const Tile& t : tiles) {
    if (auto* e = Place<UIResEntry>("UIResEntry", t.Name, &root, {x, 436})) e->Init(t.Res);
    x += 132;
  }

  Section(&root, "Tabs and switches", {12, 400}, 400);
  const char* tabNames[] = {"Heroes", "Guns", "Hats"};
  for (int i = 0; i < 3; ++i) {
    auto* tab = Place<TabButton>("TabButton", std::string("Tab") + tabNames[i], &root, {12 + i * 136.0f, 340});
    if (!tab) continue;
    // The three tabs differ on purpose: the first is active and carries a progress text, the
    // second is plain, and the third has the new sticker.
    tab->Label->SetText(tabNames[i]);
    tab->Label2->SetText(i == 0 ? "12 / 30" : "");
    tab->SetActive3(i == 0);
    tab->SetNewSticker(i == 2);
  }
  const char* langs[] = {"English", "Русский", "日本語"};
  for (int i = 0; i < 3; ++i) {
    auto* sw = Place<SwitchButtonState>("SwitchButtonState", std::string("Lang") + std::to_string(i), &root,
                                        {12 + i * 136.0f, 276});
    if (!sw) continue;
    sw->Label->SetText(langs[i]);
    // Every switch is first turned on, then all but the middle one are turned off again. The outer
    // two therefore show the state reached by a change from on to off, and only the middle one
    // ends up on.
    sw->SetActiveState(true);
    if (i != 1) sw->SetActiveState(false);
  }

  Section(&root, "Attention, boosts, rank", {12, 240}, 400);
  if (auto* b = Place<NeedClickButton>("NeedClickButton", "Collect", &root, {12, 172})) b->TurnOn();
  if (auto* b = Place<NeedClickButton2>("NeedClickButton2", "Claim", &root, {218, 172})) b->TurnOn();
  BoostInfo fire;
  fire.UID = "GFire_Single";
  fire.ImplUID = "GFire";
  fire.Type = BoostType::A;
  if (auto* b = Place<BoostLobbyView>("BoostLobbyView", "BoostSelected", &root, {12, 76})) b->Init(fire);
  // Both views get the same boost, so they differ only in selection. The deselection follows Init,
  // so it is the last state applied; the first view stays as Init leaves it.
  if (auto* b = Place<BoostLobbyView>("BoostLobbyView", "BoostNotSelected", &root, {108, 76})) {
    b->Init(fire);
    b->SetSelected(false);
  }
  if (auto* r = Place<RankView>("RankView", "Rank", &root, {210, 70})) {
    r->Init(0);
    // The position is set again after Init, so the rank ends up at this point whatever Init does
    // to its rectangle.
    r->Rt()->SetAnchoredPosition({210, 70});
  }

  // The main interface colour, and a click catcher that counts its clicks.
  Box("MainColour", &root, {316, 120}, {92, 40}, UseMainUIColor::GetColor())->bRaycastTarget = false;
  Label("MainColourLabel", &root, {316, 120}, {92, 40}, "main", 18, kMuted, engine::TextAnchor::MiddleCenter);
  // Unlike the colour box above, this one keeps its raycast setting, because the click handler
  // added to it below has to be hit. Its label lets clicks through.
  engine::Image* catcher = Box("Overlay", &root, {316, 72}, {92, 40}, {1, 1, 1, 0.12f});
  engine::Text* count = Label("Count", catcher->Rt(), {0, 0}, {92, 40}, "tap: 0", 18, kMuted,
                              engine::TextAnchor::MiddleCenter);
  // The callback holds a handle, not the raw pointer, so a click after the text is destroyed finds
  // nothing and changes nothing. The counter is shared because the callback outlives this function
  // and copies of it must count together. It is raised before printing, so the first click shows
  // "tap: 1".
  engine::Handle<engine::Text> countHandle(count);
  auto taps = std::make_shared<int>(0);
  catcher->GetGameObject().AddComponent<UIOverlayClick>()->Init([countHandle, taps] {
    if (engine::Text* t = countHandle.Get()) t->SetText("tap: " + std::to_string(++*taps));
  });

  Section(&root, "Rarity colours", {12, 40}, 400);
  auto* colours = GetGameObject().GetComponent<RarityColorsArray>();
  if (!colours) colours = GetGameObject().AddComponent<RarityColorsArray>();
  // Colours already set on the component win; these pairs of main and bright colour only fill an
  // empty list.
  if (colours->RarityColors.empty())
    colours->RarityColors = {{{0.55f, 0.58f, 0.62f, 1}, {0.8f, 0.82f, 0.85f, 1}},
                             {{0.27f, 0.7f, 0.35f, 1}, {0.5f, 0.9f, 0.55f, 1}},
                             {{0.25f, 0.5f, 0.95f, 1}, {0.5f, 0.7f, 1.0f, 1}},
                             {{0.62f, 0.32f, 0.9f, 1}, {0.8f, 0.55f, 1.0f, 1}},
                             {{0.98f, 0.65f, 0.15f, 1}, {1.0f, 0.85f, 0.4f, 1}},
                             {{0.92f, 0.25f, 0.3f, 1}, {1.0f, 0.55f, 0.55f, 1}}};
  for (int rarity = 1; rarity <= 7; ++rarity) {
    // Swatches are 50 wide in steps of 56, from x = 12 for rarity 1 to x = 348 for rarity 7. The
    // strip added inside each covers its lowest 6 units with the bright colour.
    engine::Image* sw = Box("Rarity" + std::to_string(rarity), &root, {12 + (rarity - 1) * 56.0f, 8}, {50, 28},
                            Color::White());
    colours->SetColorsForRarity(*sw, static_cast<Rarity>(rarity));
    Box("Bright", sw->Rt(), {0, 0}, {50, 6}, colours->GetColors(rarity).BrightColor)->bRaycastTarget = false;
  }
}

void UIGallery::BuildNested(RectTransform& root) {
  Section(&root, "Nested scroll", {12, 622}, 390);
  engine::Image* page = Box("Page", &root, {12, 370}, {380, 248}, {0.1f, 0.12f, 0.2f, 1});
  page->GetGameObject().AddComponent<engine::Mask>();
  // The content is 420 high in a view of 248, so an offset of -172 puts its top at the top of the
  // view.
  RectTransform* content = Node("Content", page->Rt(), {0, -172}, {380, 420});
  for (int i = 0; i < 2; ++i) {
    // Strip 1 covers 290 to 408 and Strip 2 covers 160 to 278, which leaves the space below 160
    // for the footer.
    engine::Image* strip =
        Box("Strip" + std::to_string(i + 1), content, {8, 420.0f - (i + 1) * 130.0f}, {364, 118}, {0.2f, 0.24f, 0.38f, 1});
    strip->GetGameObject().AddComponent<engine::Mask>();
    // Eight cards in steps of 110 plus a margin of 8 make 888 units inside a strip of 364. The
    // first strip starts 150 units along: Card1 is out of view and Card2, at 118, is cut by the
    // left edge from -32 to 68. The second strip starts at its beginning.
    RectTransform* cards = Node("Cards", strip->Rt(), {i == 0 ? -150.0f : 0.0f, 0}, {8 * 110.0f + 8, 118});
    for (int c = 0; c < 8; ++c) {
      engine::Image* card = Box("Card" + std::to_string(c + 1), cards, {8 + c * 110.0f, 10}, {100, 98},
                                Color{0.35f + 0.07f * c, 0.45f, 0.8f - 0.06f * c, 1});
      Caption(card->Rt(), std::to_string(c + 1), 30);
    }
    auto* ex = strip->GetGameObject().AddComponent<ScrollRectEx>();
    ex->Content = cards;
    // Strips move only sideways and the page around them only up and down, so each direction of a
    // drag has one list that can follow it.
    ex->bVertical = false;
    ex->MovementType = engine::ScrollRect::EMovementType::Clamped;
  }
  Label("Footer", content, {12, 20}, {340, 100}, "Лента прокручена вниз: the page is scrolled.", 20, kMuted,
        engine::TextAnchor::UpperLeft)
      ->SetWrap(true);
  auto* pageScroll = page->GetGameObject().AddComponent<engine::ScrollRect>();
  pageScroll->Content = content;
  pageScroll->bHorizontal = false;
  pageScroll->MovementType = engine::ScrollRect::EMovementType::Clamped;

  Section(&root, "Sliding (shown, hidden) and lazy rows", {12, 336}, 390);
  // The track clips what has slid out of it.
  engine::Image* track = Box("Sliding", &root, {12, 276}, {380, 56}, {0, 0, 0, 0.25f});
  track->bRaycastTarget = false;
  track->GetGameObject().AddComponent<engine::Mask>();
  RectTransform* slideArea = track->Rt();
  for (int i = 0; i < 2; ++i) {
    engine::Image* el = Box(i == 0 ? "Shown" : "Hidden", slideArea, {10 + i * 190.0f, 6}, {170, 44},
                            {0.3f, 0.75f, 0.9f, 1});
    Caption(el->Rt(), i == 0 ? "Shown" : "Hiding", 20);
    auto* sh = el->GetGameObject().AddComponent<ShowHideUIElement>();
    sh->MoveBy = {120, 0};
    // The shown position is taken from the rectangle while the element still stands where Box put
    // it. It must be stored before SetShow(false), which starts the second element's hiding.
    sh->ShownPos = el->Rt()->AnchoredPosition();
    if (i == 1) sh->SetShow(false);
  }
  RectTransform* lazy = Node("Lazy", &root, {12, 226}, {380, 44});
  for (int i = 0; i < 2; ++i) {
    RectTransform* real = Box("Row" + std::to_string(i + 1), lazy, {i * 190.0f, 0}, {180, 44}, {0.3f, 0.8f, 0.4f, 1})->Rt();
    Caption(real, "Loaded", 20, {0.05f, 0.2f, 0.1f, 1});
    real->GetGameObject().SetActive(false);
    // The second stand-in waits far off screen: it never loads.
    RectTransform* standIn = Box("StandIn" + std::to_string(i + 1), lazy, {i == 0 ? 0.0f : 4000.0f, 0}, {180, 44},
                                 {0.4f, 0.4f, 0.45f, 1})->Rt();
    standIn->GetGameObject().AddComponent<VisibilityUICheck>()->ObjToActivate = real;
  }

  // A popup that keeps opening and closing in its own corner, so every
  // screenshot of a few seconds' run catches it somewhere in its show.
  Section(&root, "Popup (opens again every 2 s)", {12, 192}, 390);
  RectTransform* popupArea = Node("PopupArea", &root, {12, 8}, {826, 391});
  // The area keeps the popup's own large coordinates and is scaled as a whole: 826 by 391 becomes
  // about 380 by 180. It shrinks towards its lower-left pivot, so it fits the column's width and
  // ends near 188, just below the section title at 192.
  popupArea->SetLocalScale({0.46f, 0.46f});
  BoostInfo fire;
  fire.UID = "GFire_Single";
  fire.ImplUID = "GFire";
  fire.Type = BoostType::A;
  if (engine::GameObject* go = widgets::InstantiateGeneralUi(BoostInfoPanel::kTemplate, popupArea))
    if (auto* panel = go->GetComponent<BoostInfoPanel>()) {
      panel->Init(fire);
      // The timers reach the panel through this handle, so they do nothing to it once it has been
      // destroyed.
      Popup_ = panel;
      panel->Show();
      Invoke([this] { ClosePopup(); }, kPopupOpenSeconds);
      // The first show closes at 1.2 s and the first replay comes at 1.85 s, then one every 2 s:
      // 3.85, 5.85 and so on. Each replay schedules its own close, so this repeating timer is the
      // only one needed.
      InvokeRepeating([this] { ReplayPopup(); }, kPopupPeriod - 0.15f, kPopupPeriod);
    }
}

void UIGallery::ReplayPopup() {
  if (BoostInfoPanel* p = Popup_.Get()) p->Show();
  // The open time has to stay below the period. At 1.2 s of 2 s the popup is told to close 0.8 s
  // before the next show; a longer time would let an old close cut off a newer show.
  Invoke([this] { ClosePopup(); }, kPopupOpenSeconds);
}

void UIGallery::ClosePopup() {
  if (BoostInfoPanel* p = Popup_.Get()) p->Close();
}

void UIGallery::Hold() {
  RectTransform* canvas = Canvas();
  if (!canvas || bHolding_) return;
  engine::Transform* pressed = canvas->GetTransform().Find("Toolkit/Buttons/Pressed");
  if (!pressed) return;
  // The button was placed moments ago in the same start, so the canvas is brought up to date
  // before the screen centre is read from it.
  if (engine::Canvas* c = canvas->GetCanvas()) c->Refresh();
  auto* rt = pressed->GetGameObject().GetComponent<RectTransform>();
  engine::EventSystem::Current().PointerDown(kHoldPointer, rt->ScreenCenter());
  // Marked only after the press was really sent, since OnDestroy uses the flag to decide whether
  // there is a pointer to release.
  bHolding_ = true;
}

}  // namespace game
