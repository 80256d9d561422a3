/*
 * Checks the rectangles that the layout pass computes from anchors, canvas scaling, layout groups
 * and scroll views. Tests build a small hierarchy, set its fields, then run UpdateLayout or Frame
 * and compare screen rectangles. Changed fields show in those rectangles after the next pass, so
 * each new setup is followed by one. Screen coordinates start at the bottom left with y going up,
 * and the expected numbers assume a 1280 x 720 screen unless a test sets another size.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

using namespace vb;

class LayoutTest : public UITest {
 protected:
  // Changes the screen size and runs the layout directly, without a frame, so no input or
  // component updates are involved.
  void Screen(int w, int h) {
    engine.screenWidth = w;
    engine.screenHeight = h;
    es().UpdateLayout();
  }
};

// Compares with a small tolerance because scaled layouts give fractions. The label tells which
// case of a table failed.
static void ExpectRect(Rect r, float x, float y, float w, float h, const char* what) {
  EXPECT_NEAR(r.x, x, 0.01f) << what;
  EXPECT_NEAR(r.y, y, 0.01f) << what;
  EXPECT_NEAR(r.width, w, 0.01f) << what;
  EXPECT_NEAR(r.height, h, 0.01f) << what;
}

TEST_F(LayoutTest, AnchorsPivotAndOffsetsPlaceRects) {
  Canvas* c = MakeCanvas();
  struct Case {
    const char* name;
    Vector2 aMin, aMax, pivot, size, pos;
    Rect expect;
  };
  // sizeDelta is added to the span between the anchors, and the pivot is the point that
  // anchoredPosition moves. Centred: x = (1280 - 100) / 2 = 590 and y = (720 - 50) / 2 = 335. Top
  // right: x = 1280 - 20 - 160 = 1100 and y = 720 - 20 - 60 = 640. Stretched: the width is 1280 -
  // 40 = 1240, with the margin split into 20 on either side.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {590, 335, 100, 50}},
      {"top right corner, inset", {1, 1}, {1, 1}, {1, 1}, {160, 60}, {-20, -20}, {1100, 640, 160, 60}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {0, 0}, {20, 20, 1240, 680}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 80}, {0, 10}, {0, 10, 1280, 80}},
  };
  for (const Case& k : cases) {
    GameObject* go = CreateUIObject(k.name, c->transform());
    auto* rt = RectTransform::Of(go);
    rt->anchorMin = k.aMin;
    rt->anchorMax = k.aMax;
    rt->pivot = k.pivot;
    rt->sizeDelta = k.size;
    rt->anchoredPosition = k.pos;
    es().UpdateLayout();
    ExpectRect(rt->screenRect(), k.expect.x, k.expect.y, k.expect.width, k.expect.height, k.name);
    EXPECT_EQ(rt->canvas(), c);
  }
  // A child of a scaled object shrinks with it about the parent's pivot.
  GameObject* parent = CreateUIObject("Scaled", c->transform(), {200, 200});
  parent->transform()->set_localScale({0.5f, 0.5f, 1});
  GameObject* child = CreateUIObject("Child", parent->transform());
  RectTransform::Of(child)->StretchToParent();
  es().UpdateLayout();
  // The parent is 200 x 200 around the screen centre (640, 360). Halved about that centre it
  // covers 100 x 100 starting at (590, 310), and the stretched child fills it.
  ExpectRect(RectTransform::Of(child)->screenRect(), 590, 310, 100, 100, "scaled");
}

TEST_F(LayoutTest, TheScalerKeepsTheLayoutOnTwoScreenSizes) {
  Canvas* c = CreateCanvas("Canvas", {1920, 1080}, 0.5f);
  GameObject* go = CreateUIObject("Corner", c->transform(), {200, 100});
  auto* rt = RectTransform::Of(go);
  // The right edge expected below, 40 units in from the screen edge, requires the pivot to move to
  // the corner along with the anchors.
  rt->SetAnchor({1, 0});
  rt->anchoredPosition = {-40, 40};
  Text* t = CreateText(go->transform(), "Label", "Hi", 40);
  struct Case {
    int w, h;
    float scale;
  };
  // 1280 x 720 is two thirds of the reference both ways; a tall phone blends the two ratios.
  const Case cases[] = {{1920, 1080, 1}, {1280, 720, 2.0f / 3}, {1080, 2340, std::sqrt((1080.0f / 1920) * (2340.0f / 1080))}};
  for (const Case& k : cases) {
    Screen(k.w, k.h);
    EXPECT_NEAR(c->scaleFactor(), k.scale, 1e-4f) << k.w;
    Rect r = rt->screenRect();
    EXPECT_NEAR(r.width, 200 * k.scale, 0.01f) << k.w;
    EXPECT_NEAR(r.xMax(), k.w - 40 * k.scale, 0.01f) << k.w;
    EXPECT_NEAR(r.y, 40 * k.scale, 0.01f) << k.w;
    // The canvas's own rectangle is in unscaled units: at 1280 pixels and scale 2/3 it is 1920
    // wide again.
    EXPECT_NEAR(RectTransform::Of(c)->rect().width, k.w / k.scale, 0.01f);
    EXPECT_NEAR(es().layout().Find(t->gameObject())->scale, k.scale, 1e-4f);
  }
  // Match 0 follows the width only; a broken reference gives 1.
  auto* s = c->GetComponent<CanvasScaler>();
  s->matchWidthOrHeight = 0;
  // Width alone: 960 / 1920 = 0.5, whatever the height.
  EXPECT_NEAR(s->ScaleFor(960, 2000), 0.5f, 1e-5f);
  s->referenceResolution = {0, 0};
  EXPECT_EQ(s->ScaleFor(960, 2000), 1);
}

TEST_F(LayoutTest, RowsColumnsAndGridsPlaceTheirChildren) {
  Canvas* c = MakeCanvas();
  GameObject* row = At(CreateUIObject("Row", c->transform()), 100, 100, 500, 100);
  auto* h = row->AddComponent<HorizontalLayoutGroup>();
  h->spacing = 10;
  h->padding = {20, 20, 10, 10};
  h->childAlignment = TextAnchor::MiddleLeft;
  std::vector<RectTransform*> kids;
  for (int i = 0; i < 3; ++i) kids.push_back(RectTransform::Of(CreateUIObject("c" + std::to_string(i), row->transform(), {50 + 10.0f * i, 40})));
  // This child and the inactive one after it must take neither room nor spacing, or the positions
  // and the preferred size below would be off.
  GameObject* skipped = CreateUIObject("skipped", row->transform(), {50, 50});
  skipped->AddComponent<LayoutElement>()->ignoreLayout = true;
  CreateUIObject("hidden", row->transform(), {50, 50})->SetActive(false);
  es().UpdateLayout();
  // The row starts at x = 100, so the first child is at 100 + 20 = 120, the second at 120 + 50 +
  // 10 = 180 and the third at 180 + 60 + 10 = 250. Padding leaves 80 of the height, from 110 to
  // 190, and centring a child of 40 puts it at 130.
  ExpectRect(kids[0]->screenRect(), 120, 130, 50, 40, "first");
  ExpectRect(kids[1]->screenRect(), 180, 130, 60, 40, "second");
  ExpectRect(kids[2]->screenRect(), 250, 130, 70, 40, "third");
  EXPECT_EQ(h->PreferredSize(*RectTransform::Of(row)), (Vector2{20 + 50 + 60 + 70 + 20 + 20, 60}));

  // Controlled and expanded: the spare room is shared; centred block otherwise.
  h->childControlWidth = h->childForceExpandWidth = true;
  h->childControlHeight = h->childForceExpandHeight = true;
  es().UpdateLayout();
  // The inner width is 500 - 40 = 460. Less two gaps of 10 and the children's own 180, 260 remain,
  // so each child grows by about 86.67.
  float each = (460 - 20 - 180) / 3.0f;
  ExpectRect(kids[0]->screenRect(), 120, 110, 50 + each, 80, "expanded");
  // Let go, the children keep the size they were given; give them their own back.
  h->childControlWidth = h->childForceExpandWidth = h->childControlHeight = h->childForceExpandHeight = false;
  for (int i = 0; i < 3; ++i) kids[static_cast<size_t>(i)]->sizeDelta = {50 + 10.0f * i, 40};
  h->childAlignment = TextAnchor::LowerRight;
  es().UpdateLayout();
  // The block ends at the right padding, 600 - 20 = 580, so the last child starts at 510. Its
  // bottom rests on the lower padding at 110.
  ExpectRect(kids[2]->screenRect(), 600 - 20 - 70, 110, 70, 40, "lower right");

  // A column of cells grows its fitted list.
  GameObject* list = At(CreateUIObject("List", c->transform()), 700, 100, 200, 10);
  auto* v = list->AddComponent<VerticalLayoutGroup>();
  v->spacing = 5;
  list->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  for (int i = 0; i < 4; ++i) CreateUIObject("item", list->transform(), {200, 30});
  es().UpdateLayout();
  // The fitter replaces the height of 10 given above: four items of 30 and three gaps of 5 make
  // 135.
  EXPECT_NEAR(RectTransform::Of(list)->screenRect().height, 4 * 30 + 3 * 5, 0.01f);

  // A grid of five columns.
  GameObject* grid = At(CreateUIObject("Grid", c->transform()), 0, 0, 1000, 400);
  auto* g = grid->AddComponent<GridLayoutGroup>();
  g->cellSize = {100, 80};
  g->spacing = {10, 20};
  g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 5;
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 7; ++i) cells.push_back(RectTransform::Of(CreateUIObject("cell", grid->transform())));
  es().UpdateLayout();
  // Cells fill from the top left, so the first row starts at y = 400 - 80 = 320. A column step is
  // 100 + 10 and a row step 80 + 20: cell 6 is in the second column of the second row, at x = 110
  // and y = 220.
  ExpectRect(cells[0]->screenRect(), 0, 320, 100, 80, "cell 0");
  ExpectRect(cells[4]->screenRect(), 440, 320, 100, 80, "cell 4");
  ExpectRect(cells[6]->screenRect(), 110, 220, 100, 80, "cell 6");
  EXPECT_EQ(g->PreferredSize(*RectTransform::Of(grid)), (Vector2{540, 180}));
  // Flexible: as many columns as fit.
  g->constraint = GridLayoutGroup::Constraint::Flexible;
  es().UpdateLayout();
  // Nine columns need 9 * 100 + 8 * 10 = 980 of the 1000 available and a tenth would not fit. The
  // seven cells therefore share one row, with cell 6 at 6 * 110 = 660.
  ExpectRect(cells[6]->screenRect(), 660, 320, 100, 80, "flexible");
}

// Builds the usual nesting of view, masked viewport and content, where the content's height comes
// from its rows. Ten rows of 50 make 500 in a viewport of 200, so the scroll offset can run from 0
// to 300.
TEST_F(LayoutTest, AScrollViewStaysClampedAndClipsItsList) {
  Canvas* c = MakeCanvas();
  GameObject* view = At(CreateImage(c->transform(), "View", Color::White())->gameObject(), 100, 100, 300, 200);
  auto* sr = view->AddComponent<ScrollRect>();
  GameObject* viewport = CreateUIObject("Viewport", view->transform());
  RectTransform::Of(viewport)->StretchToParent();
  viewport->AddComponent<RectMask2D>();
  GameObject* content = CreateUIObject("Content", viewport->transform());
  auto* crt = RectTransform::Of(content);
  crt->anchorMin = {0, 1};
  crt->anchorMax = {1, 1};
  crt->pivot = {0, 1};
  crt->sizeDelta = {0, 0};
  auto* v = content->AddComponent<VerticalLayoutGroup>();
  v->childControlWidth = v->childForceExpandWidth = true;
  content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  for (int i = 0; i < 10; ++i) CreateImage(content->transform(), "Row", Color::White(), {0, 50});
  sr->content = crt;
  sr->viewport = RectTransform::Of(viewport);
  sr->horizontal = false;
  sr->scrollSensitivity = 40;
  std::vector<float> moved;
  sr->onValueChanged.AddListener([&](Vector2 v) { moved.push_back(v.y); });
  Frame();
  Frame();
  EXPECT_NEAR(crt->screenRect().height, 500, 0.01f);
  EXPECT_FLOAT_EQ(sr->verticalNormalizedPosition(), 1);

  // Wheel down shows what is below; the range ends with the last row at the bottom.
  for (int i = 0; i < 3; ++i) {
    // The pointer has to be over the view for the wheel to reach it. It stays there for the later
    // notches, which are sent without a move.
    Move(200, 200);
    Input::QueueScroll({0, -1, 0});
    Frame();
  }
  // Three notches of 40. The normalized position runs the other way, from 1 at the top to 0 at the
  // end, so it is now 1 - 120 / 300 = 0.6.
  EXPECT_FLOAT_EQ(crt->anchoredPosition.y, 120);
  // Three callbacks for three notches also means that the two settling frames above fired none.
  ASSERT_EQ(moved.size(), 3u);
  EXPECT_FLOAT_EQ(moved.back(), 1 - 120.0f / 300);
  for (int i = 0; i < 20; ++i) {
    Input::QueueScroll({0, -1, 0});
    Frame();
  }
  EXPECT_FLOAT_EQ(crt->anchoredPosition.y, 300);
  EXPECT_FLOAT_EQ(sr->verticalNormalizedPosition(), 0);
  // From 120 the remaining 180 take five notches: four full ones reach 280 and the fifth is cut to
  // 20. The other fifteen change nothing and must not call the listener.
  EXPECT_EQ(moved.size(), 3u + 5u) << "notches past the end move nothing";
  crt->anchoredPosition = {0, -1000};  // out of range from code: pulled back
  Frame();
  EXPECT_FLOAT_EQ(crt->anchoredPosition.y, 0);
  sr->set_verticalNormalizedPosition(0.5f);
  // Half of the range of 300, written at once without waiting for a frame.
  EXPECT_FLOAT_EQ(crt->anchoredPosition.y, 150);

  // Rows outside the viewport are clipped for taps and drawing alike.
  Frame();
  const UINode* row = es().layout().Find(content->transform()->GetChild(0)->gameObject());
  ASSERT_TRUE(row->clipped);
  ExpectRect(row->clip, 100, 100, 300, 200, "clip");
  // With the offset at 150 the content's top is at y = 450, so three rows lie above the viewport's
  // top edge at 300. Without the clip test, one of them would be hit at y = 350.
  EXPECT_EQ(es().RaycastTopmost({200, 350}), nullptr) << "above the viewport, over a hidden row";
  UIFrame f = BuildUIFrame(engine);
  bool clippedBatch = false;
  for (const UIBatch& b : f.screen.batches)
    if (b.clip.enabled) {
      clippedBatch = true;
      // Draw batches measure y from the top of the screen, so the viewport's upper edge at 300
      // from the bottom becomes 420.
      EXPECT_FLOAT_EQ(b.clip.y, 720 - 300) << "top-left origin";
    }
  EXPECT_TRUE(clippedBatch);

  // A short list stays at its start.
  for (int i = 2; i < 10; ++i) content->transform()->GetChild(i)->gameObject()->SetActive(false);
  Frame();
  Frame();
  EXPECT_FLOAT_EQ(crt->anchoredPosition.y, 0);
}
