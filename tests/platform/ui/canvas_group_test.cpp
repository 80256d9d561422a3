/*
 * Checks how nested CanvasGroups act together on a button inside them: its alpha, whether it can
 * be used and whether it blocks rays. The result is read in two ways, by GroupStateOf on the
 * object and from the node that the layout pass fills during a frame, and the two must agree. Taps
 * then show that input follows the same state, and a built frame shows that drawing does.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

using namespace vb;

class CanvasGroupTest : public UITest {
 protected:
  void SetUp() override {
    Canvas* c = MakeCanvas();
    outer = CreateUIObject("Outer", c->transform());
    RectTransform::Of(outer)->StretchToParent();
    inner = CreateUIObject("Inner", outer->transform());
    RectTransform::Of(inner)->StretchToParent();
    button = ButtonAt(inner->transform(), "Button", 100, 100);
    button->onClick.AddListener([this] { ++clicks; });
    og = outer->AddComponent<CanvasGroup>();
    ig = inner->AddComponent<CanvasGroup>();
    // One frame before the test body, so that the layout knows the button and its groups.
    Frame();
  }
  GameObject *outer = nullptr, *inner = nullptr;
  CanvasGroup *og = nullptr, *ig = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(CanvasGroupTest, NestedGroupsCombine) {
  struct Case {
    const char* name;
    float outerAlpha, innerAlpha;
    bool outerInteractable, innerInteractable;
    bool outerBlocks, innerBlocks;
    bool innerIgnoresParents;
    float alpha;
    bool interactable, blocks;
  };
  // Alphas multiply, 0.5 by 0.4 giving 0.2, and each flag holds only if both groups allow it. A
  // group that ignores its parents cuts them off: with 0.5 outside and 0.8 inside the result is
  // 0.8, not 0.4, and the outer flags no longer count.
  const Case cases[] = {
      {"plain", 1, 1, true, true, true, true, false, 1, true, true},
      {"alphas multiply", 0.5f, 0.4f, true, true, true, true, false, 0.2f, true, true},
      {"outer not interactable", 1, 1, false, true, true, true, false, 1, false, true},
      {"inner not interactable", 1, 1, true, false, true, true, false, 1, false, true},
      {"outer lets rays through", 1, 1, true, true, false, true, false, 1, true, false},
      {"ignoring the parents", 0.5f, 0.8f, false, true, false, true, true, 0.8f, true, true},
      {"ignoring keeps its own", 0.5f, 0.8f, true, false, true, false, true, 0.8f, false, false},
  };
  for (const Case& c : cases) {
    og->alpha = c.outerAlpha;
    ig->alpha = c.innerAlpha;
    og->interactable = c.outerInteractable;
    ig->interactable = c.innerInteractable;
    og->blocksRaycasts = c.outerBlocks;
    ig->blocksRaycasts = c.innerBlocks;
    ig->ignoreParentGroups = c.innerIgnoresParents;
    // Read before the next frame, so it already has to reflect the fields just changed.
    GroupState s = GroupStateOf(button->gameObject());
    EXPECT_FLOAT_EQ(s.alpha, c.alpha) << c.name;
    EXPECT_EQ(s.interactable, c.interactable) << c.name;
    EXPECT_EQ(s.blocksRaycasts, c.blocks) << c.name;
    EXPECT_EQ(button->IsInteractable(), c.interactable) << c.name;
    // The layout pass agrees with the walk up.
    Frame();
    const UINode* n = es().layout().Find(button->gameObject());
    ASSERT_NE(n, nullptr);
    EXPECT_FLOAT_EQ(n->alpha, c.alpha) << c.name;
    EXPECT_EQ(n->interactable, c.interactable) << c.name;
    EXPECT_EQ(n->blocksRaycasts, c.blocks) << c.name;
    clicks = 0;
    Tap(150, 125);
    // A click needs both flags: the button must be usable and the ray must be stopped by it.
    EXPECT_EQ(clicks, c.interactable && c.blocks ? 1 : 0) << c.name;
  }
}

TEST_F(CanvasGroupTest, ADisabledGroupCountsAsAbsent) {
  // Either setting would show in the checks below if the disabled group still counted.
  og->interactable = false;
  og->alpha = 0.1f;
  og->set_enabled(false);
  EXPECT_TRUE(button->IsInteractable());
  EXPECT_FLOAT_EQ(GroupStateOf(button->gameObject()).alpha, 1);
  Tap(150, 125);
  EXPECT_EQ(clicks, 1);
}

TEST_F(CanvasGroupTest, GroupAlphaReachesTheDrawnColour) {
  // Half of 255 is 127.5, so the vertex may hold 127 or 128, hence the tolerance of 1.
  og->alpha = 0.5f;
  UIFrame f = BuildUIFrame(engine);
  ASSERT_FALSE(f.screen.vertices.empty());
  // The button's image is white, so its first vertex carries the group's alpha.
  EXPECT_NEAR(f.screen.vertices[0].a, 128, 1);
}
