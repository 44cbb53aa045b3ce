// The drawing components inside the frame loop: fields read from a scene
// file, world transforms, sorting and the main camera, through the null
// backend.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/loop/Loop.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderHook.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"

namespace engine {
namespace {

// Five drawables spread over four sorting layers, listed out of draw order so that the sort has
// work to do. The parent's rotation and scale and the negative x scale on Shapes make the
// transforms visible in the results.
constexpr const char* SceneText = R"({
  "Objects": [
    { "Id": 1, "Name": "Cam", "Tag": "MainCamera", "Position": [2, 1],
      "Components": [ { "Type": "Camera", "Fields": { "OrthographicSize": 4, "Zoom": 2, "Background": "#102030" } } ] },
    { "Id": 2, "Name": "Parent", "Position": [1, 0], "Rotation": 90, "Scale": [2, 2],
      "Components": [
        { "Type": "SpriteRenderer", "Fields": { "Sprite": "T_Hero", "Size": [1, 0.5], "Color": [1, 0, 0, 1],
                                               "SortingLayer": 1, "Order": 3, "FlipX": true } } ],
      "Children": [
        { "Id": 3, "Name": "Child", "Position": [1, 0],
          "Components": [
            { "Type": "TextRenderer", "Fields": { "Text": "Hi", "FontSize": 0.25, "Alignment": "Right", "SortingLayer": 2 } } ] } ] },
    { "Id": 4, "Name": "Shapes", "Position": [0, 0], "Scale": [-1, 1],
      "Components": [
        { "Type": "ShapeRenderer", "Fields": { "Kind": "Circle", "Size": [3, 3], "Outline": 0.5, "Order": 1 } },
        { "Type": "ShapeRenderer", "Fields": { "Kind": "Polygon", "Points": [[0, 0], [1, 0], [0, 1]],
                                              "PointColors": ["#ff0000", "#00ff00"], "Color": "#0000ff" } },
        { "Type": "ShapeRenderer", "Fields": { "Kind": "Rect", "Size": [2, 1], "SortingLayer": -1 } } ] }
  ]
})";

class RenderComponents : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngine();
    InstallRenderHook();
    SetActiveRenderer(&R);
    // With no folder to load from, sprites are drawn as placeholders and the tests need no image
    // files.
    R.SetSpriteFolder("/nonexistent");
  }
  void TearDown() override {
    ResetEngine();
    // The renderer is a member of the fixture, so the global pointer is cleared before the fixture
    // is destroyed.
    SetActiveRenderer(nullptr);
  }
  // One whole frame: BeginFrame opens an empty queue, the render hook submits the components'
  // draws during Loop::Step, and EndFrame sorts them into Drawn. Reading Drawn before EndFrame
  // would show the previous frame.
  void Frame() {
    R.BeginFrame();
    Loop::Step(1.0f / 60.0f);
    R.EndFrame();
  }
  NullRenderer R{800, 600};
};

TEST_F(RenderComponents, SceneFieldsAndWorldTransformsReachTheDraws) {
  LogCapture log;
  ASSERT_TRUE(SceneManager::LoadSceneFromMemory("RenderTest", SceneText));
  Frame();
  // The first message is added to the failure output, guarded because Entries may be empty.
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << (log.Entries().empty() ? "" : log.Entries()[0].Message);

  const auto& d = R.Drawn();
  ASSERT_EQ(d.size(), 5u);
  // Sorted: rect (layer -1), polygon (0, order 0), circle (0, 1), sprite (1), text (2).
  EXPECT_EQ(d[0].Kind, DrawKind::Rect);
  EXPECT_EQ(d[1].Kind, DrawKind::Polygon);
  EXPECT_EQ(d[2].Kind, DrawKind::Circle);
  EXPECT_EQ(d[3].Kind, DrawKind::Sprite);
  EXPECT_EQ(d[4].Kind, DrawKind::Text);

  // The polygon mirrors with the object's negative x scale; the missing
  // third point colour falls back to Color.
  ASSERT_EQ(d[1].Vertices.size(), 3u);
  // The local point (1, 0) times the x scale of -1 lands at x = -1.
  EXPECT_EQ(d[1].Vertices[1].X, -1.0f);
  EXPECT_EQ(d[1].Vertices[0].Tint, (PixelColor{255, 0, 0, 255}));
  EXPECT_EQ(d[1].Vertices[2].Tint, (PixelColor{0, 0, 255, 255}));
  // The circle's width stays positive although its object has a negative x scale.
  EXPECT_FLOAT_EQ(d[2].W, 3.0f);
  EXPECT_FLOAT_EQ(d[2].Outline, 0.5f);

  const DrawCommand& sprite = d[3];
  EXPECT_EQ(sprite.Name, "T_Hero");
  EXPECT_TRUE(sprite.bPlaceholder) << "no sprite folder";
  EXPECT_FLOAT_EQ(sprite.X, 1.0f);
  // Size is multiplied by the object's scale: 1 * 2 = 2 wide and 0.5 * 2 = 1 high.
  EXPECT_FLOAT_EQ(sprite.W, 2.0f);
  EXPECT_FLOAT_EQ(sprite.H, 1.0f);
  EXPECT_FLOAT_EQ(sprite.Rotation, 90.0f);
  EXPECT_TRUE(sprite.bFlipX);
  EXPECT_EQ(sprite.Tint, (PixelColor{255, 0, 0, 255}));
  EXPECT_EQ(sprite.Order, 3);

  // The child sits one local unit along the parent's rotated, scaled x axis.
  const DrawCommand& text = d[4];
  EXPECT_EQ(text.Name, "Hi");
  // The local offset (1, 0) is scaled by 2 to (2, 0), turned 90 degrees to (0, 2), then moved by
  // the parent's (1, 0) to give (1, 2).
  EXPECT_NEAR(text.X, 1.0f, 1e-5);
  EXPECT_NEAR(text.Y, 2.0f, 1e-5);
  // The font size follows the parent's scale too: 0.25 * 2 = 0.5.
  EXPECT_FLOAT_EQ(text.FontSize, 0.5f);
  EXPECT_EQ(text.Align, TextAlign::Right);

  // The main camera set the view and the background.
  EXPECT_FLOAT_EQ(R.Camera().X, 2.0f);
  EXPECT_FLOAT_EQ(R.Camera().Y, 1.0f);
  EXPECT_FLOAT_EQ(R.Camera().HalfHeight, 4.0f);
  EXPECT_FLOAT_EQ(R.Camera().Zoom, 2.0f);
  // A six-digit colour has no alpha part and reads as fully opaque.
  EXPECT_EQ(R.LastClear(), (PixelColor{0x10, 0x20, 0x30, 255}));
}

TEST_F(RenderComponents, DisabledAndInactiveOnesAreNotDrawn) {
  ASSERT_TRUE(SceneManager::LoadSceneFromMemory("RenderTest", SceneText));
  GameObject* parent = GameObject::Find("Parent");
  ASSERT_NE(parent, nullptr);
  parent->SetActive(false);  // takes its child's text along
  // Shapes carries three ShapeRenderers and GetComponent returns one of them, so two stay enabled:
  // 5 draws less sprite, text and one shape leaves 2.
  GameObject::Find("Shapes")->GetComponent<ShapeRenderer>()->SetEnabled(false);
  Frame();
  EXPECT_EQ(R.Drawn().size(), 2u);
  parent->SetActive(true);
  Frame();
  // The parent's sprite and the child's text return, while the shape disabled on its own stays
  // off: 2 + 2 = 4.
  EXPECT_EQ(R.Drawn().size(), 4u);
  Destroy(parent);
  Frame();
  EXPECT_EQ(R.Drawn().size(), 2u) << "a destroyed object draws nothing, even in its last frame";
}

TEST_F(RenderComponents, MainCameraPrefersTheTaggedOne) {
  GameObject* a = GameObject::Create("A");
  Camera* first = a->AddComponent<Camera>();
  GameObject* b = GameObject::Create("B");
  Camera* tagged = b->AddComponent<Camera>();
  // With no tag set, the camera added first is the main one.
  EXPECT_EQ(Camera::Main(), first);
  b->SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(), tagged);
  tagged->SetEnabled(false);
  // A disabled camera is passed over even when tagged, so the choice falls back to the untagged
  // one.
  EXPECT_EQ(Camera::Main(), first);
  b->GetTransform().SetPosition({3, 4, 0});
  tagged->SetEnabled(true);
  // The camera's own position maps to the centre of the output, half of 1920 by 1080.
  const Vec2 s = tagged->WorldToScreenPoint({3, 4, 0}, 1920, 1080);
  EXPECT_FLOAT_EQ(s.x, 960.0f);
  EXPECT_FLOAT_EQ(s.y, 540.0f);
  // The point is 100 pixels right of the centre and 100 above it, as screen y grows downwards. At
  // the default view's 100 pixels per unit that is one unit each way from (3, 4).
  const Vec3 w = tagged->ScreenToWorldPoint({1060, 440}, 1920, 1080);
  EXPECT_NEAR(w.x, 4.0f, 1e-4);
  EXPECT_NEAR(w.y, 5.0f, 1e-4);
}

TEST_F(RenderComponents, TiesDrawInTheOrderTheyWereEnabled) {
  std::vector<SpriteRenderer*> s;
  for (const char* name : {"A", "B", "C", "D"}) {
    s.push_back(GameObject::Create(name)->AddComponent<SpriteRenderer>());
    // Each sprite is named after its object, so joining the drawn names spells out the draw order.
    s.back()->Sprite = name;
  }
  auto drawn = [&] {
    Frame();
    std::string out;
    for (const DrawCommand& d : R.Drawn()) out += d.Name;
    return out;
  };
  EXPECT_EQ(drawn(), "ABCD");
  s[1]->SetEnabled(false);
  s[1]->SetEnabled(true);  // back at the end
  // Re-enabling B made the order A, C, D, B. Removing A and hiding C leaves "DB". The pointer s[0]
  // is dead from here on and isn't used again.
  DestroyImmediate(&s[0]->GetGameObject());
  s[2]->GetGameObject().SetActive(false);
  EXPECT_EQ(drawn(), "DB");
  // Reactivating the object enables its renderer anew, so C joins at the end: D, B, C.
  s[2]->GetGameObject().SetActive(true);
  // This destroys just the component, not its object, and it already draws nothing in the next
  // frame, leaving "BC".
  Destroy(s[3]);
  EXPECT_EQ(drawn(), "BC");
}

TEST_F(RenderComponents, BadFieldValuesAreLoggedAndKeepDefaults) {
  LogCapture log;
  ASSERT_TRUE(SceneManager::LoadSceneFromMemory("Bad", R"({"Objects": [{"Id": 1, "Name": "X", "Components": [
      {"Type": "ShapeRenderer", "Fields": {"Kind": "Hexagon", "Size": [2, 2]}}]}]})"));
  // A bad field is reported as an error but doesn't fail the load, which returned true above.
  EXPECT_GE(log.CountLevel(LogLevel::Error), 1);
  Frame();
  ASSERT_EQ(R.Drawn().size(), 1u);
  // The unknown kind leaves the default, Rect, and the Size in the same block is still applied.
  EXPECT_EQ(R.Drawn()[0].Kind, DrawKind::Rect);
  EXPECT_FLOAT_EQ(R.Drawn()[0].W, 2.0f);
}

}  // namespace
}  // namespace engine
