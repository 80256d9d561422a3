/*
 * Places Text, Image and RawImage widgets on a canvas and checks the geometry and sizes that come
 * out. At places a widget from the bottom left, while BuildUIFrame returns screen vertices in
 * pixels from the top left, so expected y values are flipped against the 720-pixel height. Bounds
 * reduces a whole draw list to one box, which suits a canvas with a single visible widget.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

using namespace vb;

class TextImageTest : public UITest {
 protected:
  // The box of every vertex drawn, in the draw list's top-left pixels.
  static Rect Bounds(const UIDrawList& l) {
    // The limits start inside out so that the first vertex replaces them. An empty list gives x =
    // 1e9 and width -2e9.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const UIVertex& v : l.vertices) {
      x0 = std::min(x0, v.x);
      y0 = std::min(y0, v.y);
      x1 = std::max(x1, v.x);
      y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

TEST_F(TextImageTest, AlignmentPlacesTheTextInItsRect) {
  if (Font::Default()->fallback()) GTEST_SKIP() << "no font: nothing is drawn";
  Canvas* c = MakeCanvas();
  Text* t = CreateText(c->transform(), "Label", "Play", 30);
  At(t->gameObject(), 100, 100, 400, 200);  // top-left pixels: x 100..500, y 420..620
  struct Case {
    TextAnchor a;
    bool left, centreX, right, top, middle, bottom;
  };
  const Case cases[] = {
      {TextAnchor::UpperLeft, true, false, false, true, false, false},
      {TextAnchor::MiddleCenter, false, true, false, false, true, false},
      {TextAnchor::LowerRight, false, false, true, false, false, true},
  };
  for (const Case& k : cases) {
    t->alignment = k.a;
    Rect b = Bounds(BuildUIFrame(engine).screen);
    EXPECT_GE(b.x, 100);
    EXPECT_LE(b.xMax(), 500);
    EXPECT_GE(b.y, 420);
    EXPECT_LE(b.yMax(), 620);
    if (k.left) {
      EXPECT_LT(b.x, 110);
    }
    if (k.right) {
      EXPECT_GT(b.xMax(), 490);
    }
    // The rect's centre is (300, 520). The tolerances leave room for glyph boxes that do not fill
    // their line evenly.
    if (k.centreX) {
      EXPECT_NEAR(b.center().x, 300, 4);
    }
    if (k.top) {
      EXPECT_LT(b.y, 435);
    }
    if (k.bottom) {
      EXPECT_GT(b.yMax(), 600);
    }
    if (k.middle) {
      EXPECT_NEAR(b.center().y, 520, 8);
    }
  }
}

TEST_F(TextImageTest, WrappingAndTruncationFollowTheRect) {
  Canvas* c = MakeCanvas();
  Text* t = CreateText(c->transform(), "Label", "one two three four five six", 20);
  const Font& f = t->fontOrDefault();
  // The width holds "one two" with 2 pixels to spare, so "three" must wrap and the last three
  // words share two more lines: 4 lines. The height of 2.5 lines leaves room for two whole ones.
  float w = f.MeasureWidth("one two", 20) + 2;
  float lineH = f.LineHeight(20);
  At(t->gameObject(), 0, 0, w, lineH * 2.5f);
  es().UpdateLayout();
  EXPECT_EQ(t->Lines(w).size(), 4u);
  EXPECT_NEAR(t->preferredHeight(), lineH * 4, 0.01f);
  EXPECT_NEAR(t->preferredWidth(), std::ceil(f.MeasureWidth(t->text, 20)), 0.01f);
  // The measurements above work with the fallback font too, but the quad counts below need real
  // glyphs.
  if (f.fallback()) return;
  // One quad per letter and none for a space: "one two" gives 6, the whole text 3 + 3 + 5 + 4 + 4
  // + 3 = 22.
  auto glyphs = [&] { return BuildUIFrame(engine).screen.quadCount(); };
  EXPECT_EQ(glyphs(), 6u + 5u) << "two lines fit: 'one two' and 'three'";
  t->verticalOverflow = VerticalWrapMode::Overflow;
  EXPECT_EQ(glyphs(), 22u) << "every letter";
  t->horizontalOverflow = HorizontalWrapMode::Overflow;
  EXPECT_EQ(t->Lines(w).size(), 1u);
}

TEST_F(TextImageTest, NativeSizesComeFromTheContent) {
  Canvas* c = MakeCanvas();
  Image* img = CreateImage(c->transform(), "Icon", Color::White(), {10, 10});
  img->SetNativeSize();  // no sprite: unchanged
  EXPECT_EQ(RectTransform::Of(img)->sizeDelta, (Vector2{10, 10}));
  img->sprite = Sprite::Create(64, 32);
  img->SetNativeSize();
  EXPECT_EQ(RectTransform::Of(img)->sizeDelta, (Vector2{64, 32}));
  img->preserveAspect = true;
  At(img->gameObject(), 0, 0, 100, 100);
  // Measured before the next widgets are added, since Bounds covers everything on the canvas.
  Rect b = Bounds(BuildUIFrame(engine).screen);
  EXPECT_FLOAT_EQ(b.width, 100);
  EXPECT_FLOAT_EQ(b.height, 50) << "kept at 2:1 inside the square";

  auto* raw = CreateUIObject("Raw", c->transform())->AddComponent<RawImage>();
  raw->texture = Sprite::Create(200, 100);
  // Native size follows the part of the texture shown: 200 * 0.5 by 100 * 1 is 100 x 100.
  raw->uvRect = {0, 0, 0.5f, 1};
  raw->SetNativeSize();
  EXPECT_EQ(RectTransform::Of(raw)->sizeDelta, (Vector2{100, 100}));
  Text* t = CreateText(c->transform(), "T", "Hello", 20);
  t->SetNativeSize();
  EXPECT_NEAR(RectTransform::Of(t)->sizeDelta.x, t->preferredWidth(), 0.01f);
}
