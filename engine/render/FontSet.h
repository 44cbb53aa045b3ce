#pragma once
// Fonts for text: a primary TTF file and fallbacks, chosen glyph by glyph,
// so one string can mix Latin, Cyrillic, CJK and Hangul.
//
// Rules:
// - A code point is drawn with the first font that has it, else with the
//   primary font (which shows its missing-glyph box). Consecutive code
//   points of one font form a run; runs sit side by side on one baseline.
// - Measuring needs no window or renderer: SDL_ttf reads the same font
//   files headless, so widths are the real ones and the same on every run.
// - Without any readable font, measuring falls back to fixed advances:
//   0.6 of the pixel size for a narrow code point, 1.0 for a wide one (CJK,
//   Hangul, full-width forms), and a line height of 1.2 of the size. This
//   is deterministic too, and documented so tests can rely on it.
// - Fonts open lazily, once per (file, pixel size); a file that fails to
//   open is reported once and skipped.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine {

// The code point at `i` (advancing `i`); U+FFFD for a bad byte sequence.
char32_t DecodeUtf8(std::string_view s, size_t& i);
// Full-width scripts: CJK ideographs, kana, Hangul, full-width forms.
bool IsWideCodePoint(char32_t c);

class FontSet {
 public:
  FontSet();
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // DejaVu Sans, then the CJK fonts Debian installs (Noto CJK, WenQuanYi).
  static FontSet& Shared();
  static std::vector<std::string> DefaultFiles();

  void SetFiles(std::vector<std::string> files);
  const std::vector<std::string>& Files() const { return Files_; }
  // Whether real font metrics are in use (else the fixed advances).
  bool HasFonts(int pixelSize = 16);

  // Width in pixels of one line of `utf8` at `pixelSize`.
  float Measure(std::string_view utf8, int pixelSize);
  // Distance between baselines of two lines, pixels.
  float LineHeight(int pixelSize);
  // The line in white on a transparent surface (the caller frees it); null
  // without fonts or for empty text.
  SDL_Surface* Render(std::string_view utf8, int pixelSize);

 private:
  struct Run {
    int Font = 0;
    std::string Text;
  };
  TTF_Font* Open(int file, int pixelSize);
  // The index of the font that draws `c` (0 when none has it).
  int FontFor(char32_t c, int pixelSize);
  void SplitRuns(std::string_view utf8, int pixelSize);

  std::vector<std::string> Files_;
  std::unordered_map<int64_t, TTF_Font*> Open_;
  std::vector<bool> Broken_;
  std::vector<Run> Runs_;  // reused between calls
  bool bStarted_ = false;
};

}  // namespace engine
