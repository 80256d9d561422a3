/*
 * Measures and places the children of rows, columns and grids. Both PreferredSize and SetLayout
 * start from Children, which picks the children that take part and measures each with
 * PreferredSizeOf; that asks a nested group in turn, so sizes are gathered from the bottom of the
 * tree up. SetLayout then works out positions from the parent's top left, y down, and Place turns
 * them into anchors, size and position. SetLayout reads self.rect(), so the group's own rect must
 * be up to date first.
 */
#include "platform/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ui_layout.h"

namespace vb {
namespace {

struct Child {
  RectTransform* rt;
  Vector2 pref;
  LayoutElement* le;
};

// Keeps the hierarchy's order, which becomes the order of placement. Inactive, destroyed and
// ignored children take no room and no spacing.
std::vector<Child> Children(RectTransform& self) {
  std::vector<Child> out;
  for (Transform* t : self.transform()->children()) {
    GameObject* go = t->gameObject();
    if (!go->activeSelf() || go->destroyed()) continue;
    const UIParts& parts = UIPartsOf(go);
    RectTransform* rt = parts.rt;
    if (!rt || rt->destroyed()) continue;
    LayoutElement* le = UsableUI(parts.element);
    if (le && le->ignoreLayout) continue;
    out.push_back({rt, PreferredSizeOf(*rt), le});
  }
  return out;
}

// Horizontal and vertical parts of an alignment: 0 start, 0.5 middle, 1 end
// (start = left for x, top for y).
float AlignX(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
// The value counts along rows of three: 5 gives 5 % 3 = 2, so x is 1 (right), and 5 / 3 = 1, so y
// is 0.5 (middle).
float AlignY(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

// Puts a child's rect at (x, y) from the parent's top left, y down, in canvas units.
void Place(RectTransform& self, RectTransform& c, float x, float y, float w, float h) {
  // With both anchors on one point the anchor rect has no size, so sizeDelta is the whole size.
  // The pivot is left as it is and made up for in the position: y = 10, h = 40 and pivot 0.5 give
  // -30.
  c.anchorMin = c.anchorMax = {0, 1};
  c.sizeDelta = {w, h};
  c.anchoredPosition = {x + w * c.pivot.x, -(y + h * (1 - c.pivot.y))};
  (void)self;
}

}  // namespace

// Each axis is settled on its own: the LayoutElement's value if set, else the object's own group,
// else sizeDelta.
Vector2 PreferredSizeOf(RectTransform& rt) {
  Vector2 size = rt.sizeDelta;
  const UIParts& parts = UIPartsOf(rt.gameObject());
  LayoutElement* le = UsableUI(parts.element);
  if (le) {
    if (le->preferredWidth >= 0) size.x = le->preferredWidth;
    if (le->preferredHeight >= 0) size.y = le->preferredHeight;
    // With both axes set, the nested group need not be measured.
    if (le->preferredWidth >= 0 && le->preferredHeight >= 0) return size;
  }
  if (LayoutGroup* g = UsableUI(parts.group)) {
    Vector2 p = g->PreferredSize(rt);
    if (!le || le->preferredWidth < 0) size.x = p.x;
    if (!le || le->preferredHeight < 0) size.y = p.y;
  }
  return size;
}

Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize(RectTransform& self) {
  auto kids = Children(self);
  float along = 0, across = 0;
  for (const Child& c : kids) {
    along += vertical_ ? c.pref.y : c.pref.x;
    across = std::max(across, vertical_ ? c.pref.x : c.pref.y);
  }
  // The check matters for an empty group, where the unsigned size() - 1 would wrap to a huge
  // number.
  if (kids.size() > 1) along += spacing * static_cast<float>(kids.size() - 1);
  float w = vertical_ ? across : along, h = vertical_ ? along : across;
  return {w + padding.left + padding.right, h + padding.top + padding.bottom};
}

void HorizontalOrVerticalLayoutGroup::SetLayout(RectTransform& self) {
  auto kids = Children(self);
  // Below here there is at least one child, which size() - 1 and the division by size() rely on.
  if (kids.empty()) return;
  if (reverseArrangement) std::reverse(kids.begin(), kids.end());
  Rect r = self.rect();
  float innerW = std::max(0.0f, r.width - padding.left - padding.right);
  float innerH = std::max(0.0f, r.height - padding.top - padding.bottom);
  float innerAlong = vertical_ ? innerH : innerW;
  float innerAcross = vertical_ ? innerW : innerH;
  bool controlAlong = vertical_ ? childControlHeight : childControlWidth;
  bool controlAcross = vertical_ ? childControlWidth : childControlHeight;
  bool expandAlong = vertical_ ? childForceExpandHeight : childForceExpandWidth;
  bool expandAcross = vertical_ ? childForceExpandWidth : childForceExpandHeight;

  std::vector<float> along(kids.size()), across(kids.size());
  float total = spacing * static_cast<float>(kids.size() - 1);
  for (size_t i = 0; i < kids.size(); ++i) {
    Vector2 own = controlAlong || controlAcross ? kids[i].pref : kids[i].rt->sizeDelta;
    // Only an axis the group controls uses the preferred size; the other keeps the child's current
    // sizeDelta.
    along[i] = vertical_ ? (controlAlong ? kids[i].pref.y : kids[i].rt->sizeDelta.y)
                         : (controlAlong ? kids[i].pref.x : kids[i].rt->sizeDelta.x);
    across[i] = vertical_ ? (controlAcross ? own.x : kids[i].rt->sizeDelta.x)
                          : (controlAcross ? own.y : kids[i].rt->sizeDelta.y);
    if (controlAcross && expandAcross) across[i] = innerAcross;
    total += along[i];
  }
  float spare = innerAlong - total;
  // The spare room is split evenly, whatever the children's sizes: 300 inside, children of 100 and
  // 50 and spacing 10 leave 140, so they become 170 and 120. Children are not shrunk when room is
  // short.
  if (controlAlong && expandAlong && spare > 0) {
    float each = spare / static_cast<float>(kids.size());
    for (float& a : along) a += each;
    total = innerAlong;
    spare = 0;
  }
  float alignAlong = vertical_ ? AlignY(childAlignment) : AlignX(childAlignment);
  float alignAcross = vertical_ ? AlignX(childAlignment) : AlignY(childAlignment);
  // When the children overflow, spare is negative and counts as 0, so the block starts at the
  // padding and runs over the far end.
  float pos = (vertical_ ? padding.top : padding.left) + std::max(0.0f, spare) * alignAlong;
  for (size_t i = 0; i < kids.size(); ++i) {
    // Not held at 0 here: a child larger than the inner size sticks out on both sides when
    // centred.
    float off = (vertical_ ? padding.left : padding.top) + (innerAcross - across[i]) * alignAcross;
    if (vertical_)
      Place(self, *kids[i].rt, off, pos, across[i], along[i]);
    else
      Place(self, *kids[i].rt, pos, off, along[i], across[i]);
    pos += along[i] + spacing;
  }
}

void GridLayoutGroup::Grid(RectTransform& self, int count, int& cols, int& rows) const {
  // At least 1, as it divides below.
  int n = std::max(1, constraintCount);
  if (constraint == Constraint::FixedColumnCount) {
    cols = n;
    // Rounds up, so a part-filled row counts: 7 children in 3 columns give 9 / 3 = 3 rows.
    rows = (count + cols - 1) / cols;
  } else if (constraint == Constraint::FixedRowCount) {
    rows = n;
    cols = (count + rows - 1) / rows;
  } else {
    float inner = self.rect().width - padding.left - padding.right;
    float step = cellSize.x + spacing.x;
    // The last column needs no spacing after it, so one spacing is added before dividing: 340
    // inside with cells of 100 and spacing 20 gives 360 / 120 = 3. The small extra keeps float
    // error from losing a column that just fits.
    cols = step > 0 ? std::max(1, static_cast<int>(std::floor((inner + spacing.x + 0.001f) / step))) : 1;
    rows = (count + cols - 1) / cols;
  }
  cols = std::max(cols, 1);
  rows = std::max(rows, count > 0 ? 1 : 0);
}

Vector2 GridLayoutGroup::PreferredSize(RectTransform& self) {
  int count = static_cast<int>(Children(self).size());
  int cols = 1, rows = 0;
  Grid(self, count, cols, rows);
  // Columns left empty add no width: 2 children in a 5-column grid measure 2 cells wide. An empty
  // grid still measures one cell wide.
  int usedCols = std::min(cols, std::max(count, 1));
  float w = usedCols * cellSize.x + std::max(0, usedCols - 1) * spacing.x;
  float h = rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
  return {w + padding.left + padding.right, h + padding.top + padding.bottom};
}

void GridLayoutGroup::SetLayout(RectTransform& self) {
  auto kids = Children(self);
  int count = static_cast<int>(kids.size());
  if (count == 0) return;
  int cols = 1, rows = 1;
  Grid(self, count, cols, rows);
  int usedCols = std::min(cols, count);
  float blockW = usedCols * cellSize.x + (usedCols - 1) * spacing.x;
  float blockH = rows * cellSize.y + (rows - 1) * spacing.y;
  Rect r = self.rect();
  float innerW = r.width - padding.left - padding.right;
  float innerH = r.height - padding.top - padding.bottom;
  float x0 = padding.left + std::max(0.0f, innerW - blockW) * AlignX(childAlignment);
  float y0 = padding.top + std::max(0.0f, innerH - blockH) * AlignY(childAlignment);
  for (int i = 0; i < count; ++i) {
    // Rows fill first, also with a fixed row count: child 4 of a 3-column grid goes to column 1,
    // row 1.
    int cx = i % cols, cy = i / cols;
    Place(self, *kids[static_cast<size_t>(i)].rt, x0 + cx * (cellSize.x + spacing.x), y0 + cy * (cellSize.y + spacing.y),
          cellSize.x, cellSize.y);
  }
}

}  // namespace vb
