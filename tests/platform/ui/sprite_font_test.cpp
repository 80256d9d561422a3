/*
 * Checks picture loading and font metrics, including how both behave on bad input. The sprite
 * tests write their own small files to a temporary directory and load them back, so no assets are
 * needed. A failed sprite load gives null and an error text, whereas a failed font load still
 * returns a usable font next to its error. Text widths are compared with other measured widths,
 * and with fixed numbers only for the fallback font.
 */
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>

#include "platform/ui/font.h"
#include "platform/ui/sprite.h"

using namespace vb;

namespace {
// The process id in the directory name keeps test processes running at the same time from
// overwriting each other's files.
std::string TempPath(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("vb_sprite_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}
}  // namespace

TEST(SpriteTest, LoadsAPngWithItsPixelsAndName) {
  std::string path = TempPath("Icon.png");
  // RGBA bytes by row from the top: red and green, then blue and a fully transparent white. The
  // last argument of the write call below is the row stride, 2 pixels * 4 bytes = 8.
  const unsigned char px[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 0};
  ASSERT_TRUE(stbi_write_png(path.c_str(), 2, 2, 4, px, 8));
  std::string error;
  auto s = Sprite::Load(path, error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->width(), 2);
  EXPECT_EQ(s->height(), 2);
  EXPECT_EQ(s->name(), "Icon");
  EXPECT_EQ(s->GetPixel(1, 0), Color32(0, 255, 0, 255)) << "row 0 is the top";
  EXPECT_EQ(s->GetPixel(1, 1), Color32(255, 255, 255, 0));
  uint64_t v = s->version();
  s->SetPixel(0, 0, Color32(1, 2, 3, 4));
  // Writing a pixel must raise the version, which is how a holder of the sprite can notice that
  // its content changed.
  EXPECT_GT(s->version(), v);
  EXPECT_NE(Sprite::Create(1, 1)->id(), s->id());
}

TEST(SpriteTest, BadFilesGiveNullAndAClearError) {
  std::string garbage = TempPath("garbage.png");
  std::ofstream(garbage) << "not a picture at all";
  std::string truncated = TempPath("truncated.png");
  {
    const unsigned char px[4] = {1, 2, 3, 4};
    std::string full = TempPath("full.png");
    stbi_write_png(full.c_str(), 1, 1, 4, px, 4);
    std::ifstream in(full, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  }
  std::string empty = TempPath("empty.png");
  // Creates a file of zero bytes. Braces are needed, since with parentheses the statement would
  // declare a variable called empty.
  std::ofstream{empty};
  const struct {
    std::string path;
    const char* says;
  } cases[] = {{TempPath("missing.png"), "cannot open"},
               {garbage, "not a picture"},
               {truncated, "picture"},
               {empty, "empty"},
               {std::filesystem::temp_directory_path().string(), "picture"}};
  for (const auto& c : cases) {
    std::string error;
    // Each case must return null and leave an error holding both the expected phrase and the path.
    // The last case passes a directory in place of a file.
    EXPECT_EQ(Sprite::Load(c.path, error), nullptr) << c.path;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_NE(error.find(c.path), std::string::npos) << "names the file: " << error;
  }
}

TEST(FontTest, MeasuresAndWrapsWithTheDefaultFont) {
  auto f = Font::Default();
  ASSERT_TRUE(f->atlas());
  float a = f->MeasureWidth("Play", 20), b = f->MeasureWidth("Play", 40);
  EXPECT_GT(a, 0);
  EXPECT_NEAR(b, 2 * a, 0.01f) << "metrics scale with the size";
  // The small extra width keeps rounding from pushing "two" to the next line. The newline in the
  // text always ends a line, so "four" stands alone although "three" leaves room or not.
  auto lines = f->WrapLines("one two three\nfour", 20, f->MeasureWidth("one two", 20) + 1);
  EXPECT_EQ(lines, (std::vector<std::string>{"one two", "three", "four"}));
  auto cut = f->WrapLines("abcdefgh", 20, f->MeasureWidth("abc", 20) + 0.5f);
  EXPECT_EQ(cut.front(), "abc") << "a word too long for a line is cut by characters";
  // The white block is opaque white.
  Vector2 w = f->whiteUV();
  // The UV is a fraction of the atlas size, so multiplying by width and height gives the pixel to
  // look up.
  Color32 px = f->atlas()->GetPixel(static_cast<int>(w.x * f->atlas()->width()),
                                    static_cast<int>(w.y * f->atlas()->height()));
  EXPECT_EQ(px, Color32(255, 255, 255, 255));
}

TEST(FontTest, AMissingFontFallsBackToFixedWidthMetrics) {
  std::string error;
  auto f = Font::Load("/nonexistent/font.ttf", error);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->fallback());
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
  // The fallback advances 0.6 of the size per character: at size 10 that is 6, so four characters
  // take 24. In the next check "aa bb" would need 30, and a limit of 15 splits it into two lines
  // of 12.
  EXPECT_FLOAT_EQ(f->MeasureWidth("abcd", 10), 24);
  EXPECT_EQ(f->WrapLines("aa bb", 10, 15).size(), 2u);
  Font::GlyphQuad q;
  float adv = 0;
  // There is no picture for the glyph, hence false, but the advance is still set so that text can
  // be laid out.
  EXPECT_FALSE(f->Glyph('a', 10, q, adv));
  EXPECT_FLOAT_EQ(adv, 6);
  // Malformed UTF-8 counts as one character each.
  EXPECT_FLOAT_EQ(f->MeasureWidth("\xff\xfe", 10), 12);
}
