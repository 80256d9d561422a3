// gl_text.h: screen text from a TrueType font baked into a glyph atlas.
//
//   vb::GlText text;
//   if (!text.Init("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", why)) ...  // text is then skipped
//   text.AddRect(8, 8, 200, 60, {0, 0, 0, 0.5f});           // pixels, top left origin
//   text.AddText("12.3 ms", 12, 10, vb::Color::White(), 1);
//   int drawCalls = text.Flush(width, height);               // one call for everything added
//
// Needs a current GL context. Characters: UTF-8 text, code points 32..255
// drawn, others shown as '?'. A line is kPixelHeight * scale pixels tall.
#pragma once

#include <GLES3/gl3.h>

#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace vb {

class GlText {
 public:
  static constexpr float kPixelHeight = 22;  // matches HudText::kLineHeight

  GlText() = default;
  ~GlText();
  GlText(const GlText&) = delete;
  GlText& operator=(const GlText&) = delete;

  bool Init(const std::string& fontPath, std::string& why);
  void Shutdown();
  bool ready() const { return program_ != 0; }

  float Width(const std::string& text, float scale) const;
  void AddText(const std::string& text, float x, float top, Color color, float scale);
  // Also shadowed by one pixel for reading over bright ground.
  void AddShadowedText(const std::string& text, float x, float top, Color color, float scale);
  void AddRect(float x, float y, float w, float h, Color color);
  int Flush(int width, int height);

 private:
  struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
  };
  struct Glyph {
    float x0, y0, x1, y1;  // atlas pixels
    float xoff, yoff, advance;
  };
  void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color c);

  static constexpr int kAtlasW = 512, kAtlasH = 512;
  static constexpr int kFirst = 32, kCount = 224;
  std::vector<Glyph> glyphs_;
  float ascent_ = 0;
  GLuint program_ = 0, texture_ = 0, vao_ = 0, vbo_ = 0;
  GLint projectionLoc_ = -1;
  std::vector<Vertex> vertices_;
};

}  // namespace vb
