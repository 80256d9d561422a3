// font.h: the UI's font: glyphs baked into an atlas on the CPU, metrics for layout.
//
//   std::shared_ptr<vb::Font> f = vb::Font::Default();   // DejaVu Sans, made once
//   float w = f->MeasureWidth("Play", 32);                 // pixels at size 32
//   std::vector<std::string> lines = f->WrapLines(text, 24, 300);
//   f->atlas();                                            // RGBA8: white, alpha = coverage
//
// Works headless: layout, wrapping and hit-testing need no GL. Glyphs of
// Latin-1 and Cyrillic are baked (at kBakeSize pixels, scaled for other
// sizes); other code points show as '?'. The atlas has a white block, so
// plain-colour quads sample the same texture as text (one batch for both).
// When the font file is missing or broken, a fixed-width metric (0.6 of the
// size per character) keeps layout working and glyphs are left blank;
// Default() logs that once as a warning.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/ui/sprite.h"

namespace vb {

class Font {
 public:
  static constexpr float kBakeSize = 32;
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  // The process's default font (DejaVu Sans, or the fallback).
  static std::shared_ptr<Font> Default();
  // Never null: a font that fails to load is the fallback, with `error` set.
  static std::shared_ptr<Font> Load(const std::string& path, std::string& error);

  bool fallback() const { return fallback_; }
  // Line height and ascent (baseline below the line's top) at a size, pixels.
  float LineHeight(float size) const { return lineHeight_ * size; }
  float Ascent(float size) const { return ascent_ * size; }
  // Width of one line of UTF-8 text (newlines are not special here).
  float MeasureWidth(std::string_view utf8, float size) const;
  // Breaks text into lines: at '\n', and (maxWidth > 0) at spaces so that a
  // line fits maxWidth; a word longer than the width is broken by characters.
  std::vector<std::string> WrapLines(std::string_view utf8, float size, float maxWidth) const;

  struct GlyphQuad {
    float x0, y0, x1, y1;  // pixels, y down, relative to the pen at the baseline
    float u0, v0, u1, v1;
  };
  // The glyph of a code point at a size; false for blank ones (space, fallback).
  bool Glyph(uint32_t codePoint, float size, GlyphQuad& quad, float& advance) const;

  const std::shared_ptr<Sprite>& atlas() const { return atlas_; }
  // Texture coordinates of the middle of the white block.
  Vector2 whiteUV() const { return whiteUV_; }

  // Decodes one UTF-8 code point at i and moves i on; malformed bytes give '?'.
  static uint32_t NextCodePoint(std::string_view s, size_t& i);

  Font();  // the fallback; use Default() or Load()
  ~Font();

 private:
  struct Baked {
    float x0, y0, x1, y1;  // atlas pixels
    float xoff, yoff, advance;
    bool present;
  };
  const Baked* Find(uint32_t cp) const;
  bool Bake(const std::vector<unsigned char>& ttf, std::string& error);

  bool fallback_ = true;
  float lineHeight_ = 1.2f, ascent_ = 0.95f;  // per pixel of size
  std::vector<Baked> latin_;                  // 0..255
  std::vector<Baked> cyrillic_;               // 0x400..0x4FF
  std::shared_ptr<Sprite> atlas_;
  Vector2 whiteUV_;
};

}  // namespace vb
