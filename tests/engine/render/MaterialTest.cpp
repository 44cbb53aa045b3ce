// Materials: shared by name, a private copy per renderer on request, and
// the disc drawn in the material's colours.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loop/Loop.h"
#include "engine/render/Material.h"
#include "engine/render/NullRenderer.h"

namespace engine {
namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kGreen{0, 1, 0, 1};

class MaterialTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngine(); }
  void TearDown() override { ResetEngine(); }
  DiscRenderer* MakeDisc(const char* name) {
    DiscRenderer* d = GameObject::Create(name)->AddComponent<DiscRenderer>();
    d->MaterialName = "M_Shadow";
    d->Colors = {{"_CenterColor", kRed}, {"_BorderColor", kBlue}};
    return d;
  }
  // Colours of the middle and the rim of the disc as it would be drawn.
  static std::pair<PixelColor, PixelColor> Drawn(const DiscRenderer& d) {
    NullRenderer r;
    r.BeginFrame();
    d.Submit(r);
    const DrawCommand c = r.Queue().at(0);
    r.EndFrame();
    return {c.Vertices.front().Tint, c.Vertices.back().Tint};
  }
};

TEST_F(MaterialTest, PrivateCopyChangesOneRendererOnly) {
  DiscRenderer* a = MakeDisc("A");
  DiscRenderer* b = MakeDisc("B");
  ASSERT_EQ(a->SharedMaterial(), b->SharedMaterial());

  a->GetMaterial().SetColor("_CenterColor", kGreen);
  EXPECT_TRUE(a->HasPrivateMaterial());
  EXPECT_EQ(Drawn(*a).first, ToPixelColor(kGreen));
  EXPECT_EQ(Drawn(*b).first, ToPixelColor(kRed));
  // The copy kept what it did not change, and a second call is the same copy.
  EXPECT_EQ(a->GetMaterial().GetColor("_BorderColor"), kBlue);
  EXPECT_EQ(&a->GetMaterial(), &a->GetMaterial());

  // The shared material still reaches everyone that uses it.
  b->SharedMaterial()->SetColor("_BorderColor", kGreen);
  EXPECT_EQ(Drawn(*b).second, ToPixelColor(kGreen));
  EXPECT_EQ(Drawn(*a).second, ToPixelColor(kBlue));
}

TEST_F(MaterialTest, MissingPropertiesReadAsTheFallback) {
  Material m("M");
  EXPECT_FALSE(m.HasColor("_CenterColor"));
  EXPECT_EQ(m.GetColor("_CenterColor", kGreen), kGreen);
  m.SetColor("_CenterColor", kRed);
  m.SetColor("_CenterColor", kBlue);
  EXPECT_EQ(m.GetColor("_CenterColor"), kBlue);
}

}  // namespace
}  // namespace engine
