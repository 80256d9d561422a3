/*
 * Checks the vertices, indices and batches that BuildUIFrame makes from a widget tree. Widgets on
 * a screen canvas go into f.screen in drawing order, and a change of texture starts a new batch.
 * World-space canvases go into f.world instead, each with its own origin, scale and vertex list.
 * Every build reads the current widget state, so the tests change a field and build again to see
 * its effect.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

using namespace vb;

class UIDrawListTest : public UITest {};

TEST_F(UIDrawListTest, APanelOfFiftyWidgetsIsOneBatch) {
  Canvas* c = CreateCanvas("Canvas", {1920, 1080});
  Image* panel = CreateImage(c->transform(), "Panel", {0.1f, 0.1f, 0.12f, 0.9f}, {1200, 800});
  panel->cornerRadius = 16;
  int widgets = 1;
  // A button counts as two widgets, so each round of button, text and bar adds 4. From the panel's
  // 1, twelve rounds reach 49 and one more button ends the loop at 51.
  for (int i = 0; widgets < 50; ++i) {
    // Six columns, 190 apart, from x = -500 to 450. The integer division i / 6 moves down 90 after
    // each full row; the last widget, i = 36, sits at y = -240, still inside the panel.
    Vector2 at{-500.0f + (i % 6) * 190, 300.0f - (i / 6) * 90};
    if (i % 3 == 0) {
      Button* b = CreateButton(panel->transform(), "B" + std::to_string(i), "Go " + std::to_string(i), {160, 60});
      RectTransform::Of(b)->anchoredPosition = at;
      widgets += 2;
    } else if (i % 3 == 1) {
      Text* t = CreateText(panel->transform(), "T" + std::to_string(i), "Label", 28, {160, 60});
      RectTransform::Of(t)->anchoredPosition = at;
      ++widgets;
    } else {
      Image* bar = CreateImage(panel->transform(), "I" + std::to_string(i), Color::Green(), {160, 20});
      bar->type = Image::Type::Filled;
      bar->set_fillAmount(0.3f);
      RectTransform::Of(bar)->anchoredPosition = at;
      ++widgets;
    }
  }
  UIFrame f = BuildUIFrame(engine);
  EXPECT_EQ(f.screen.batches.size(), 1u);
  EXPECT_EQ(f.screen.indices.size() % 6, 0u);
  // The batches' index counts must add up to the whole index list, or some quads would be left
  // undrawn or drawn twice.
  uint32_t covered = 0;
  for (const UIBatch& b : f.screen.batches) covered += b.indexCount;
  EXPECT_EQ(covered, f.screen.indices.size());
  // Shapes without a sprite use the font's atlas as their texture too, which is what lets them
  // share one batch with the text between them.
  EXPECT_EQ(f.screen.batches[0].texture, Font::Default()->atlas());

  // A sprite picture in the middle of the panel splits it: before, the picture, after.
  Image* icon = CreateImage(panel->transform(), "Icon", Color::White(), {64, 64});
  icon->sprite = Sprite::Create(4, 4, Color32(255, 0, 0));
  icon->transform()->SetParent(panel->transform(), false);
  // Created last, so it is drawn after the icon. It needs the atlas again and cannot rejoin the
  // first batch without changing the drawing order.
  CreateText(panel->transform(), "After", "after", 20);
  f = BuildUIFrame(engine);
  EXPECT_EQ(f.screen.batches.size(), 3u);
  EXPECT_EQ(f.screen.batches[1].texture, icon->sprite);
  EXPECT_EQ(f.screen.batches[1].indexCount, 6u);
}

TEST_F(UIDrawListTest, VerticesArePixelsFromTheTopLeftWithTheirRoundedRect) {
  Canvas* c = MakeCanvas();
  Image* img = CreateImage(c->transform(), "Box", {1, 0, 0, 1}, {100, 40});
  At(img->gameObject(), 10, 20, 100, 40);  // bottom left at (10, 20): top at y = 720 - 60
  img->cornerRadius = 8;
  UIFrame f = BuildUIFrame(engine);
  // Rounding adds no geometry: the box stays one quad, and each vertex carries the radius, the
  // half size 50 x 20 and its own offset from the centre.
  ASSERT_EQ(f.screen.vertices.size(), 4u);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const UIVertex& v : f.screen.vertices) {
    minX = std::min(minX, v.x);
    maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y);
    maxY = std::max(maxY, v.y);
    EXPECT_EQ(v.r, 255);
    EXPECT_EQ(v.g, 0);
    EXPECT_FLOAT_EQ(v.radius, 8);
    EXPECT_FLOAT_EQ(v.halfW, 50);
    EXPECT_FLOAT_EQ(v.halfH, 20);
    EXPECT_FLOAT_EQ(std::fabs(v.localX), 50);
    EXPECT_FLOAT_EQ(std::fabs(v.localY), 20);
  }
  EXPECT_FLOAT_EQ(minX, 10);
  EXPECT_FLOAT_EQ(maxX, 110);
  EXPECT_FLOAT_EQ(minY, 660);
  EXPECT_FLOAT_EQ(maxY, 700);
  // The first vertex is the top left one, with the top of the texture.
  EXPECT_FLOAT_EQ(f.screen.vertices[0].y, 660);
  // localY grows downwards like y, so the top edge is at minus half the height.
  EXPECT_FLOAT_EQ(f.screen.vertices[0].localY, -20);
}

TEST_F(UIDrawListTest, FillAmountIsClampedAndCutsTheBar) {
  Canvas* c = MakeCanvas();
  Image* bar = CreateImage(c->transform(), "Bar", Color::White(), {200, 20});
  At(bar->gameObject(), 0, 0, 200, 20);
  bar->type = Image::Type::Filled;
  struct Case {
    float set, amount, right;
  };
  // The bar starts at x = 0 and is 200 wide, so its right edge is the clamped amount times 200:
  // 0.25 gives 50, 1.7 is held at 1 and gives 200, -2 is held at 0.
  const Case cases[] = {{0.25f, 0.25f, 50}, {1.7f, 1, 200}, {-2, 0, 0}};
  for (const Case& k : cases) {
    bar->set_fillAmount(k.set);
    EXPECT_FLOAT_EQ(bar->fillAmount(), k.amount);
    UIFrame f = BuildUIFrame(engine);
    // Starting at 0 also covers an empty bar that emits no vertices.
    float right = 0;
    for (const UIVertex& v : f.screen.vertices) right = std::max(right, v.x);
    EXPECT_FLOAT_EQ(right, k.right) << k.set;
  }
  bar->set_fillAmount(0.5f);
  bar->fillMethod = Image::FillMethod::Radial360;
  UIFrame f = BuildUIFrame(engine);
  // Half a turn passes four rim points. A fan from the centre makes one triangle for each
  // neighbouring pair, so 3 triangles of 3 indices, not whole quads.
  EXPECT_EQ(f.screen.indices.size(), 3u * 3) << "centre, top, two corners and the bottom: three triangles";
}

TEST_F(UIDrawListTest, WorldCanvasesComeAsTheirOwnLists) {
  GameObject* label = GameObject::Create("Label");
  auto* rt = label->AddComponent<RectTransform>();
  rt->sizeDelta = {200, 50};
  auto* wc = label->AddComponent<Canvas>();
  wc->renderMode = RenderMode::WorldSpace;
  label->transform()->set_position({3, 2, 5});
  label->transform()->set_localScale({0.01f, 0.01f, 0.01f});
  Text* t = CreateText(label->transform(), "Name", "Ninja", 30);
  RectTransform::Of(t)->StretchToParent();
  t->color = {1, 1, 0, 1};
  UIFrame f = BuildUIFrame(engine);
  EXPECT_TRUE(f.screen.vertices.empty());
  ASSERT_EQ(f.world.size(), 1u);
  EXPECT_EQ(f.world[0].origin, (Vector3{3, 2, 5}));
  EXPECT_FLOAT_EQ(f.world[0].scale.x, 0.01f);
  if (!Font::Default()->fallback()) {
    ASSERT_FALSE(f.world[0].list.vertices.empty());
    // Vertices stay in canvas units about the pivot, with origin and scale carried beside them.
    // The limits are half of the 200 x 50 rect plus 0.01 for rounding.
    for (const UIVertex& v : f.world[0].list.vertices) {
      EXPECT_LE(std::fabs(v.x), 100.01f);
      EXPECT_LE(std::fabs(v.y), 25.01f) << "around the pivot";
    }
  }
  // World canvases are not hit by taps.
  Frame();
  EXPECT_EQ(es().RaycastTopmost({0, 0}), nullptr);
  label->SetActive(false);
  EXPECT_TRUE(BuildUIFrame(engine).world.empty());
}

// Four ways to be invisible: a colour with zero alpha, an inactive object, a disabled component on
// an active object, and a CanvasGroup at alpha 0 on the image's own object. Each must leave no
// vertices at all, not transparent ones that still cost drawing.
TEST_F(UIDrawListTest, TransparentAndInactiveWidgetsDrawNothing) {
  Canvas* c = MakeCanvas();
  CreateImage(c->transform(), "Clear", Color::Clear());
  CreateImage(c->transform(), "Hidden", Color::White())->gameObject()->SetActive(false);
  CreateImage(c->transform(), "Off", Color::White())->set_enabled(false);
  GameObject* faded = CreateImage(c->transform(), "Faded", Color::White())->gameObject();
  faded->AddComponent<CanvasGroup>()->alpha = 0;
  EXPECT_TRUE(BuildUIFrame(engine).screen.vertices.empty());
}
