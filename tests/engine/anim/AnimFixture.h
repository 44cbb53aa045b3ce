#pragma once
// A clean engine on a manual clock; frames step a fixed dt.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Tween.h"
#include "engine/core/World.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Loop.h"

class AnimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngine();
    engine::Loop::SetClock(std::make_shared<engine::ManualClock>());
  }
  void TearDown() override { engine::ResetEngine(); }
  static void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) engine::Loop::Step(dt);
  }
};
