// layout_group.h: rows, columns and grids that place their children.
//
//   auto* row = panel->AddComponent<vb::HorizontalLayoutGroup>();
//   row->spacing = 12;  row->padding = {16, 16, 8, 8};       // left, right, top, bottom
//   row->childAlignment = vb::TextAnchor::MiddleCenter;
//   auto* grid = list->AddComponent<vb::GridLayoutGroup>();
//   grid->cellSize = {160, 160};  grid->spacing = {8, 8};
//   grid->constraint = vb::GridLayoutGroup::Constraint::FixedColumnCount;  grid->constraintCount = 5;
//   list->AddComponent<vb::ContentSizeFitter>()->verticalFit = vb::ContentSizeFitter::FitMode::PreferredSize;
//
// Each layout pass, a group sets the RectTransforms of its active children
// (skipping LayoutElement::ignoreLayout): anchors and pivot at their top
// left, position, and, when it controls child size, their size. Rows and
// columns keep a child's own size (its LayoutElement's preferred size, else
// its sizeDelta) unless childControlWidth/Height; childForceExpandWidth/
// Height (with control) shares the spare room among the children. The
// block of children is placed in the padded rect by childAlignment. Grids
// fill rows from the upper left with cells of cellSize. A ContentSizeFitter
// sizes its own object to its group's preferred size (a list in a scroll
// view grows with its items).
#pragma once

#include "platform/engine/object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace vb {

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutElement : public MonoBehaviour {
 public:
  bool ignoreLayout = false;
  float preferredWidth = -1;   // < 0: not set
  float preferredHeight = -1;
  float flexibleWidth = -1;
  float flexibleHeight = -1;
};

class LayoutGroup : public MonoBehaviour {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  // Places the children in the own rect (canvas units); the layout calls it.
  virtual void SetLayout(RectTransform& self) = 0;
  // The size the children need, padding included (canvas units).
  virtual Vector2 PreferredSize(RectTransform& self) = 0;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;
  bool reverseArrangement = false;
  void SetLayout(RectTransform& self) override;
  Vector2 PreferredSize(RectTransform& self) override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;
  void SetLayout(RectTransform& self) override;
  Vector2 PreferredSize(RectTransform& self) override;

 private:
  void Grid(RectTransform& self, int count, int& cols, int& rows) const;
};

class ContentSizeFitter : public MonoBehaviour {
 public:
  enum class FitMode { Unconstrained, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
};

// A child's preferred size as groups see it (canvas units).
Vector2 PreferredSizeOf(RectTransform& child);

}  // namespace vb
