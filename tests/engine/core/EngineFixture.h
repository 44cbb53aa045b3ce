/*
 * Resets the engine before and after each test, which then moves it on by frame lengths it picks
 * itself, through Frames or Loop::Step. Recorder components write the callbacks they get into one
 * static journal, so a test can compare the order of calls across several objects.
 */
#pragma once
// Shared fixture: a clean engine with a manual clock for every test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Loop.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngine();
    engine::Loop::SetClock(std::make_shared<engine::ManualClock>());
  }
  void TearDown() override { engine::ResetEngine(); }
  static void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) engine::Loop::Step(dt);
  }
};

// Appends "<name>.<Callback>" to a shared journal for every callback.
class Recorder : public engine::Component {
 public:
  // Static, and not cleared by EngineTest: a test that compares it whole has to empty it first.
  static inline std::vector<std::string> Journal;
  std::string Tag = "R";
  template <class A>
  void Reflect(A& a) {
    a.Field("Tag", Tag);
  }

 protected:
  // Tag is read as the callback runs, so what fires inside AddComponent still carries "R".
  void Note(const char* what) { Journal.push_back(Tag + "." + what); }
  void OnCreate() override { Note("OnCreate"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};
