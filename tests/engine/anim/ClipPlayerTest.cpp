/*
 * Builds animation clips from JSON and from code, plays them on a small object tree, and checks
 * the values written to scale, alpha and rotation. The fixture makes a root carrying the sprite
 * and the player, with a child that tracks reach by path, and subscribes to both of the player's
 * signals. Time moves only when a test steps the loop, so each expected value follows from the
 * summed frame times. Event names and finish notices go into one shared list, which lets the tests
 * check their order as well as their number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AnimFixture.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {
// The codec wants a context for object references. These clips name their targets by path text, so
// null answers are enough.
class NoRefs final : public FieldContext {
 public:
  Object* Resolve(const nlohmann::json&) override { return nullptr; }
  nlohmann::json Reference(const Object*) override { return nullptr; }
};

// A clip as a designer writes it: the icon child pops in (scale 0 -> 1.2 -> 1)
// while the root fades in, with an event at the top of the pop.
constexpr const char* kPop = R"({
  "Name": "Pop", "Wrap": "Once",
  "Tracks": [
    {"Path": "Icon", "Property": "Scale",
     "Curve": {"Keys": [{"Time": 0, "Value": 0, "OutTangent": 4.8}, {"Time": 0.25, "Value": 1.2, "InTangent": 4.8},
                        {"Time": 0.5, "Value": 1}]}},
    {"Property": "Alpha", "Curve": {"Keys": [{"Time": 0, "Value": 0, "OutTangent": 2}, {"Time": 0.5, "Value": 1, "InTangent": 2}]}}],
  "Events": [{"Time": 0.5, "Name": "End"}, {"Time": 0.25, "Name": "Top"}]
})";

// Uses EXPECT rather than ASSERT because a fatal assertion can only return from a void function.
// The capture lasts for this call and checks that a good clip reads without an error entry.
AnimClip ReadClip(const char* text) {
  AnimClip clip;
  NoRefs refs;
  LogCapture capture;
  EXPECT_TRUE(FieldCodec<AnimClip>::Read(nlohmann::json::parse(text), clip, refs));
  EXPECT_EQ(capture.CountLevel(LogLevel::Error), 0);
  return clip;
}

// Turns 360 degrees in one second, so a frame of 0.25 adds 90 degrees and the event falls at 180.
AnimClip Spin(EClipWrap wrap) {
  AnimClip clip;
  clip.Name = "Spin";
  clip.Wrap = wrap;
  clip.Tracks.push_back({"", "Rotation", AnimationCurve::Linear(0, 0, 1, 360)});
  clip.Events.push_back({0.5f, "Half"});
  return clip;
}

class ClipPlayerTest : public AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    // The wrap test calls SetUp again for each of its cases, so entries from the case before must
    // go.
    Log.clear();
    Root = GameObject::Create("Badge");
    Icon = GameObject::Create("Icon");
    Icon->GetTransform().SetParent(&Root->GetTransform(), false);
    Sprite = Root->AddComponent<SpriteRenderer>();
    Player = Root->AddComponent<ClipPlayer>();
    // These recorders subscribe before any handler a test adds, so an event is meant to be logged
    // before such a handler switches clips.
    Player->OnFinished.Add([this](const std::string& n) { Log.push_back("finished " + n); });
    Player->OnClipEvent.Add([this](const std::string& n) { Log.push_back(n); });
  }
  GameObject* Root = nullptr;
  GameObject* Icon = nullptr;
  SpriteRenderer* Sprite = nullptr;
  ClipPlayer* Player = nullptr;
  std::vector<std::string> Log;
};
}  // namespace

TEST_F(ClipPlayerTest, OneShotClipFromDataPlaysItsTracksAndFinishesOnce) {
  Player->Clips.push_back(ReadClip(kPop));
  ASSERT_TRUE(Player->Play("Pop"));
  EXPECT_EQ(Icon->GetTransform().LocalScale(), Vec2(0, 0));  // the first frame is set at once
  Frames(1, 0.125f);
  // Hermite at s = 0.5 over dt 0.25: 0.5 * 1.2 + 0.125 * 0.25 * 4.8 - 0.125 * 0.25 * 4.8.
  EXPECT_NEAR(Icon->GetTransform().LocalScale().x, 0.6f, 1e-5f);
  // The tangents of 2 equal the slope 1 / 0.5, so the fade is linear: 0.125 * 2 = 0.25.
  EXPECT_NEAR(Sprite->Color.a, 0.25f, 1e-5f);
  EXPECT_TRUE(Log.empty());
  Frames(1, 0.125f);
  EXPECT_NEAR(Icon->GetTransform().LocalScale().y, 1.2f, 1e-5f);
  EXPECT_EQ(Log, (std::vector<std::string>{"Top"}));
  // Runs to 0.625, one frame past the end, to show that the finish is not repeated. The data lists
  // End before Top, yet they must arrive in time order, with the finish last.
  Frames(3, 0.125f);
  EXPECT_EQ(Log, (std::vector<std::string>{"Top", "End", "finished Pop"}));
  EXPECT_FALSE(Player->IsPlaying());
  EXPECT_EQ(Icon->GetTransform().LocalScale(), Vec2(1, 1));  // holds its last values
  EXPECT_EQ(Sprite->Color.a, 1.0f);
}

TEST_F(ClipPlayerTest, LoopAndPingPongWrapTimeAndRepeatEvents) {
  struct Case {
    EClipWrap Wrap;
    float Time;
    float Rotation;
    int Halves;
  };
  const Case cases[] = {
      {EClipWrap::Loop, 1.25f, 90.0f, 1},      {EClipWrap::Loop, 2.75f, 270.0f, 3},
      {EClipWrap::PingPong, 1.25f, 270.0f, 1}, {EClipWrap::PingPong, 2.5f, 180.0f, 2},
      {EClipWrap::Once, 2.5f, 360.0f, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    Player->Clips.push_back(Spin(c.Wrap));
    Player->Play("Spin");
    // Steps Time / 0.25 frames, five for 1.25. The small margin keeps rounding in the sum from
    // adding a frame.
    for (float t = 0.0f; t + 1e-4f < c.Time; t += 0.25f) Loop::Step(0.25f);
    EXPECT_NEAR(Root->GetTransform().LocalRotation(), c.Rotation, 1e-3f) << static_cast<int>(c.Wrap) << " at " << c.Time;
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "Half"), c.Halves) << static_cast<int>(c.Wrap) << " at " << c.Time;
    EXPECT_EQ(Player->IsPlaying(), c.Wrap != EClipWrap::Once);
  }
}

TEST_F(ClipPlayerTest, EnablingPlaysTheDefaultClipFromItsStart) {
  // The player was already enabled in SetUp with no default clip, so the root must go off and on
  // again for the new default to start.
  Root->SetActive(false);
  Player->Clips.push_back(Spin(EClipWrap::Once));
  Player->DefaultClip = "Spin";
  Root->SetActive(true);
  Frames(2, 0.25f);
  EXPECT_NEAR(Root->GetTransform().LocalRotation(), 180.0f, 1e-3f);
  Player->SetEnabled(false);  // stops where it is
  Frames(1, 0.25f);
  EXPECT_NEAR(Root->GetTransform().LocalRotation(), 180.0f, 1e-3f);
  EXPECT_FALSE(Player->IsPlaying());
  Player->SetEnabled(true);  // from the start again
  // No frame has run since enabling, so the restart itself must write the clip's first value over
  // the 180 left behind.
  EXPECT_EQ(Root->GetTransform().LocalRotation(), 0.0f);
  Frames(1, 0.25f);
  EXPECT_NEAR(Root->GetTransform().LocalRotation(), 90.0f, 1e-3f);
  EXPECT_EQ(Player->Current(), "Spin");
}

TEST_F(ClipPlayerTest, EventsMayStopOrSwitchClipsAndBadTracksAreSkipped) {
  LogCapture capture;
  AnimClip bad = ReadClip(kPop);
  bad.Name = "Bad";
  bad.Tracks.push_back({"Missing", "Scale", AnimationCurve::Linear(0, 0, 1, 1)});
  bad.Tracks.push_back({"", "Colour", AnimationCurve::Linear(0, 0, 1, 1)});
  Player->Clips = {bad, Spin(EClipWrap::Loop)};
  EXPECT_FALSE(Player->Play("Nope"));
  ASSERT_TRUE(Player->Play("Bad"));
  const std::vector<std::string> expected = {"Unknown clip: Nope", "Clip track path not found: Missing",
                                             "Unknown clip property: Colour"};
  // The size is asserted first because the loop below indexes the entries. The exact count also
  // shows that the sound tracks of the clip add no warning.
  ASSERT_EQ(capture.Entries().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(capture.Entries()[i].Message, expected[i]);

  // At its top the clip hands over to the spin; the old clip's later event never fires.
  Player->OnClipEvent.Add([this](const std::string& n) {
    if (n == "Top") Player->Play("Spin");
  });
  // One frame of 0.3 passes Top at 0.25 but not End at 0.5. The next two bring the spin to its
  // half-way event; had the old clip run on, End and its finish would be in the list too.
  Frames(1, 0.3f);
  EXPECT_EQ(Player->Current(), "Spin");
  Frames(2, 0.25f);
  EXPECT_EQ(Log, (std::vector<std::string>{"Top", "Half"}));

  // A target object destroyed mid-clip stops being written.
  DestroyImmediate(Root);
  // The player sat on the destroyed root, so the fixture's pointers must not be used from here.
  // The check is that stepping the loop still runs through.
  Frames(2, 0.25f);
}
