/*
 * Breaks UTF-8 text into measured lines, chooses the size to draw them at and submits draw
 * commands line by line. The setters drop the cached lines and fitted size through Changed, and
 * the const getters fill them again on demand. Draw must settle the size with FittedFontSize
 * before it asks LinesAt for lines, while PreferredSize works at the unfitted FontSize.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/FontSet.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Fonts are measured at whole sizes of at least 1, and callers scale the result back: size 14.4 is
// measured at 14 and multiplied by 14.4 / 14.
int PixelSize(float fontSize) { return std::max(1, static_cast<int>(std::lround(fontSize))); }

// Trailing spaces take no room at a line's end.
std::string_view TrimEnd(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

void PushLine(std::string_view s, float fontSize, std::vector<Text::Line>& out) {
  s = TrimEnd(s);
  out.push_back({std::string(s), Text::Measure(s, fontSize)});
}

void BreakParagraph(std::string_view p, float fontSize, float width, std::vector<Text::Line>& out) {
  if (width <= 0.0f) {
    PushLine(p, fontSize, out);
    return;
  }
  size_t lineStart = 0, lastBreak = std::string_view::npos;  // a break opportunity inside the line
  size_t i = 0;
  while (i < p.size()) {
    const size_t at = i;
    const char32_t c = DecodeUtf8(p, i);
    const bool wide = IsWideCodePoint(c);
    if (wide && at > lineStart) lastBreak = at;  // a break before a wide character
    const std::string_view candidate = TrimEnd(p.substr(lineStart, i - lineStart));
    // A space never starts a new line, so spaces may hang past the edge. Requiring at > lineStart
    // keeps at least one character on each line; without it a width narrower than one glyph would
    // loop forever.
    if (c != ' ' && Text::Measure(candidate, fontSize) > width && at > lineStart) {
      // The line is full: break at the last opportunity, else right here.
      const size_t cut = lastBreak != std::string_view::npos && lastBreak > lineStart ? lastBreak : at;
      // With equal glyphs and room for five, "ab cdef" overflows at 'e' (offset 5). The last break
      // is offset 3, after the space, so "ab" is pushed and the next line starts at 'c'.
      PushLine(p.substr(lineStart, cut - lineStart), fontSize, out);
      lineStart = cut;
      while (lineStart < p.size() && p[lineStart] == ' ') ++lineStart;
      lastBreak = std::string_view::npos;
      i = at;  // measure this character again, on the new line
      continue;
    }
    if (c == ' ' || wide) lastBreak = i;  // a break after a space or a wide character
  }
  // Runs for an empty paragraph too, so a blank line keeps its height.
  PushLine(p.substr(lineStart), fontSize, out);
}
}  // namespace

void BreakLines(std::string_view text, float fontSize, float width, std::vector<Text::Line>& out) {
  out.clear();
  size_t start = 0;
  while (true) {
    const size_t nl = text.find('\n', start);
    BreakParagraph(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start), fontSize,
                   width, out);
    // Tested after the paragraph is broken, so "a\n" gives two lines, the second empty.
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
}

float Text::Measure(std::string_view utf8, float fontSize) {
  if (utf8.empty() || fontSize <= 0.0f) return 0.0f;
  const int px = PixelSize(fontSize);
  return FontSet::Shared().Measure(utf8, px) * (fontSize / static_cast<float>(px));
}

float Text::LineHeight() const { return LineHeightAt(FontSize_); }

float Text::LineHeightAt(float fontSize) const {
  const int px = PixelSize(fontSize);
  return FontSet::Shared().LineHeight(px) * (fontSize / static_cast<float>(px)) * LineSpacing_;
}

void Text::Changed() {
  // Line spacing moves no break but can change what fits the height, so both caches are dropped
  // together.
  bLinesValid_ = false;
  bFitValid_ = false;
  MarkLayoutDirty();
}

void Text::SetText(std::string value) {
  if (value == Value_) return;
  Value_ = std::move(value);
  Changed();
}
void Text::SetFontSize(float size) {
  if (size == FontSize_) return;
  FontSize_ = size;
  Changed();
}
void Text::SetLineSpacing(float spacing) {
  if (spacing == LineSpacing_) return;
  LineSpacing_ = spacing;
  Changed();
}
void Text::SetWrap(bool bWrap) {
  if (bWrap == bWrap_) return;
  bWrap_ = bWrap;
  Changed();
}
void Text::SetBestFit(bool bBestFit) {
  if (bBestFit == bBestFit_) return;
  bBestFit_ = bBestFit;
  Changed();
}
void Text::SetMinFontSize(float size) {
  if (size == MinFontSize_) return;
  MinFontSize_ = size;
  Changed();
}

const std::vector<Text::Line>& Text::Lines(float width) const { return LinesAt(width, FontSize_); }

// The returned reference is to the single cache, so a later call with another width or size
// replaces the lines under the caller.
const std::vector<Text::Line>& Text::LinesAt(float width, float fontSize) const {
  // Unwrapped text is cached under width 0, so resizing its rectangle breaks nothing again.
  const float w = bWrap_ ? width : 0.0f;
  if (!bLinesValid_ || w != LinesWidth_ || fontSize != LinesSize_) {
    BreakLines(Value_, fontSize, w, Lines_);
    LinesWidth_ = w;
    LinesSize_ = fontSize;
    bLinesValid_ = true;
  }
  return Lines_;
}

float Text::FittedFontSize(float width, float height) const {
  if (!bBestFit_ || Value_.empty() || width <= 0.0f || height <= 0.0f) return FontSize_;
  if (bFitValid_ && width == FitWidth_ && height == FitHeight_) return FitSize_;
  // Half a unit of slack: measured widths are sums of rounded advances.
  constexpr float kSlack = 0.5f;
  auto fits = [&](float size, std::vector<Line>& lines) {
    // Trial sizes go into a local list and leave the cached lines alone.
    BreakLines(Value_, size, bWrap_ ? width : 0.0f, lines);
    for (const Line& l : lines)
      if (l.Width > width + kSlack) return false;
    return static_cast<float>(lines.size()) * LineHeightAt(size) <= height + kSlack;
  };
  // Top down in whole sizes: the first that fits is the largest. Few texts
  // ever need fitting, and the answer is kept until the text or rect changes.
  std::vector<Line> lines;
  // A MinFontSize above FontSize must not enlarge the text.
  const float floor = std::min(MinFontSize_, FontSize_);
  float size = FontSize_;
  if (!fits(size, lines)) {
    size = std::floor(FontSize_);
    // A whole FontSize has just failed, so 24 goes on to 23, while 24.5 goes on to 24.
    if (size == FontSize_) size -= 1.0f;
    while (size > floor && !fits(size, lines)) size -= 1.0f;
    // Stepping can pass a fractional floor: with 14.5, a failed 15 leads to 14, which is lifted
    // back to 14.5.
    size = std::max(size, floor);
  }
  FitWidth_ = width;
  FitHeight_ = height;
  FitSize_ = size;
  bFitValid_ = true;
  return size;
}

float Text::PreferredSize(int axis, float cross) const {
  if (axis == 0) {
    float widest = 0.0f;
    // Unwrapped lines, without disturbing the cache of the drawn width.
    std::vector<Line> lines;
    BreakLines(Value_, FontSize_, 0.0f, lines);
    for (const Line& l : lines) widest = std::max(widest, l.Width);
    // Rounded up so that a rectangle of this width is never a fraction too narrow for the widest
    // line.
    return std::ceil(widest);
  }
  if (Value_.empty()) return 0.0f;
  return static_cast<float>(Lines(cross).size()) * LineHeight();
}

void Text::Draw(const UiDrawContext& ctx, const RectTransform& rt) const {
  if (Value_.empty()) return;
  const RectF r = rt.Rect();
  const float fontSize = FittedFontSize(r.w, r.h);
  const auto& lines = LinesAt(r.w, fontSize);
  const float lineH = LineHeightAt(fontSize);
  const float total = lineH * static_cast<float>(lines.size());
  const float fx = AnchorFractionX(Alignment), fy = AnchorFractionY(Alignment);
  // A fraction of 0 puts the block at the top edge, 1 at the bottom. In a rectangle from 0 to 100
  // with two lines of 20, 0.5 gives top 70 and line centres at 60 and 40.
  const float top = r.y + r.h - (r.h - total) * fy;
  const Affine2& m = rt.ToCanvas();
  const float pixelSize = fontSize * m.Scale().y * ctx.Scale;
  const float angle = ctx.OutAngle(m.Angle());
  const engine::Color fill = DrawColor();
  auto emit = [&](const Line& line, float x, float y, const engine::Color& color) {
    const Vec2 o = ctx.Out(m.Apply({x, y}));
    DrawCommand c = Draw::Text(line.Text, o.x, o.y, pixelSize, ctx.Tint(color), TextAlign::Left);
    c.Rotation = angle;
    ctx.Submit(std::move(c));
  };
  static constexpr float Around[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  for (size_t k = 0; k < lines.size(); ++k) {
    // An empty line draws nothing, but k still counts it, so the lines below keep their place.
    if (lines[k].Text.empty()) continue;
    const float x = r.x + (r.w - lines[k].Width) * fx;
    const float y = top - (static_cast<float>(k) + 0.5f) * lineH;
    if (bOutline && OutlineWidth > 0.0f) {
      // Takes the fill's alpha as well, so the outline fades with the text.
      const engine::Color outline{OutlineColor.r, OutlineColor.g, OutlineColor.b, OutlineColor.a * fill.a};
      for (const auto& d : Around) emit(lines[k], x + d[0] * OutlineWidth, y + d[1] * OutlineWidth, outline);
    }
    emit(lines[k], x, y, fill);
  }
}

}  // namespace engine
