/*
 * Bakes one font into a one-channel atlas, then turns strings and rectangles into textured
 * triangles. AddText and AddRect only append to vertices_; Flush uploads the list, draws it in one
 * call and empties it, so later additions cover earlier ones. program_ doubles as the ready flag:
 * until Init succeeds, adding and flushing draw nothing. Flush leaves blending, depth test and
 * culling as the caller set them.
 */
#include "platform/desktop/gl_text.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "platform/desktop/gl_shaders.h"
#include "platform/desktop/render_math.h"

namespace vb {
namespace {

// Decodes one UTF-8 code point; malformed bytes count as one '?'.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
  // Reads without a bounds check, so the caller must make sure i is inside the string.
  unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return '?';
  // The mask narrows with the length: 0x1F, 0x0F or 0x07 for 1, 2 or 3 following bytes. For C3 A9
  // the lead gives 3, and 3 << 6 | 0x29 is 233.
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so the next call starts on it and a valid character
    // after a cut-off sequence is still decoded.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
    cp = cp << 6 | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

}  // namespace

// Makes GL calls only if objects are still held, in which case their context must be current.
GlText::~GlText() { Shutdown(); }

// Checks the font and bakes it before creating any GL object, so a bad file leaves ready() false.
// The font bytes are needed only during this call, as the bitmap and glyph boxes hold all that
// drawing uses.
bool GlText::Init(const std::string& fontPath, std::string& why) {
  std::ifstream in(fontPath, std::ios::binary);
  std::vector<unsigned char> font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (font.empty()) {
    why = "cannot read the font " + fontPath;
    return false;
  }
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0))) {
    why = "not a TrueType font: " + fontPath;
    return false;
  }
  float px = kPixelHeight * 0.82f;  // glyph size; the rest is line spacing
  float fontScale = stbtt_ScaleForPixelHeight(&info, px);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  // Distance from the top of a line to its baseline. descent is negative, so the glyphs span 18.04
  // of the 22 pixels, and half of the remaining 3.96 goes above them.
  ascent_ = ascent * fontScale + (kPixelHeight - (ascent - descent) * fontScale) / 2;

  std::vector<unsigned char> bitmap(kAtlasW * kAtlasH);
  std::vector<stbtt_bakedchar> baked(kCount);
  int used = stbtt_BakeFontBitmap(font.data(), 0, px, bitmap.data(), kAtlasW, kAtlasH, kFirst, kCount, baked.data());
  // A positive result is the first unused row, and zero or less means not every glyph fitted. The
  // last four rows must stay free for the solid corner written next.
  if (used <= 0 || used > kAtlasH - 4) {
    why = "the glyph atlas is too small";
    return false;
  }
  // A solid corner for panels.
  for (int y = kAtlasH - 4; y < kAtlasH; ++y)
    for (int x = kAtlasW - 4; x < kAtlasW; ++x) bitmap[y * kAtlasW + x] = 255;
  glyphs_.resize(kCount);
  for (int i = 0; i < kCount; ++i) {
    const stbtt_bakedchar& b = baked[i];
    glyphs_[i] = {float(b.x0), float(b.y0), float(b.x1), float(b.y1), b.xoff, b.yoff, b.xadvance};
  }

  program_ = BuildProgram(kTextVertexShader, kTextFragmentShader, why);
  if (!program_) return false;
  projectionLoc_ = glGetUniformLocation(program_, "u_projection");
  glUseProgram(program_);
  // Unit 0 is the one Flush binds the atlas to.
  glUniform1i(glGetUniformLocation(program_, "u_atlas"), 0);

  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Rows are single bytes with no padding; the default alignment of 4 would suit only widths
  // divisible by four.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasW, kAtlasH, 0, GL_RED, GL_UNSIGNED_BYTE, bitmap.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
  glBindVertexArray(0);
  return true;
}

// Zeroing the names makes a second call do nothing and turns ready() false.
void GlText::Shutdown() {
  if (program_) glDeleteProgram(program_);
  if (texture_) glDeleteTextures(1, &texture_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  program_ = texture_ = vbo_ = vao_ = 0;
}

// Decodes and substitutes exactly as AddText does, so the measured width matches the pen's travel.
// Gives 0 before any glyphs are loaded.
float GlText::Width(const std::string& text, float scale) const {
  if (glyphs_.empty()) return 0;
  float w = 0;
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = NextCodePoint(text, i);
    if (cp < kFirst || cp >= uint32_t(kFirst + kCount)) cp = '?';
    w += glyphs_[cp - kFirst].advance;
  }
  return w * scale;
}

void GlText::Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color c) {
  Color32 k = Color32::FromColor(c);
  Vertex a{x0, y0, u0, v0, k.r, k.g, k.b, k.a}, b{x1, y0, u1, v0, k.r, k.g, k.b, k.a};
  Vertex d{x0, y1, u0, v1, k.r, k.g, k.b, k.a}, e{x1, y1, u1, v1, k.r, k.g, k.b, k.a};
  vertices_.insert(vertices_.end(), {a, b, e, a, e, d});
}

void GlText::AddText(const std::string& text, float x, float top, Color color, float scale) {
  if (!ready()) return;
  float penX = x, baseline = top + ascent_ * scale;
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = NextCodePoint(text, i);
    if (cp < kFirst || cp >= uint32_t(kFirst + kCount)) cp = '?';
    const Glyph& g = glyphs_[cp - kFirst];
    // A glyph with an empty box, such as the space, only moves the pen.
    if (g.x1 > g.x0) {
      float qx = penX + g.xoff * scale, qy = baseline + g.yoff * scale;
      Quad(qx, qy, qx + (g.x1 - g.x0) * scale, qy + (g.y1 - g.y0) * scale, g.x0 / kAtlasW, g.y0 / kAtlasH,
           g.x1 / kAtlasW, g.y1 / kAtlasH, color);
    }
    penX += g.advance * scale;
  }
}

void GlText::AddShadowedText(const std::string& text, float x, float top, Color color, float scale) {
  // The shadow goes in first so that the coloured text covers it.
  AddText(text, x + 1, top + 1, {0, 0, 0, color.a * 0.75f}, scale);
  AddText(text, x, top, color, scale);
}

void GlText::AddRect(float x, float y, float w, float h, Color color) {
  if (!ready()) return;
  // All four corners use the one point (510, 510), the middle of the solid block, so linear
  // filtering reads nothing but full coverage.
  float u = (kAtlasW - 2) / float(kAtlasW), v = (kAtlasH - 2) / float(kAtlasH);
  Quad(x, y, x + w, y + h, u, v, u, v, color);
}

int GlText::Flush(int width, int height) {
  if (!ready() || vertices_.empty()) {
    // Emptied even when nothing can be drawn, so the list never carries over.
    vertices_.clear();
    return 0;
  }
  glUseProgram(program_);
  Mat4 proj = OrthoPixelsTopLeft(static_cast<float>(width), static_cast<float>(height));
  glUniformMatrix4fv(projectionLoc_, 1, GL_FALSE, proj.m);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // A fresh store every frame: the driver need not wait for last frame's draw.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  glBindVertexArray(0);
  vertices_.clear();
  return 1;
}

}  // namespace vb
