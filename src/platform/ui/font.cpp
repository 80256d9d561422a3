/*
 * Rasterizes Latin-1 and Cyrillic glyphs with stb_truetype into one sprite and answers text
 * metrics from the recorded glyph boxes. Load reads a file and hands it to Bake; measuring,
 * wrapping and drawing then decode UTF-8, look glyphs up through Find and scale them from the bake
 * size. A font starts as the fallback and stops being one only when Bake has filled its tables.
 * Until then Find returns null and callers use a fixed width.
 */
#include "platform/ui/font.h"

#include <stb/stb_truetype.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/engine/log.h"

namespace vb {
namespace {
constexpr int kAtlasW = 1024;
constexpr int kWhiteRows = 8;
constexpr uint32_t kCyrFirst = 0x400, kCyrCount = 0x100;
}  // namespace

Font::Font() {
  // The fallback: a small white atlas, blank glyphs, fixed-width metrics.
  atlas_ = Sprite::Create(8, 8, Color32(255, 255, 255, 255));
  atlas_->set_name("font atlas (fallback)");
  whiteUV_ = {0.5f, 0.5f};
}

Font::~Font() = default;

// The caller must ensure i < s.size(), as the first byte is read unchecked. At least one byte is
// consumed per call, so decoding loops end. Bytes D0 AF: one extra byte, D0 & 1F = 10, then 10 <<
// 6 | 2F = 42F, all in hex.
uint32_t Font::NextCodePoint(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF8 ? -1 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return '?';
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // Leaves i on the offending byte, so the next call decodes it as a fresh start.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
    cp = cp << 6 | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

std::shared_ptr<Font> Font::Default() {
  static std::shared_ptr<Font> font;
  static std::once_flag once;
  // Makes concurrent first callers wait for a single load.
  std::call_once(once, [] {
    std::string error;
    font = Load(kDefaultPath, error);
    if (font->fallback()) Debug::LogWarning("UI font: " + error + "; text uses fixed-width metrics and is not drawn");
  });
  return font;
}

std::shared_ptr<Font> Font::Load(const std::string& path, std::string& error) {
  auto font = std::make_shared<Font>();
  std::vector<unsigned char> ttf;
  std::error_code ec;
  // A directory can open as a stream on some platforms and fail only when read. The error_code
  // overload keeps a missing path from throwing; it ends up as an empty read.
  if (!std::filesystem::is_directory(path, ec)) {
    std::ifstream in(path, std::ios::binary);
    try {
      ttf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
      // Drops partly read data, so a failed read is reported as unreadable instead of being baked.
      ttf.clear();
    }
  }
  if (ttf.empty()) {
    error = "cannot read the font " + path;
    return font;
  }
  if (!font->Bake(ttf, error)) {
    error += ": " + path;
    // Returns a new font because Bake may already have changed the line metrics before failing.
    return std::make_shared<Font>();
  }
  return font;
}

bool Font::Bake(const std::vector<unsigned char>& ttf, std::string& error) {
  stbtt_fontinfo info;
  int offset = stbtt_GetFontOffsetForIndex(ttf.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&info, ttf.data(), offset)) {
    error = "not a TrueType font";
    return false;
  }
  float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  // Stored per pixel of size. Descent is normally negative, so subtracting it adds height: ascent
  // 1500, descent -500 and gap 200 give scale 32 / 2000 = 0.016, ascent 0.75 and line height 1.1.
  ascent_ = ascent * scale / kBakeSize;
  lineHeight_ = (ascent - descent + gap) * scale / kBakeSize;

  std::vector<stbtt_packedchar> latin(256 - 32), cyr(kCyrCount);
  // Tries heights 256, 512, 1024 and 2048 and keeps the first that holds both ranges.
  for (int h = 256; h <= 2048; h *= 2) {
    std::vector<unsigned char> alpha(static_cast<size_t>(kAtlasW) * (h + kWhiteRows));
    stbtt_pack_context pc;
    // The packer is told only about h rows, so it cannot write into the white rows below. One
    // pixel of padding keeps neighbouring glyphs apart.
    if (!stbtt_PackBegin(&pc, alpha.data(), kAtlasW, h, kAtlasW, 1, nullptr)) continue;
    stbtt_PackSetOversampling(&pc, 1, 1);
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = kBakeSize;
    ranges[0].first_unicode_codepoint_in_range = 32;
    ranges[0].num_chars = 256 - 32;
    ranges[0].chardata_for_range = latin.data();
    ranges[1].font_size = kBakeSize;
    ranges[1].first_unicode_codepoint_in_range = static_cast<int>(kCyrFirst);
    ranges[1].num_chars = static_cast<int>(kCyrCount);
    ranges[1].chardata_for_range = cyr.data();
    int ok = stbtt_PackFontRanges(&pc, ttf.data(), 0, ranges, 2);
    stbtt_PackEnd(&pc);
    if (!ok) continue;
    // A white block under the glyphs for plain-colour quads.
    for (size_t i = static_cast<size_t>(kAtlasW) * h; i < alpha.size(); ++i) alpha[i] = 255;
    int fullH = h + kWhiteRows;
    std::vector<uint8_t> rgba(alpha.size() * 4);
    for (size_t i = 0; i < alpha.size(); ++i) {
      rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
      rgba[i * 4 + 3] = alpha[i];
    }
    atlas_ = std::make_shared<Sprite>(kAtlasW, fullH, std::move(rgba));
    atlas_->set_name("font atlas");
    // Aims at the middle of the white rows: with h = 512, v is 516 / 520, about 0.992.
    whiteUV_ = {0.5f, (h + kWhiteRows / 2.0f) / fullH};
    auto take = [&](const stbtt_packedchar& p, uint32_t cp) {
      // Glyph index 0 means the font lacks the character, which Find then replaces with '?'.
      bool present = stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) != 0;
      return Baked{float(p.x0), float(p.y0), float(p.x1), float(p.y1), p.xoff, p.yoff, p.xadvance, present};
    };
    // Codes 0 to 31 stay marked absent, but have entries so the table can be indexed by code
    // point.
    latin_.assign(256, Baked{0, 0, 0, 0, 0, 0, 0, false});
    for (uint32_t c = 32; c < 256; ++c) latin_[c] = take(latin[c - 32], c);
    cyrillic_.resize(kCyrCount);
    for (uint32_t c = 0; c < kCyrCount; ++c) cyrillic_[c] = take(cyr[c], kCyrFirst + c);
    // Cleared last, because Find indexes both tables without checking their size once this is
    // false.
    fallback_ = false;
    return true;
  }
  error = "the glyphs do not fit the atlas";
  return false;
}

const Font::Baked* Font::Find(uint32_t cp) const {
  if (fallback_) return nullptr;
  const Baked* b = nullptr;
  if (cp < 256) b = &latin_[cp];
  else if (cp >= kCyrFirst && cp < kCyrFirst + kCyrCount) b = &cyrillic_[cp - kCyrFirst];
  // The '?' entry is returned even if the font lacks that glyph too, so only the fallback gives
  // null.
  if (!b || !b->present) b = &latin_['?'];
  return b;
}

bool Font::Glyph(uint32_t cp, float size, GlyphQuad& q, float& advance) const {
  if (cp < 32) cp = '?';
  const Baked* b = Find(cp);
  if (!b) {
    // The advance is set on each path, so the pen can move on even when there is nothing to draw;
    // the quad is then left untouched.
    advance = 0.6f * size;
    return false;
  }
  float f = size / kBakeSize;
  advance = b->advance * f;
  if (b->x1 <= b->x0 || b->y1 <= b->y0) return false;
  // The atlas box doubles as the glyph's size only because Bake uses an oversampling of 1.
  float w = b->x1 - b->x0, h = b->y1 - b->y0;
  q.x0 = b->xoff * f;
  q.y0 = b->yoff * f;
  q.x1 = (b->xoff + w) * f;
  q.y1 = (b->yoff + h) * f;
  float aw = static_cast<float>(atlas_->width()), ah = static_cast<float>(atlas_->height());
  q.u0 = b->x0 / aw;
  q.v0 = b->y0 / ah;
  q.u1 = b->x1 / aw;
  q.v1 = b->y1 / ah;
  return true;
}

// Adds up advances without kerning, so widths of pieces can be summed, as WrapLines does. In the
// fallback, "Play" at size 32 is 4 x 0.6 x 32 = 76.8.
float Font::MeasureWidth(std::string_view s, float size) const {
  float w = 0;
  size_t i = 0;
  while (i < s.size()) {
    uint32_t cp = NextCodePoint(s, i);
    if (cp < 32) cp = '?';
    const Baked* b = Find(cp);
    w += b ? b->advance * size / kBakeSize : 0.6f * size;
  }
  return w;
}

// Each newline starts another line, so an empty text gives one empty line and "a\n" gives "a" and
// an empty one.
std::vector<std::string> Font::WrapLines(std::string_view s, float size, float maxWidth) const {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t nl = s.find('\n', start);
    std::string_view para = s.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (maxWidth <= 0 || MeasureWidth(para, size) <= maxWidth) {
      lines.emplace_back(para);
    } else {
      // Greedy by words; a word wider than the line is cut by characters.
      std::string line;
      float lineW = 0;
      size_t i = 0;
      while (i < para.size()) {
        size_t sp = para.find(' ', i);
        std::string_view word = para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
        float ww = MeasureWidth(word, size);
        float spaceW = line.empty() ? 0 : MeasureWidth(" ", size);
        // The space at a break belongs to neither line. In the fallback at size 10 and width 32,
        // "ab cd" takes 30 and fits; adding " ef" makes 48, so "ef" starts a new line.
        if (!line.empty() && lineW + spaceW + ww > maxWidth) {
          lines.push_back(line);
          line.clear();
          lineW = 0;
          spaceW = 0;
        }
        if (line.empty() && ww > maxWidth) {
          size_t k = 0;
          while (k < word.size()) {
            size_t before = k;
            uint32_t cp = NextCodePoint(word, k);
            (void)cp;
            // Cuts along decoded code points, so a multi-byte character is not split.
            std::string_view ch = word.substr(before, k - before);
            float cw = MeasureWidth(ch, size);
            // An empty line accepts its first character even if that is too wide, so the loop
            // advances without emitting empty lines. The word's tail stays in line for the next
            // word to join.
            if (!line.empty() && lineW + cw > maxWidth) {
              lines.push_back(line);
              line.clear();
              lineW = 0;
            }
            line += ch;
            lineW += cw;
          }
        } else {
          // A double space yields an empty word that adds just its space; at the start of a line
          // it adds nothing.
          if (!line.empty()) line += ' ';
          line += word;
          lineW += spaceW + ww;
        }
        if (sp == std::string_view::npos) break;
        i = sp + 1;
      }
      lines.push_back(line);
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace vb
