// hud_text.h: lines of text the game shows over the world (key help, messages).
//
//   vb::HudText::SetLine(0, "WASD walk  Space jump  B build");   // top left, first row
//   vb::HudLine l;  l.text = "Build complete!";  l.anchor = vb::HudAnchor::Top;
//   l.color = {1, 0.9f, 0.3f, 1};  l.scale = 1.5f;
//   vb::HudText::SetLine(10, l);
//   vb::HudText::ClearLine(10);
//
// Plain data: headless it is only a list nobody draws; the desktop renderer
// draws every line each frame. Lines live until cleared, across scene loads.
// Rows stack inward from the anchor's edge (row 0 touches the edge), one line
// height (kLineHeight pixels times the scale) per row; left anchors align the
// text's left end, right anchors its right end, the others centre it.
#pragma once

#include <map>
#include <string>

#include "platform/engine/math.h"

namespace vb {

enum class HudAnchor { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

struct HudLine {
  std::string text;
  HudAnchor anchor = HudAnchor::TopLeft;
  int row = 0;
  Color color = Color::White();
  float scale = 1;  // 1 = the default font size
};

class HudText {
 public:
  // Height of a row at scale 1, in pixels, and the margin kept from the screen's edges.
  static constexpr float kLineHeight = 22;
  static constexpr float kMargin = 8;

  // Top left, row = slot: the simplest way to show a few lines.
  static void SetLine(int slot, const std::string& text);
  static void SetLine(int slot, const HudLine& line);
  static void ClearLine(int slot);
  static void Clear();
  // nullptr when the slot is empty.
  static const HudLine* Line(int slot);
  // Every line by slot; the renderer draws them in slot order.
  static const std::map<int, HudLine>& Lines();
};

}  // namespace vb
