/*
 * Measures and renders single lines of text with several font files. A line is decoded into code
 * points, each is given the first font that has its glyph, and neighbours with the same font are
 * joined into runs, which are then measured or drawn left to right. Fonts are opened on demand and
 * cached by file and size; the run list is shared scratch, overwritten by the next measure or
 * render. Without a usable primary font, measuring uses fixed advances and rendering gives null.
 */
#include "engine/render/FontSet.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr float NarrowAdvance = 0.6f;
constexpr float WideAdvance = 1.0f;
constexpr float FallbackLineHeight = 1.2f;

// Unique only while file indexes stay below 64: file 1 at size 16 gives 1025, but file 64 at size
// 16 would equal file 0 at size 17.
int64_t Key(int file, int pixelSize) { return static_cast<int64_t>(pixelSize) * 64 + file; }
}  // namespace

// Needs `i` inside the string, and moves it at least one byte, so loops over the text end. For the
// bytes C3 A9 the lead byte leaves 3 and the next adds six bits: 3 * 64 + 0x29 = 0xE9.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  int extra = 0;
  char32_t cp = 0;
  if (c < 0x80) {
    ++i;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    extra = 1, cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2, cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3, cp = c & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    if (i + k >= s.size() || (b(i + k) & 0xC0) != 0x80) {
      // Skips only the bytes that fitted; the one that broke the sequence is read again as a
      // possible start of the next code point.
      i += k;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  i += extra + 1;
  return cp;
}

bool IsWideCodePoint(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

FontSet::FontSet() { SetFiles(DefaultFiles()); }

FontSet::~FontSet() {
  // Fonts have to be closed before TTF_Quit shuts the library down.
  for (auto& [key, font] : Open_) TTF_CloseFont(font);
  if (bStarted_) TTF_Quit();
}

FontSet& FontSet::Shared() {
  static FontSet fonts;
  return fonts;
}

std::vector<std::string> FontSet::DefaultFiles() {
  std::vector<std::string> files{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
  for (const char* cjk :
       {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"}) {
    std::error_code ec;
    // The error_code overload reports a failed lookup as false instead of throwing.
    if (std::filesystem::exists(cjk, ec)) files.emplace_back(cjk);
  }
  return files;
}

void FontSet::SetFiles(std::vector<std::string> files) {
  // Cache keys hold indexes into the old list, so the open fonts must go with it. `Broken_` is
  // rebuilt to the same length as `Files_`, because Open indexes both with one number.
  for (auto& [key, font] : Open_) TTF_CloseFont(font);
  Open_.clear();
  Files_ = std::move(files);
  Broken_.assign(Files_.size(), false);
}

TTF_Font* FontSet::Open(int file, int pixelSize) {
  if (file < 0 || file >= static_cast<int>(Files_.size()) || Broken_[file]) return nullptr;
  if (auto it = Open_.find(Key(file, pixelSize)); it != Open_.end()) return it->second;
  if (!bStarted_) {
    // SDL_ttf counts its users, so this set and any renderer can start and stop it independently.
    if (TTF_Init() != 0) {
      Log::Error(std::string("Could not start the font system: ") + TTF_GetError());
      // Marking every file broken stops later calls from trying and logging again, until SetFiles
      // resets the flags.
      std::fill(Broken_.begin(), Broken_.end(), true);
      return nullptr;
    }
    bStarted_ = true;
  }
  TTF_Font* font = TTF_OpenFontIndex(Files_[file].c_str(), pixelSize, 0);
  if (!font) {
    Log::Error("Font could not be loaded: " + Files_[file]);
    Broken_[file] = true;
    return nullptr;
  }
  return Open_.emplace(Key(file, pixelSize), font).first->second;
}

bool FontSet::HasFonts(int pixelSize) { return Open(0, pixelSize) != nullptr; }

// Asking for a glyph may open fallback files, in list order, until one provides it.
int FontSet::FontFor(char32_t c, int pixelSize) {
  if (c < 0x80) return 0;  // every primary font has ASCII; spares a lookup per letter
  for (int f = 0; f < static_cast<int>(Files_.size()); ++f)
    if (TTF_Font* font = Open(f, pixelSize); font && TTF_GlyphIsProvided32(font, c)) return f;
  return 0;
}

// Overwrites earlier entries of `Runs_` to reuse their string buffers; `used` counts the valid
// ones and the rest are cut off at the end. If "ab" is in font 0, a following ideograph in font 1
// and "c" in font 0, three runs result.
void FontSet::SplitRuns(std::string_view utf8, int pixelSize) {
  size_t used = 0;
  for (size_t i = 0; i < utf8.size();) {
    const size_t start = i;
    const int f = FontFor(DecodeUtf8(utf8, i), pixelSize);
    if (used == 0 || Runs_[used - 1].Font != f) {
      if (used == Runs_.size()) Runs_.emplace_back();
      Runs_[used].Font = f;
      Runs_[used].Text.clear();
      ++used;
    }
    Runs_[used - 1].Text.append(utf8.substr(start, i - start));
  }
  Runs_.resize(used);
}

float FontSet::Measure(std::string_view utf8, int pixelSize) {
  pixelSize = std::max(pixelSize, 1);
  if (!HasFonts(pixelSize)) {
    float w = 0.0f;
    for (size_t i = 0; i < utf8.size();)
      w += (IsWideCodePoint(DecodeUtf8(utf8, i)) ? WideAdvance : NarrowAdvance) * pixelSize;
    return w;
  }
  SplitRuns(utf8, pixelSize);
  float w = 0.0f;
  for (const Run& r : Runs_) {
    int rw = 0, rh = 0;
    if (TTF_Font* font = Open(r.Font, pixelSize); font && TTF_SizeUTF8(font, r.Text.c_str(), &rw, &rh) == 0) w += rw;
  }
  return w;
}

float FontSet::LineHeight(int pixelSize) {
  pixelSize = std::max(pixelSize, 1);
  if (TTF_Font* font = Open(0, pixelSize)) return static_cast<float>(TTF_FontLineSkip(font));
  return FallbackLineHeight * pixelSize;
}

SDL_Surface* FontSet::Render(std::string_view utf8, int pixelSize) {
  pixelSize = std::max(pixelSize, 1);
  if (utf8.empty() || !HasFonts(pixelSize)) return nullptr;
  SplitRuns(utf8, pixelSize);
  if (Runs_.size() == 1) {
    TTF_Font* font = Open(Runs_[0].Font, pixelSize);
    return font ? TTF_RenderUTF8_Blended(font, Runs_[0].Text.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
  }
  // Several fonts: render each run and put them on the deepest ascent's baseline.
  std::vector<SDL_Surface*> parts;
  std::vector<int> ascents;
  int width = 0, maxAscent = 0;
  for (const Run& r : Runs_) {
    TTF_Font* font = Open(r.Font, pixelSize);
    SDL_Surface* s = font ? TTF_RenderUTF8_Blended(font, r.Text.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
    parts.push_back(s);
    ascents.push_back(font ? TTF_FontAscent(font) : 0);
    if (s) width += s->w;
    maxAscent = std::max(maxAscent, ascents.back());
  }
  int height = 1;
  // Each part is lowered by the gap between its ascent and the largest. Ascents 15 and 18 with
  // heights 20 and 24 put the first part at y 3, ending at 23, so the surface is 24 high.
  for (size_t k = 0; k < parts.size(); ++k)
    if (parts[k]) height = std::max(height, maxAscent - ascents[k] + parts[k]->h);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), height, 32, SDL_PIXELFORMAT_RGBA32);
  int x = 0;
  for (size_t k = 0; k < parts.size(); ++k) {
    if (!parts[k]) continue;
    if (out) {
      // Copies colour and alpha as they are. Blending onto the transparent surface would darken
      // the soft glyph edges.
      SDL_SetSurfaceBlendMode(parts[k], SDL_BLENDMODE_NONE);
      SDL_Rect dst{x, maxAscent - ascents[k], parts[k]->w, parts[k]->h};
      SDL_BlitSurface(parts[k], nullptr, out, &dst);
    }
    x += parts[k]->w;
    // Parts are freed even when the output surface could not be created.
    SDL_FreeSurface(parts[k]);
  }
  return out;
}

}  // namespace engine
