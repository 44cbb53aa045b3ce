#include "game/ui/widgets/UIfps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/loop/Time.h"

namespace game {

std::optional<float> UIfps::Rate(float seconds) {
  if (!(seconds > 0.0f)) return std::nullopt;
  return 1.0f / seconds;
}

namespace {
// Below the limit and not equal to it within single-precision rounding: a
// frame of 1/30 s reads back as 29.999998 frames a second, which is 30.
bool IsBelow(float rate, float limit) {
  const float tolerance = 0.000001f * std::max(std::fabs(rate), std::fabs(limit));
  return rate < limit && limit - rate >= tolerance;
}
}  // namespace

engine::Color UIfps::RateColor(float rate) {
  if (IsBelow(rate, kRedBelow)) return engine::Color{1.0f, 0.0f, 0.0f, 1.0f};
  if (IsBelow(rate, kYellowBelow)) return engine::Color{1.0f, 0.92f, 0.016f, 1.0f};
  return engine::Color{0.0f, 1.0f, 0.0f, 1.0f};
}

void UIfps::ShowFrame(float seconds) {
  engine::Text* text = TextComp.Get();
  if (!text) return;
  const std::optional<float> rate = Rate(seconds);
  if (!rate) {
    text->SetText(std::string(kNoRate));
    return;
  }
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(*rate));
  text->SetText(buffer + std::string(kSuffix));
  text->Color = RateColor(*rate);
}

void UIfps::Update() { ShowFrame(engine::Time::UnscaledDeltaTime()); }

}  // namespace game
