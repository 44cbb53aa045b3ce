// Widgets: text lines and fonts, image meshes, buttons, input fields,
// sliders and templates with named parts.
#include <nlohmann/json.hpp>

#include <algorithm>

#include "UiTestDriver.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/render/FontSet.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTemplate.h"

namespace engine::uitest {
namespace {

using Widgets = UiTest;

// Keeps only the text of each line and drops the measured widths. The font size is fixed at 20, so
// a width passed in must be measured at 20 too. A width of 0 means no wrapping: only newlines
// break the text.
std::vector<std::string> Break(std::string_view text, float width) {
  std::vector<Text::Line> lines;
  BreakLines(text, 20, width, lines);
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(l.Text);
  return out;
}

TEST_F(Widgets, TextBreaksAtSpacesWideCharactersAndNewlines) {
  // Widths come from the same measure, so the cases hold with any font.
  auto w = [](std::string_view s) { return Text::Measure(s, 20) + 0.5f; };
  // Each width is the measure of the text that should just fit, plus half a unit so that rounding
  // can't push it over.
  struct Case {
    const char* Name;
    std::string_view Text;
    float Width;
    std::vector<std::string> Want;
  };
  // A break at a space swallows the space: "hello world foo" at the width of "hello world" gives
  // "foo", not " foo". Two newlines in a row keep an empty line between them. Eight CJK characters
  // at a width of three split into 3, 3 and 2, and a word with no break point is cut the same way.
  const Case cases[] = {
      {"words", "hello world foo", w("hello world"), {"hello world", "foo"}},
      {"line breaks only", "a\nb c\n\nd", 0.0f, {"a", "b c", "", "d"}},
      {"Cyrillic", "Привет мир", w("Привет"), {"Привет", "мир"}},
      {"CJK needs no spaces", "日本語のテキスト", w("日本語"), {"日本語", "のテキ", "スト"}},
      {"Hangul", "한국어텍스트", w("한국어"), {"한국어", "텍스트"}},
      {"a word wider than the line", "abcdefghij", w("abcd"), {"abcd", "efgh", "ij"}},
      {"Latin before CJK", "Win 勝利", w("Win 勝"), {"Win 勝", "利"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Break(c.Text, c.Width), c.Want) << c.Name;
}

// Breaks the text itself at size 30 to learn whether it fits, then holds FittedFontSize to that
// answer. No expected size is written down, since it depends on the installed font.
TEST_F(Widgets, BestFitShrinksOnlyWhatOverflowsAndNeverBelowTheMinimum) {
  // A button label of 30 units in a 300 x 60 rectangle; widths come from the
  // same measure as drawing, so the cases hold with any font.
  const std::string longWord = "Пользовательское соглашение";
  const std::string sentence = "Accept the terms and the privacy policy of the game";
  struct Case {
    const char* Name;
    std::string Text;
    bool bWrap;
    bool bBestFit;
    float Width, Height;
  };
  // The 200 W's must overflow even at size 12: at 0.6 em each they would take 1440 units of a 300
  // wide rectangle. In the last case both lines share 40 units, so the height forces the
  // shrinking, not the width.
  const Case cases[] = {
      {"fits: keeps its size", "OK", false, true, 300, 60},
      {"fitting off: never shrinks", longWord, false, false, 300, 60},
      {"one long line shrinks to the width", longWord, false, true, 300, 60},
      {"wrapped text shrinks until its lines fit the height", sentence, true, true, 300, 80},
      {"a text that fits at no size stops at the minimum", std::string(200, 'W'), false, true, 300, 60},
      {"an explicit line break counts both lines", "Terms\nof use", false, true, 300, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The label needs no canvas or frame, because the rectangle's size is passed straight to
    // FittedFontSize.
    Text* t = Node("Label", nullptr, {}, {c.Width, c.Height})->GetGameObject().AddComponent<Text>();
    const std::string& text = c.Text;
    t->SetText(text);
    t->SetFontSize(30);
    t->SetWrap(c.bWrap);
    t->SetBestFit(c.bBestFit);
    t->SetMinFontSize(12);
    const float size = t->FittedFontSize(c.Width, c.Height);
    std::vector<Text::Line> lines;
    // Unwrapped text is broken with width 0, so it still splits at its newlines and the height
    // check counts those lines.
    BreakLines(text, 30, c.bWrap ? c.Width : 0.0f, lines);
    // Text fits when its lines stacked at this size stay within the height and its widest line
    // stays within the width. No slack is given here, unlike the checks on the shrunk size below.
    bool bFitsAt30 = static_cast<float>(lines.size()) * t->LineHeightAt(30) <= c.Height;
    for (const auto& l : lines) bFitsAt30 = bFitsAt30 && l.Width <= c.Width;
    // Two kinds of case must stay at 30: those with fitting off, however far they overflow, and
    // those that fit already.
    if (!c.bBestFit || bFitsAt30) {
      EXPECT_EQ(size, 30.0f);
      continue;
    }
    EXPECT_LT(size, 30.0f);
    EXPECT_GE(size, 12.0f);
    // Wrapped text must be broken again at the new size, as smaller glyphs put more words on a
    // line and can lower the line count.
    BreakLines(text, size, c.bWrap ? c.Width : 0.0f, lines);
    const bool bFits = static_cast<float>(lines.size()) * t->LineHeightAt(size) <= c.Height + 0.5f &&
                       std::all_of(lines.begin(), lines.end(), [&](const auto& l) { return l.Width <= c.Width + 0.5f; });
    // Above the minimum the size must fit and be the largest that does. At exactly 12 the text is
    // expected to overflow still, so a new case should not be one that happens to fit at 12.
    if (size > 12.0f) {
      EXPECT_TRUE(bFits) << "shrunk to " << size;
      // The largest size that fits: one unit more would overflow again.
      BreakLines(text, size + 1, c.bWrap ? c.Width : 0.0f, lines);
      const bool bBiggerFits =
          static_cast<float>(lines.size()) * t->LineHeightAt(size + 1) <= c.Height + 0.5f &&
          std::all_of(lines.begin(), lines.end(), [&](const auto& l) { return l.Width <= c.Width + 0.5f; });
      EXPECT_FALSE(bBiggerFits) << "shrunk further than needed: " << size;
    } else {
      EXPECT_FALSE(bFits) << "at the minimum only when nothing larger fits";
    }
    // A new text fits again from its own size, not from the last fit.
    t->SetText("OK");
    // This needs one line at size 30 to fit the lowest rectangle that gets here, which is 40 high.
    EXPECT_EQ(t->FittedFontSize(c.Width, c.Height), 30.0f);
  }
}

// Covers two situations: the shared fonts of the machine, checked only where they exist, and a set
// whose one file can't be loaded, where the numbers are exact.
TEST_F(Widgets, FontsFallBackPerGlyphAndToFixedAdvances) {
  FontSet& fonts = FontSet::Shared();
  // The fallback checks need a second font file, so a machine with one font or none skips them
  // instead of failing.
  if (fonts.HasFonts(20) && fonts.Files().size() > 1) {
    // CJK comes from the fallback font: one em per ideograph, not the primary font's missing-glyph box.
    EXPECT_NEAR(fonts.Measure("日本", 20), 40.0f, 1.0f);
    // Hangul syllables may be a little narrower than an em, hence the wider tolerance than for
    // ideographs.
    EXPECT_NEAR(fonts.Measure("한", 20), 20.0f, 2.0f);
    EXPECT_GT(fonts.Measure("Пр", 20), 10.0f);
  }
  EXPECT_EQ(fonts.Measure("Same text", 18), fonts.Measure("Same text", 18));

  // The capture has to exist before the set first tries its file, or the error below would go
  // unseen.
  LogCapture log;
  FontSet none;
  none.SetFiles({"/nonexistent/font.ttf"});
  EXPECT_FALSE(none.HasFonts(10));
  // Without a font, a Latin letter advances 0.6 em and an ideograph a full em: 6 + 6 + 10 = 22
  // units at size 10.
  EXPECT_FLOAT_EQ(none.Measure("ab日", 10), 0.6f * 10 * 2 + 10);
  EXPECT_FLOAT_EQ(none.LineHeight(10), 12.0f);
  EXPECT_EQ(none.Render("ab", 10), nullptr);
  // Four calls have asked for the font by now, and the failure must not be logged for each of
  // them.
  EXPECT_EQ(log.Count(LogLevel::Error, "Font could not be loaded: /nonexistent/font.ttf"), 1) << "reported once";
}

TEST_F(Widgets, ImageMeshesCoverTheFilledPart) {
  // The origin's meaning depends on the method: 0 is left and 1 is right for Horizontal, 0 is
  // bottom for Vertical, and 0 is bottom and 2 is top for Radial360. Pies turn clockwise, so a
  // quarter from the top covers the upper right. It has 4 vertices: the centre, the top middle,
  // the corner and the right middle. A full pie has 7: the centre, four corners, and the starting
  // edge point twice. Sliced is a 4 x 4 grid.
  struct Case {
    const char* Name;
    Image::EType Type;
    Image::EFillMethod Method;
    float Amount;
    int Origin;
    size_t Vertices;
    RectF Bounds;  // drawable pixels, top left origin
  };
  // The image is 200 x 100 at the screen's lower-left corner (y 620..720).
  const Case cases[] = {
      {"left quarter", Image::EType::Filled, Image::EFillMethod::Horizontal, 0.25f, 0, 4, {0, 620, 50, 100}},
      {"right quarter", Image::EType::Filled, Image::EFillMethod::Horizontal, 0.25f, 1, 4, {150, 620, 50, 100}},
      {"bottom half", Image::EType::Filled, Image::EFillMethod::Vertical, 0.5f, 0, 4, {0, 670, 200, 50}},
      {"pie quarter from the top",
       Image::EType::Filled,
       Image::EFillMethod::Radial360,
       0.25f,
       2,
       4,
       {100, 620, 100, 50}},
      {"pie half from the bottom", Image::EType::Filled, Image::EFillMethod::Radial360, 0.5f, 0, 5, {0, 620, 100, 100}},
      {"full pie", Image::EType::Filled, Image::EFillMethod::Radial360, 1.0f, 0, 7, {0, 620, 200, 100}},
      {"sliced", Image::EType::Sliced, Image::EFillMethod::Horizontal, 1.0f, 0, 16, {0, 620, 200, 100}},
  };
  RectTransform* root = MakeCanvas("Canvas");
  Image* img = Box("Img", root, {0, 0}, {200, 100});
  // BorderSize is the border's thickness on screen, while Border is its share of the texture. The
  // two differ here so that mixing them up would show.
  img->BorderSize = {20, 20, 10, 10};
  img->Border = {0.25f, 0.25f, 0.25f, 0.25f};
  for (const Case& c : cases) {
    img->Type = c.Type;
    img->FillMethod = c.Method;
    img->FillAmount = c.Amount;
    img->FillOrigin = c.Origin;
    Frame();
    // The canvas object has no graphic of its own, so the image must account for the only command.
    ASSERT_EQ(Null.Drawn().size(), 1u) << c.Name;
    const DrawCommand& d = Null.Drawn()[0];
    ASSERT_EQ(d.Kind, DrawKind::Polygon) << c.Name;
    EXPECT_EQ(d.Vertices.size(), c.Vertices) << c.Name;
    EXPECT_EQ(d.Indices.size() % 3, 0u) << c.Name;
    // Start the box inside out, so that the first vertex sets all four sides.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const DrawVertex& v : d.Vertices)
      x0 = std::min(x0, v.X), x1 = std::max(x1, v.X), y0 = std::min(y0, v.Y), y1 = std::max(y1, v.Y);
    EXPECT_NEAR(x0, c.Bounds.x, 1e-3f) << c.Name;
    EXPECT_NEAR(y0, c.Bounds.y, 1e-3f) << c.Name;
    EXPECT_NEAR(x1 - x0, c.Bounds.w, 1e-3f) << c.Name;
    EXPECT_NEAR(y1 - y0, c.Bounds.h, 1e-3f) << c.Name;
  }
  // The sliced mesh keeps its borders at their size: the second column is 20 in.
  EXPECT_NEAR(Null.Drawn()[0].Vertices[5].X, 20.0f, 1e-3f);
  // Vertex 5 is the second column of the second row in the 4 x 4 grid. Drawn() still holds the
  // last case of the table, so the sliced case must stay last.
  EXPECT_NEAR(Null.Drawn()[0].Vertices[5].Y, 630.0f, 1e-3f);
  EXPECT_NEAR(Null.Drawn()[0].Vertices[5].U, 0.25f, 1e-6f);
  // An empty fill must give no draw command at all, not a polygon without area.
  img->FillAmount = 0.0f;
  img->Type = Image::EType::Filled;
  Frame();
  EXPECT_TRUE(Null.Drawn().empty());
}

TEST_F(Widgets, SpritesResolveThroughTheInstalledResolver) {
  RectTransform* root = MakeCanvas("Canvas");
  Image* img = Box("Icon", root, {0, 0}, {64, 64});
  // With no resolver installed the bundle has no effect and the sprite's plain name is drawn.
  img->Sprite = "coin";
  img->Bundle = "shop";
  Frame();
  ASSERT_EQ(Null.Drawn().size(), 1u);
  EXPECT_EQ(Null.Drawn()[0].Kind, DrawKind::Sprite);
  EXPECT_EQ(Null.Drawn()[0].Name, "coin");
  // The image is left untouched: the name is resolved anew for the next frame, so a resolver
  // installed late still takes effect.
  SetSpriteResolver([](const std::string& bundle, const std::string& name) { return bundle + "/" + name; });
  Frame();
  EXPECT_EQ(Null.Drawn()[0].Name, "shop/coin");
  // The resolver is not tied to this image or canvas, so take it out again before other tests draw
  // sprites.
  SetSpriteResolver({});
}

TEST_F(Widgets, ButtonTintsByStateAndHonoursGroups) {
  RectTransform* root = MakeCanvas("Canvas");
  Image* bg = Box("Ok", root, {100, 100}, {200, 80});
  Button* ok = bg->GetGameObject().AddComponent<Button>();
  ok->PressedColor = Color{0.5f, 0.5f, 0.5f, 1};
  ok->DisabledColor = Color{0.2f, 0.2f, 0.2f, 0.5f};
  int clicks = 0;
  // The handler refers to a local counter, so it is disconnected before the test returns.
  auto c = ok->OnClick.Add([&] { ++clicks; });
  auto tint = [&] { return Null.Drawn().back().Tint; };
  const Vec2 p = At("Canvas/Ok");
  Down(MousePointerId, p);
  // The button's colour multiplies the white image: 0.5 * 255 = 127.5, rounded to 128.
  EXPECT_EQ(tint(), (PixelColor{128, 128, 128, 255}));
  // The button spans x 100 to 300 and its centre is at 200, so 300 further right is well outside.
  Move(MousePointerId, p + Vec2{300, 0});  // off the button: no longer shown pressed
  EXPECT_EQ(tint(), (PixelColor{255, 255, 255, 255}));
  Up(MousePointerId, p + Vec2{300, 0});
  EXPECT_EQ(clicks, 0) << "released elsewhere";
  Click("Canvas/Ok");
  EXPECT_EQ(clicks, 1);

  // The group sits on the canvas, not on the button, so this checks that the button asks its
  // ancestors too.
  root->GetGameObject().AddComponent<CanvasGroup>()->bInteractable = false;
  Click("Canvas/Ok");
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(ok->IsInteractable());
  // The disabled tint: 0.2 * 255 = 51 for the colours and 0.5 rounded to 128 for the alpha.
  EXPECT_EQ(tint(), (PixelColor{51, 51, 51, 128}));
  c.Disconnect();
}

TEST_F(Widgets, ToggleFlipsOnClickAndShowsItsCheckmark) {
  RectTransform* root = MakeCanvas("Canvas");
  Image* box = Box("Sound", root, {100, 100}, {60, 60});
  // The toggle is never handed this image. It finds the child by the name "Checkmark", so the
  // child is made before the toggle is added.
  Image* check = Box("Checkmark", box->Rt(), {10, 10}, {40, 40});
  Toggle* t = box->GetGameObject().AddComponent<Toggle>();
  std::vector<bool> seen;
  auto c = t->OnValueChanged.Add([&](bool on) { seen.push_back(on); });
  EXPECT_FALSE(check->Enabled()) << "bound by name, off";
  Click("Canvas/Sound");
  EXPECT_TRUE(t->IsOn());
  EXPECT_TRUE(check->Enabled());
  // Proves that the checkmark is the topmost hit, so the next click really has to travel up to the
  // toggle.
  EXPECT_EQ(EventSystem::Current().Raycast(At("Canvas/Sound/Checkmark")), &check->GetGameObject());
  Click("Canvas/Sound/Checkmark");  // the checkmark is hit; the toggle above it handles the click
  EXPECT_FALSE(t->IsOn());
  t->SetIsOn(false);  // no change: no event
  // Two clicks give two events, and setting the value it already has adds none.
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  c.Disconnect();
}

TEST_F(Widgets, InputFieldTakesTypedCodePointsUpToItsLimit) {
  RectTransform* root = MakeCanvas("Canvas");
  Image* bg = Box("Name", root, {100, 100}, {300, 50});
  // The field finds its label and hint by the child names "Text" and "Placeholder", so both exist
  // before it is added.
  Text* label = Node("Text", bg->Rt(), {}, {300, 50})->GetGameObject().AddComponent<Text>();
  Text* hint = Node("Placeholder", bg->Rt(), {}, {300, 50})->GetGameObject().AddComponent<Text>();
  hint->SetText("Your name");
  InputField* field = bg->GetGameObject().AddComponent<InputField>();
  field->CharacterLimit = 4;
  std::vector<std::string> ended;
  auto c = field->OnEndEdit.Add([&](const std::string& s) { ended.push_back(s); });
  EXPECT_TRUE(hint->Enabled());

  Click("Canvas/Name");
  EXPECT_TRUE(field->IsFocused());
  EXPECT_TRUE(Input::TextInputWanted());
  // The area counts from the top left: the field's upper edge is at 100 + 50 = 150 from the
  // bottom, and 720 - 150 = 570.
  EXPECT_EQ(Input::GetTextInputArea(), (Input::TextInputArea{100, 570, 300, 50})) << "the candidates go by the field";
  EXPECT_FALSE(hint->Enabled());
  In.AddText("H\ti 日本");  // the tab is dropped; the limit counts code points, not bytes
  Frame();
  // H, i, the space and the first ideograph make four code points, so the second ideograph is
  // refused. In UTF-8 that is already six bytes.
  EXPECT_EQ(field->Value(), "Hi 日");
  EXPECT_EQ(InputField::CodePoints(field->Value()), 4u);
  // One backspace must remove the whole ideograph, which is three bytes, or the value would be
  // left as broken UTF-8. The key is released after one frame so that it isn't held during the
  // next steps.
  In.SetKey(Key::Backspace, true);
  Frame();
  In.SetKey(Key::Backspace, false);
  EXPECT_EQ(field->Value(), "Hi ");
  In.SetComposition("か");
  Frame();
  EXPECT_EQ(label->Value(), "Hi か") << "the composition shows";
  EXPECT_EQ(field->Value(), "Hi ");
  // An input method ends its composition before the final text arrives, so the preview is cleared
  // first.
  In.SetComposition("");
  In.AddText("x");
  // Text and Enter arrive in the same frame: the text must be applied before the edit ends, or
  // OnEndEdit would report "Hi ".
  In.SetKey(Key::Enter, true);
  Frame();
  EXPECT_EQ(ended, (std::vector<std::string>{"Hi x"}));
  EXPECT_FALSE(field->IsFocused());
  EXPECT_FALSE(Input::TextInputWanted());
  In.AddText("ignored");
  Frame();
  EXPECT_EQ(field->Value(), "Hi x");
  c.Disconnect();
}

TEST_F(Widgets, SliderShowsItsValue) {
  RectTransform* root = MakeCanvas("Canvas");
  RectTransform* bar = Node("Bar", root, {0, 0}, {400, 20});
  RectTransform* fill = Node("Fill", bar, {}, {});
  fill->Stretch();
  Slider* s = bar->GetGameObject().AddComponent<Slider>();
  s->Fill = fill;
  int changes = 0;
  auto c = s->OnValueChanged.Add([&](float) { ++changes; });
  s->SetValue(0.25f);
  Frame();
  // A quarter of the 400 wide bar.
  EXPECT_NEAR(fill->Size().x, 100.0f, 1e-3f);
  s->SetValue(7.0f);
  EXPECT_EQ(s->Value(), 1.0f) << "clamped";
  // The new range leaves the value at 1 and raises no event, as the count at the end shows.
  s->MaxValue = 10;
  s->bWholeNumbers = true;
  s->SetValue(3.6f);
  EXPECT_EQ(s->Value(), 4.0f);
  Frame();
  // 4 of 10 is 0.4 of the bar: 0.4 * 400 = 160.
  EXPECT_NEAR(fill->Size().x, 160.0f, 1e-3f);
  s->SetValue(4.0f);
  // The changes are 0 to 0.25, to 1 and to 4. Setting 4 again is not a change.
  EXPECT_EQ(changes, 3);
  c.Disconnect();
}

// The popup stretches over its parent less 200 by 100 units. The Content path starts at the
// ScrollRect's own object, and the button names no target graphic, so both ways of binding a part
// are covered.
constexpr const char* PopupTemplate = R"({ "Objects": [ {
  "Name": "Popup",
  "Components": [
    { "Type": "RectTransform", "Fields": { "AnchorMin": [0, 0], "AnchorMax": [1, 1], "SizeDelta": [-200, -100] } },
    { "Type": "Image", "Fields": { "Color": "#203040", "Type": "Sliced" } },
    { "Type": "VerticalLayoutGroup", "Fields": { "Padding": { "Left": 10, "Right": 10, "Top": 10, "Bottom": 10 },
                                                "ChildAlignment": "UpperCenter", "ChildForceExpandWidth": true } } ],
  "Children": [
    { "Name": "Title", "Components": [ { "Type": "RectTransform" },
        { "Type": "Text", "Fields": { "Text": "Settings", "Alignment": "MiddleCenter", "FontSize": 30 } } ] },
    { "Name": "List", "Components": [ { "Type": "RectTransform" },
        { "Type": "ScrollRect", "Fields": { "Content": "Viewport/Content", "MovementType": "Clamped" } } ],
      "Children": [ { "Name": "Viewport", "Components": [ { "Type": "RectTransform" }, { "Type": "Mask" } ],
                      "Children": [ { "Name": "Content", "Components": [ { "Type": "RectTransform" } ] } ] } ] },
    { "Name": "Ok", "Components": [ { "Type": "RectTransform" }, { "Type": "Image" },
        { "Type": "Button", "Fields": { "PressedColor": [0.5, 0.5, 0.5] } } ] }
  ] } ] })";

TEST_F(Widgets, TemplatesBindPartsByNameAndRefuseMissingOnes) {
  TemplateLibrary().RegisterFromMemory("test/Popup", PopupTemplate);
  // The broken template is the good one plus a slider without a "Fill" child, so that part is the
  // only reason to refuse it.
  nlohmann::json broken = nlohmann::json::parse(PopupTemplate);
  broken["Objects"][0]["Children"].push_back(nlohmann::json::parse(
      R"({ "Name": "Volume", "Components": [ { "Type": "RectTransform" }, { "Type": "Slider" } ] })"));
  TemplateLibrary().RegisterFromMemory("test/BrokenPopup", broken.dump());
  RectTransform* root = MakeCanvas("Canvas");

  GameObject* popup = InstantiateUi("test/Popup", root);
  ASSERT_NE(popup, nullptr);
  ScrollRect* list = popup->GetTransform().Find("List")->GetGameObject().GetComponent<ScrollRect>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Content.Get(), Find("Canvas/Popup/List/Viewport/Content"));
  EXPECT_EQ(list->MovementType, ScrollRect::EMovementType::Clamped);
  Button* ok = popup->GetTransform().Find("Ok")->GetGameObject().GetComponent<Button>();
  // With no target named, the button takes the graphic on its own object.
  EXPECT_EQ(ok->TargetGraphic.Get(), ok->GetComponent<Graphic>());
  // Layout runs in the frame, so sizes are read only after one.
  Frame();
  // 1280 - 200 = 1080 for the popup, and its padding of 10 on both sides leaves 1060 for the
  // title.
  EXPECT_NEAR(Find("Canvas/Popup")->Size().x, 1080.0f, 1e-3f);
  EXPECT_NEAR(Find("Canvas/Popup/Title")->Size().x, 1060.0f, 1e-3f) << "the template's layout ran";
  Click("Canvas/Popup/Ok");
  EXPECT_EQ(ok->Clicks(), 1);

  LogCapture log;
  EXPECT_EQ(InstantiateUi("test/BrokenPopup", root), nullptr);
  EXPECT_TRUE(
      log.Has(LogLevel::Error,
              "UI template 'test/BrokenPopup': Slider on 'Volume' lacks its required part 'Fill' (path 'Fill')"));
  // The one child left is the good popup, so a refused template leaves no half-built objects under
  // the parent.
  EXPECT_EQ(Find("Canvas")->GetTransform().ChildCount(), 1) << "the refused copy is gone";
  // The library outlives this test, so the templates registered from memory are removed.
  TemplateLibrary().ClearMemory();
}

}  // namespace
}  // namespace engine::uitest
