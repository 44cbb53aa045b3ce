// The widget gallery scene as a player sees it: loaded by name, driven by
// path names with mouse and fingers, and saved as screenshots a person can
// open (ui-shots/ in the build tree, or $UI_SCREENSHOT_DIR).
#include <filesystem>
#include <unistd.h>

#include "WidgetTest.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Constants.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderHook.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/ui/widgets/BoostInfoPanel.h"
#include "game/ui/widgets/NeedClickButton.h"
#include "game/services/Locale.h"
#include "game/ui/widgets/ResView.h"
#include "game/ui/widgets/UIResEntry.h"
#include "game/ui/widgets/ShowHideUIElement.h"
#include "game/ui/widgets/TabButton.h"
#include "game/ui/widgets/UIGallery.h"
#include "game/ui/widgets/Widgets.h"

namespace game::test {
namespace {

using engine::Vec2;

// Loads the UIGallery scene and checks its widgets by path name, first in their resting state and
// then under drags, clicks and popups. GalleryTest registers the component types, loads the scene
// and gives it two frames to build, so its tests start from a known early frame. A second fixture
// instead points the data path at a temporary folder, stores a language there and opens the
// gallery afterwards, so that the labels show which language was picked up. Both leave the driving
// of frames and pointers to the UI test driver.
class GalleryTest : public engine::uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterWidgetComponents();
    engine::RegisterRenderComponents();
    engine::EventSystem::Current().DragThreshold = 10.0f;
    ASSERT_TRUE(engine::SceneManager::LoadScene("UIGallery"));
    Frame(2);
    auto* gallery = engine::FindFirstObjectOfType<UIGallery>();
    ASSERT_NE(gallery, nullptr);
    ASSERT_TRUE(gallery->IsBuilt());
  }
  template <class T>
  T* Get(const std::string& path) {
    // A missing path is reported by name and gives null. An object that lacks a T gives null too,
    // but without a failure of its own.
    engine::RectTransform* rt = Find(path);
    EXPECT_NE(rt, nullptr) << path;
    return rt ? rt->GetGameObject().GetComponent<T>() : nullptr;
  }
};

TEST_F(GalleryTest, EveryWidgetInItsState) {
  auto* pressed = Get<engine::Button>("MainCanvas/Toolkit/Buttons/Pressed");
  auto* normal = Get<engine::Button>("MainCanvas/Toolkit/Buttons/Normal");
  auto* disabled = Get<engine::Button>("MainCanvas/Toolkit/Buttons/Disabled");
  ASSERT_TRUE(pressed && normal && disabled);
  EXPECT_TRUE(pressed->IsPressed());
  EXPECT_FALSE(normal->IsPressed());
  EXPECT_FALSE(disabled->IsInteractable());
  EXPECT_TRUE(Get<engine::Toggle>("MainCanvas/Toolkit/Toggles/On")->IsOn());
  EXPECT_FALSE(Get<engine::Toggle>("MainCanvas/Toolkit/Toggles/Off")->IsOn());
  EXPECT_FLOAT_EQ(Get<engine::Slider>("MainCanvas/Toolkit/Slider")->Value(), 0.7f);
  EXPECT_NEAR(Get<engine::ScrollRect>("MainCanvas/Toolkit/List")->NormalizedPosition().y, 0.4f, 0.01f);
  EXPECT_EQ(Get<engine::InputField>("MainCanvas/Toolkit/Input")->TextComponent->Value(), "Имя игрока: Снежный Барс");
  EXPECT_EQ(Get<ResView>("MainCanvas/Shared/ResText")->Label->Value(), "МАКС");
  EXPECT_EQ(Get<ResView>("MainCanvas/Shared/ResHardBig")->Icon->Sprite, "HARD_3");
  EXPECT_EQ(Get<UIResEntry>("MainCanvas/Shared/TileRevive")->ResImage->Sprite, "REVIVE_2");
  auto* heroes = Get<TabButton>("MainCanvas/Shared/TabHeroes");
  auto* guns = Get<TabButton>("MainCanvas/Shared/TabGuns");
  // Compared with the tabs' own colour fields, so a restyled template does not break the test.
  EXPECT_EQ(heroes->BcgrImage->Color, heroes->ActiveBcgrColor);
  EXPECT_EQ(guns->BcgrImage->Color, guns->NotActiveBcgrColor);
  EXPECT_TRUE(Get<NeedClickButton>("MainCanvas/Shared/Collect")->IsAnimating());
  EXPECT_NE(Get<BoostInfoPanel>("MainCanvas/Nested/PopupArea/BoostInfoPanel"), nullptr);
  // Holds just after loading; extra frames before this check would let the coins land.
  EXPECT_NE(engine::GameObject::Find("CoinsFlight"), nullptr) << "coins still in flight";
  EXPECT_TRUE(Find("MainCanvas/Nested/Lazy/Row1")->GetGameObject().ActiveSelf()) << "on screen: loaded";
  EXPECT_FALSE(Find("MainCanvas/Nested/Lazy/Row2")->GetGameObject().ActiveSelf()) << "off screen: waiting";
  EXPECT_FALSE(Screenshot("gallery").empty());
}

TEST_F(GalleryTest, NestedStripHandsVerticalDragsToThePage) {
  engine::RectTransform* page = Find("MainCanvas/Nested/Page/Content");
  engine::RectTransform* cards = Find("MainCanvas/Nested/Page/Content/Strip1/Cards");
  ASSERT_TRUE(page && cards);
  const Vec2 page0 = page->AnchoredPosition(), cards0 = cards->AnchoredPosition();
  const Vec2 strip = At("MainCanvas/Nested/Page/Content/Strip1");

  // One finger drags the strip up: the page follows, the cards stay.
  Drag(3, strip, strip + Vec2{4, 90}, 6);
  Frame(30);
  // The finger travels 90 up and more than 40 is asked for, which proves that the page followed
  // without fixing the exact distance.
  EXPECT_GT(page->AnchoredPosition().y, page0.y + 40);
  EXPECT_EQ(cards->AnchoredPosition(), cards0);

  // Mouse and a second finger at once: the mouse drags the cards sideways
  // while a finger holds the press-animated button down.
  const Vec2 collect = At("MainCanvas/Shared/Collect");
  // Finger 9 goes down before the mouse drag and comes up after the screenshot, so the hold spans
  // the whole drag.
  Down(9, collect);
  // A different strip from the first one, so the check on cards below also shows that the mouse
  // drag did not leak into its neighbour.
  engine::RectTransform* cards2 = Find("MainCanvas/Nested/Page/Content/Strip2/Cards");
  const Vec2 cards2At = cards2->AnchoredPosition();
  const Vec2 strip2 = At("MainCanvas/Nested/Page/Content/Strip2");
  Drag(engine::MousePointerId, strip2, strip2 + Vec2{-120, 6}, 6);
  EXPECT_LT(cards2->AnchoredPosition().x, cards2At.x - 60);
  EXPECT_EQ(cards->AnchoredPosition(), cards0);
  EXPECT_FALSE(Get<NeedClickButton>("MainCanvas/Shared/Collect")->IsAnimating()) << "held by the finger";
  EXPECT_FALSE(Screenshot("gallery-dragged").empty());
  Up(9, collect);
}

TEST_F(GalleryTest, PopupCaughtMidShowAndBadgeOpensOneOverTheGallery) {
  auto* corner = Get<BoostInfoPanel>("MainCanvas/Nested/PopupArea/BoostInfoPanel");
  ASSERT_NE(corner, nullptr);
  int frames = 0;
  // Waits for a frame in which the popup is shown and still animating, but for at least 60 frames,
  // so an opening already under way at load is not taken. The limit of 300 frames is 5 s.
  while (!(corner->IsShowingAnim && corner->IsShown()) || frames < 60) {
    Frame();
    ASSERT_LT(++frames, 60 * 5) << "the corner popup never opened again";
  }
  // Eight more frames, about 0.13 s, go into the animation without finishing it, as the next check
  // confirms.
  Frame(8);
  EXPECT_TRUE(corner->IsShowingAnim);
  EXPECT_FALSE(Screenshot("gallery-popup-mid-show").empty());

  Click("MainCanvas/Shared/BoostNotSelected");
  // Long enough for the show animation to end; a popup takes no clicks before that.
  Frame(40);
  auto panels = engine::FindObjectsOfType<BoostInfoPanel>();
  ASSERT_EQ(panels.size(), 2u) << "the gallery's own and the one just opened";
  EXPECT_FALSE(Screenshot("gallery-boost-popup").empty());
  // The new popup sits directly under the canvas while the gallery's own is under PopupArea, so
  // this path closes the right one.
  Click("MainCanvas/BoostInfoPanel/Window/CloseButton");
  Frame(50);
  EXPECT_EQ(engine::FindObjectsOfType<BoostInfoPanel>().size(), 1u);
}

// The gallery opens without the game root, in the language the data folder
// keeps, as a player's start would show it.
class GalleryLanguageTest : public engine::uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterWidgetComponents();
    engine::RegisterRenderComponents();
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // string literal.
    char dir[] = "/tmp/gallery-lang-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    Dir_ = dir;
    Constants::DirectoryPath::SetPersistentDataPath(Dir_);
  }
  void TearDown() override {
    // The path is shared by the whole process, so it is put back before the folder goes and later
    // tests do not point at a deleted one.
    Constants::DirectoryPath::SetPersistentDataPath(".");
    std::filesystem::remove_all(Dir_);
    UiTest::TearDown();
  }
  void StoreLang(Constants::Lang lang) {
    engine::FKeyValueStoreDef def;
    def.DataDir = Dir_;
    // The store is local to this function and is gone by the time the gallery opens the same
    // folder.
    engine::KeyValueStore store(def);
    ASSERT_TRUE(store.SetInt(Constants::UserPrefKeys::Lang, static_cast<int>(lang)));
  }
  // The texts of a code-filled label and of a template's keyed label.
  std::pair<std::string, std::string> OpenGallery() {
    // The scene is loaded anew on each call, which is how a language stored since the last call
    // takes effect.
    EXPECT_TRUE(engine::SceneManager::LoadScene("UIGallery"));
    Frame(3);
    auto* panel = Find("MainCanvas/Nested/PopupArea/BoostInfoPanel");
    auto* ok = Find("MainCanvas/Nested/PopupArea/BoostInfoPanel/Window/CloseButton/Label");
    // Gives two empty strings when a label's object is missing. Empty text passes the "SID_"
    // checks, so the tests also need their checks on the title's content.
    if (!panel || !ok) return {};
    return {panel->GetGameObject().GetComponent<BoostInfoPanel>()->TitleLabel->Value(),
            ok->GetGameObject().GetComponent<engine::Text>()->Value()};
  }
  std::string Dir_;
};

// Compares raw bytes and decodes nothing. UTF-8 continuation bytes stop at 0xBF, so with 0xE3 a
// match can only be a lead byte, while 0x80 matches any non-ASCII text: "é" is C3 A9, which passes
// 0x80 but not 0xE3. The bytes are read as unsigned because a signed char would turn them
// negative.
bool HasCodePointAtLeast(std::string_view utf8, unsigned char lead) {
  for (unsigned char c : utf8)
    if (c >= lead) return true;
  return false;
}

TEST_F(GalleryLanguageTest, ShowsTheStoredLanguage) {
  StoreLang(Constants::Lang::en);
  // The popup's title is looked up by code, its button's label by the
  // template's key.
  const auto [enTitle, enOk] = OpenGallery();
  EXPECT_FALSE(enTitle.empty());
  // A key with no translation is shown as the key itself, so this prefix means that the lookup
  // failed.
  EXPECT_FALSE(enTitle.starts_with("SID_")) << enTitle;
  EXPECT_FALSE(enOk.starts_with("SID_")) << enOk;
  EXPECT_FALSE(HasCodePointAtLeast(enTitle, 0x80)) << enTitle;

  // Japanese and Korean: three-byte UTF-8 (lead byte 0xE3 and up) where
  // English had plain letters.
  struct Case {
    Constants::Lang Lang;
    bool bOkInScript;  // the Japanese table writes OK in Latin letters
  };
  for (const Case& c : {Case{Constants::Lang::ja, false}, Case{Constants::Lang::ko, true}}) {
    SCOPED_TRACE(Constants::LangCode(c.Lang));
    StoreLang(c.Lang);
    const auto [title, ok] = OpenGallery();
    EXPECT_NE(title, enTitle);
    EXPECT_TRUE(HasCodePointAtLeast(title, 0xE3)) << title;
    EXPECT_FALSE(ok.starts_with("SID_")) << ok;
    EXPECT_EQ(HasCodePointAtLeast(ok, 0xE3), c.bOkInScript) << ok;
  }
}

TEST_F(GalleryLanguageTest, LooksAtTheStoreWithoutMakingOne) {
  // No language was stored, so the folder is empty and the gallery's read must leave it that way.
  OpenGallery();
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Dir_) / "prefs.sqlite"));
  EXPECT_NE(engine::FindFirstObjectOfType<Locale>(true), nullptr);
}

}  // namespace
}  // namespace game::test
