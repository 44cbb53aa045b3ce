#pragma once
// Text: UTF-8 text in its rectangle.
//
// Rules:
// - FontSize is the font's pixel size at the reference resolution (canvas
//   units); lines are the font's line height times LineSpacing apart.
// - Lines break at "\n"; with bWrap they also break where the next word
//   would pass the rectangle's width: after spaces, and on either side of a
//   wide character (CJK, Hangul), which need no spaces. A word wider than a
//   whole line breaks between code points.
// - Alignment places the block of lines in the rectangle (each line aligned
//   on its own across).
// - Glyphs come from the renderer's font set (engine/render/FontSet.h):
//   DejaVu Sans for Latin and Cyrillic with Noto CJK behind it, chosen per
//   glyph. Widths are measured with the same fonts at the reference size,
//   so layout is the same headless and in a window, at any window size;
//   without any font the set's fixed advances are used (see FontSet).
// - An outline draws the text in OutlineColor, OutlineWidth canvas units
//   around, under the text itself.
// - BestFit (off by default): when the text at FontSize does not fit its
//   rectangle (a line wider than it, or the lines taller than it), it is
//   drawn at the largest whole size down to MinFontSize that fits, wrapped
//   again at that size when Wrap is on. A text that fits keeps FontSize; one
//   that fits at no size is drawn at MinFontSize. Layout (PreferredSize)
//   still asks for FontSize: fitting only ever shrinks what is drawn.
// - Change the text and its size through the setters (they mark layout).
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

class Text : public Graphic {
 public:
  TextAnchor Alignment = TextAnchor::UpperLeft;
  bool bOutline = false;
  engine::Color OutlineColor = engine::Color::Black();
  float OutlineWidth = 1.0f;

  template <class A>
  void Reflect(A& a) {
    Graphic::Reflect(a);
    a.Field("Text", Value_);
    a.Field("FontSize", FontSize_);
    a.Field("LineSpacing", LineSpacing_);
    a.Field("Wrap", bWrap_);
    a.Field("Alignment", Alignment);
    a.Field("Outline", bOutline);
    a.Field("OutlineColor", OutlineColor);
    a.Field("OutlineWidth", OutlineWidth);
    a.Field("BestFit", bBestFit_);
    a.Field("MinFontSize", MinFontSize_);
  }

  const std::string& Value() const { return Value_; }
  void SetText(std::string value);
  float FontSize() const { return FontSize_; }
  void SetFontSize(float size);
  float LineSpacing() const { return LineSpacing_; }
  void SetLineSpacing(float spacing);
  bool Wrap() const { return bWrap_; }
  void SetWrap(bool bWrap);
  bool BestFit() const { return bBestFit_; }
  void SetBestFit(bool bBestFit);
  float MinFontSize() const { return MinFontSize_; }
  void SetMinFontSize(float size);
  // The size the text is drawn at in a rectangle of `width` x `height`
  // canvas units (FontSize unless BestFit shrinks it; see the rules).
  float FittedFontSize(float width, float height) const;

  struct Line {
    std::string Text;
    float Width = 0.0f;  // canvas units
  };
  // The lines at `width` (wrapping only when bWrap), cached for the last width.
  const std::vector<Line>& Lines(float width) const;
  float LineHeight() const;
  // The same at another font size (the fitted one).
  const std::vector<Line>& LinesAt(float width, float fontSize) const;
  float LineHeightAt(float fontSize) const;

  // One line's width in canvas units at `fontSize`.
  static float Measure(std::string_view utf8, float fontSize);

  void Draw(const UiDrawContext& ctx, const RectTransform& rt) const override;
  // Width: the widest unwrapped line; height: the lines at width `cross`.
  float PreferredSize(int axis, float cross) const override;

 private:
  void Changed();
  std::string Value_;
  float FontSize_ = 24.0f;
  float LineSpacing_ = 1.0f;
  bool bWrap_ = false;
  bool bBestFit_ = false;
  float MinFontSize_ = 14.0f;
  mutable std::vector<Line> Lines_;
  mutable float LinesWidth_ = -1.0f;
  mutable float LinesSize_ = -1.0f;
  mutable bool bLinesValid_ = false;
  mutable float FitWidth_ = -1.0f, FitHeight_ = -1.0f, FitSize_ = 0.0f;
  mutable bool bFitValid_ = false;
};

// Breaks `text` into lines no wider than `width` (canvas units) at `fontSize`;
// `width` <= 0 breaks only at "\n".
void BreakLines(std::string_view text, float fontSize, float width, std::vector<Text::Line>& out);

}  // namespace engine
