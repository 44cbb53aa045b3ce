// A gallery screen drawn offscreen with the SDL renderer and saved as PNG
// (ui-screenshots/ next to the test program, or $UI_SCREENSHOT_DIR),
// with pixel checks of what a person would look for: clipping, fills,
// scaling and text in several scripts.
#include <fstream>

#include "UiTestDriver.h"
#include "engine/render/FontSet.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine::uitest {
namespace {

constexpr Color Panel{0.16f, 0.2f, 0.3f, 1};
constexpr Color Accent{0.95f, 0.6f, 0.1f, 1};
constexpr PixelColor Background{24, 28, 36, 255};

class Gallery : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Dir = std::filesystem::temp_directory_path() / ("ui_gallery_" + std::to_string(::getpid()));
    std::filesystem::create_directories(Dir);
    // A rounded panel with a light rim: its corners show whether 9-slicing kept them.
    std::ofstream(Dir / "panel.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">
      <rect x="1" y="1" width="62" height="62" rx="14" fill="#ffffff"/>
      <rect x="5" y="5" width="54" height="54" rx="10" fill="#9aa4b8"/></svg>)";
    SpriteFolder = Dir.string();
  }
  void TearDown() override {
    UiTest::TearDown();
    std::filesystem::remove_all(Dir);
  }
  Text* Label(const std::string& name, RectTransform* parent, Vec2 pos, Vec2 size, const std::string& text,
              float fontSize, TextAnchor align = TextAnchor::UpperLeft) {
    Text* t = Node(name, parent, pos, size)->GetGameObject().AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(fontSize);
    t->Alignment = align;
    return t;
  }
  bool Near(PixelColor a, PixelColor b, int tol = 8) {
    return std::abs(a.R - b.R) <= tol && std::abs(a.G - b.G) <= tol && std::abs(a.B - b.B) <= tol;
  }
  std::filesystem::path Dir;
};

TEST_F(Gallery, EveryWidgetOnOneScreen) {
  RectTransform* root = MakeCanvas("Canvas");
  Text* title = Label("Title", root, {40, 640}, {800, 60}, "Widget gallery", 44);
  title->bOutline = true;
  title->OutlineWidth = 2;
  title->OutlineColor = Color{0.8f, 0.1f, 0.1f, 1};

  // A sliced panel with a wrapped multi-script text.
  Image* card = Box("Card", root, {40, 300}, {520, 320});
  card->Sprite = "panel";
  card->Type = Image::EType::Sliced;
  card->Border = {0.25f, 0.25f, 0.25f, 0.25f};
  card->BorderSize = {16, 16, 16, 16};
  Text* body = Label("Body", card->Rt(), {20, 20}, {480, 280},
                     "Latin and Кириллица, 日本語のテキストと中文的文字, 한국어 텍스트도 줄바꿈됩니다. "
                     "Wrapped at the card's width, glyph by glyph from the right font.",
                     26);
  body->SetWrap(true);
  body->Color = Color{0.05f, 0.05f, 0.1f, 1};

  // A vertical scroll view whose items run past it: the mask clips them.
  Image* view = Box("List", root, {600, 300}, {300, 320}, Panel);
  view->GetGameObject().AddComponent<Mask>();
  ScrollRect* sr = view->GetGameObject().AddComponent<ScrollRect>();
  RectTransform* content = Node("Content", view->Rt(), {}, {300, 10});
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  content->SetSizeDelta({0, 10});
  auto* vg = content->GetGameObject().AddComponent<VerticalLayoutGroup>();
  vg->Padding = {10, 10, 10, 10};
  vg->Spacing = 8;
  vg->bChildForceExpandWidth = true;
  content->GetGameObject().AddComponent<ContentSizeFitter>()->VerticalFit = ContentSizeFitter::EFitMode::PreferredSize;
  sr->Content = content;
  sr->bHorizontal = false;
  for (int i = 0; i < 8; ++i) {
    Image* item = Box("Item" + std::to_string(i), content, {}, {10, 10},
                      i % 2 ? Color{0.3f, 0.5f, 0.8f, 1} : Color{0.4f, 0.7f, 0.4f, 1});
    item->GetGameObject().AddComponent<LayoutElement>()->PreferredHeight = 60;
    Label("Label", item->Rt(), {10, 0}, {260, 60}, "Item " + std::to_string(i), 24, TextAnchor::MiddleLeft);
  }

  // Fills: a pie cooldown and a bar.
  Image* pie = Box("Cooldown", root, {960, 440}, {160, 160}, Accent);
  pie->Type = Image::EType::Filled;
  pie->FillMethod = Image::EFillMethod::Radial360;
  pie->FillOrigin = 2;
  pie->FillAmount = 0.7f;
  Image* barBack = Box("Health", root, {940, 380}, {300, 30}, Color{0.3f, 0.05f, 0.05f, 1});
  Image* bar = Box("Fill", barBack->Rt(), {}, {}, Color{0.2f, 0.85f, 0.3f, 1});
  bar->Rt()->Stretch();
  Slider* health = barBack->GetGameObject().AddComponent<Slider>();
  health->Fill = bar->Rt();
  health->SetValue(0.6f);

  // A button, a disabled one under a group, and an input field.
  Image* play = Box("Play", root, {40, 180}, {240, 90}, Accent);
  play->GetGameObject().AddComponent<Button>();
  Label("Label", play->Rt(), {}, {240, 90}, "PLAY", 40, TextAnchor::MiddleCenter)->bOutline = true;
  Image* shop = Box("Shop", root, {300, 180}, {240, 90}, Accent);
  shop->GetGameObject().AddComponent<Button>();
  shop->GetGameObject().AddComponent<CanvasGroup>()->bInteractable = false;
  Label("Label", shop->Rt(), {}, {240, 90}, "SHOP", 40, TextAnchor::MiddleCenter);
  Image* field = Box("Name", root, {600, 200}, {400, 60}, Color{0.95f, 0.95f, 0.95f, 1});
  Text* fieldText = Label("Text", field->Rt(), {12, 0}, {376, 60}, "", 28, TextAnchor::MiddleLeft);
  fieldText->Color = Color::Black();
  field->GetGameObject().AddComponent<InputField>()->SetText("Игрок 玩家");

  // Two toggles, on and off.
  for (int i = 0; i < 2; ++i) {
    Image* box =
        Box("Toggle" + std::to_string(i), root, {40.0f + i * 260, 60}, {50, 50}, Color{0.95f, 0.95f, 0.95f, 1});
    Box("Checkmark", box->Rt(), {10, 10}, {30, 30}, Color{0.2f, 0.7f, 0.3f, 1});
    box->GetGameObject().AddComponent<Toggle>()->SetIsOn(i == 0);
    Label("Label", box->Rt(), {64, 0}, {180, 50}, i == 0 ? "Sound on" : "Music off", 26, TextAnchor::MiddleLeft);
  }

  // The rotated badge shows turning about the pivot.
  Image* badge = Box("Badge", root, {1100, 200}, {120, 40}, Color{0.7f, 0.2f, 0.7f, 1});
  badge->Rt()->SetPivot({0.5f, 0.5f});
  badge->Rt()->SetLocalRotation(20);

  Frame();
  sr->SetNormalizedPosition({0, 0.5f});
  Frame();
  Click("Canvas/Play");  // pressed tint is gone again after the release
  const std::string shot = Screenshot("gallery");
  if (shot.empty()) GTEST_SKIP() << "no offscreen SDL renderer";
  std::cout << "screenshot: " << std::filesystem::absolute(shot) << "\n";

  // Items that scrolled past the view's bottom edge are clipped: just below it is the background.
  EXPECT_TRUE(Near(Pixel(750, 720 - 296), Background)) << "the mask clips the list";
  EXPECT_FALSE(Near(Pixel(750, 720 - 310), Background)) << "inside the list something is drawn";
  // The pie: 70% from the top, clockwise: the upper-left quarter (the last 25%) stays empty.
  const PixelColor accent = ToPixelColor(Accent.r, Accent.g, Accent.b);
  EXPECT_TRUE(Near(Pixel(1040 + 40, 720 - 520 - 40), accent)) << "upper right: filled";
  EXPECT_TRUE(Near(Pixel(1040 - 40, 720 - 520 + 40), accent)) << "lower left: filled";
  EXPECT_TRUE(Near(Pixel(1040 - 40, 720 - 520 - 40), Background)) << "upper left: not yet";
  // The bar's fill ends at 60%.
  EXPECT_TRUE(Near(Pixel(940 + 170, 720 - 395), PixelColor{51, 217, 77, 255}));
  EXPECT_TRUE(Near(Pixel(940 + 190, 720 - 395), PixelColor{77, 13, 13, 255}));
  // The sliced card keeps its rounded corner: the very corner pixel is background.
  EXPECT_TRUE(Near(Pixel(41, 720 - 619), Background));
  EXPECT_TRUE(Near(Pixel(300, 720 - 460), PixelColor{154, 164, 184, 255}, 12) ||
              Near(Pixel(300, 720 - 460), PixelColor{13, 13, 26, 255}, 60))
      << "the card's middle is the sprite's fill (or text on it)";
  EXPECT_TRUE(Near(Pixel(65, 720 - 85), PixelColor{51, 179, 77, 255})) << "the on toggle's checkmark";
  EXPECT_TRUE(Near(Pixel(325, 720 - 85), PixelColor{242, 242, 242, 255})) << "the off toggle is empty";
  // The disabled button is dimmer than the enabled one.
  EXPECT_LT(Pixel(310, 720 - 190).R, Pixel(50, 720 - 190).R);
}

TEST_F(Gallery, CanvasScalesWithTheWindow) {
  RectTransform* root = MakeCanvas("Canvas");
  Image* corner = Box("Corner", root, {}, {200, 100}, Accent);
  corner->Rt()->SetAnchors({1, 0}, {1, 0});
  corner->Rt()->SetPivot({1, 0});
  Label("Label", corner->Rt(), {}, {200, 100}, "1280×720", 24, TextAnchor::MiddleCenter);
  const PixelColor accent = ToPixelColor(Accent.r, Accent.g, Accent.b);
  struct Size {
    int W, H;
  };
  for (const Size s : {Size{1280, 720}, Size{1920, 1080}}) {
    Null.SetOutputSize(s.W, s.H);
    Frame();
    const std::string shot = Screenshot("scaled_" + std::to_string(s.W), s.W, s.H);
    if (shot.empty()) GTEST_SKIP() << "no offscreen SDL renderer";
    const float k = s.W / 1280.0f;
    // The box covers the last 200 x 100 reference pixels of the lower-right corner, scaled.
    EXPECT_TRUE(Near(Pixel(s.W - static_cast<int>(195 * k), s.H - 5), accent)) << s.W;
    EXPECT_TRUE(Near(Pixel(s.W - static_cast<int>(205 * k), s.H - 5), Background)) << s.W;
    EXPECT_TRUE(Near(Pixel(s.W - 5, s.H - static_cast<int>(105 * k)), Background)) << s.W;
  }
}

}  // namespace
}  // namespace engine::uitest
