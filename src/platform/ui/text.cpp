/*
 * Measures text and emits its glyph quads, plus a caret when this label belongs to the focused
 * input field. Lines does the wrapping for both preferredHeight and Populate, so measured and
 * drawn line breaks follow the same rule. Measuring works in canvas units, while Populate draws in
 * screen pixels and converts with the node's scale.
 */
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_mesh_writer.h"

namespace vb {

Font& Text::fontOrDefault() const { return font ? *font : *Font::Default(); }

std::vector<std::string> Text::Lines(float width) const {
  float wrap = horizontalOverflow == HorizontalWrapMode::Wrap ? width : 0;
  return fontOrDefault().WrapLines(text, static_cast<float>(fontSize), wrap > 0 ? wrap : 0);
}

float Text::preferredWidth() const {
  float w = 0;
  for (const auto& l : fontOrDefault().WrapLines(text, static_cast<float>(fontSize), 0))
    w = std::max(w, fontOrDefault().MeasureWidth(l, static_cast<float>(fontSize)));
  // Rounded up so that a rect of this width is not narrower than the widest line.
  return std::ceil(w);
}

float Text::preferredHeight() const {
  RectTransform* rt = rectTransform();
  float width = rt ? rt->rect().width : 0;
  size_t n = Lines(width).size();
  return fontOrDefault().LineHeight(static_cast<float>(fontSize)) * lineSpacing * static_cast<float>(n);
}

void Text::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  float w = preferredWidth();
  // Counts unwrapped lines, unlike preferredHeight, because the width set here already holds the
  // longest one.
  rt->sizeDelta = {w, fontOrDefault().LineHeight(static_cast<float>(fontSize)) * lineSpacing *
                          static_cast<float>(fontOrDefault().WrapLines(text, static_cast<float>(fontSize), 0).size())};
}

void Text::Populate(UIMeshWriter& out) const {
  const UINode& n = out.node();
  Rect r = n.screenRect;
  const Font& f = fontOrDefault();
  float k = n.scale > 0 ? n.scale : 1;
  float px = static_cast<float>(fontSize) * k;
  Color c = out.ColorOf(*this);
  // Wrapped at the canvas-unit width and font size, so the line breaks do not depend on the screen
  // scale.
  std::vector<std::string> lines = Lines(r.width / k);
  float lineH = f.LineHeight(px) * lineSpacing;
  // Relies on TextAnchor's order of three columns per row: MiddleRight is 5, giving row 1 and
  // column 2. Reordering the enum would break this.
  int row = static_cast<int>(alignment) / 3, col = static_cast<int>(alignment) % 3;
  if (verticalOverflow == VerticalWrapMode::Truncate && lineH > 0) {
    // The 0.01 lets a line that fits exactly survive float error: a height of 59.995 with 20 pixel
    // lines still holds 3.
    size_t fit = static_cast<size_t>(std::max(0.0f, std::floor((r.height + 0.01f) / lineH)));
    if (lines.size() > fit) lines.resize(std::max<size_t>(fit, 0));
  }
  float blockH = lineH * static_cast<float>(lines.size());
  // Y grows upward and top is the block's upper edge. A 40 pixel block centered in a rect from 0
  // to 100 has its top at 70.
  float top = row == 0 ? r.yMax() : row == 1 ? r.y + (r.height + blockH) / 2 : r.y + blockH;
  float penX = r.x, baseline = top;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    float w = f.MeasureWidth(line, px);
    float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) / 2 : r.xMax() - w;
    baseline = top - lineH * static_cast<float>(i) - f.Ascent(px);
    penX = x;
    size_t j = 0;
    while (j < line.size()) {
      // NextCodePoint moves j past the bytes it reads, which is what advances this loop.
      uint32_t cp = Font::NextCodePoint(line, j);
      Font::GlyphQuad q;
      float adv = 0;
      if (f.Glyph(cp, px, q, adv))
        out.Glyph(f, {penX + q.x0, baseline - q.y1, q.x1 - q.x0, q.y1 - q.y0}, q, c);
      // Added even when Glyph returns false, so a character with nothing to draw can still take up
      // space.
      penX += adv;
    }
  }
  // The caret of the input field being edited, blinking twice a second.
  EventSystem* es = EventSystem::current();
  InputField* field = es ? es->focusedInputField() : nullptr;
  if (field && field->textComponent.get() == this) {
    Engine* e = Engine::Current();
    double t = e ? e->unscaledTime() : 0;
    // Shown during the first half of each second. penX and baseline still hold the end of the last
    // drawn line, so the caret lands there.
    if (std::fmod(t, 1.0) < 0.5) {
      // With no lines the loop set no pen position, so the caret is placed by the alignment
      // instead.
      if (lines.empty()) {
        penX = col == 0 ? r.x : col == 1 ? r.center().x : r.xMax();
        baseline = top - f.Ascent(px);
      }
      float h = f.LineHeight(px) * 0.8f;
      Color cc = c;
      cc.a = std::max(cc.a, 0.8f);
      out.Quad(nullptr, {penX + 1, baseline - h * 0.2f, std::max(2.0f, k * 2), h}, {}, cc);
    }
  }
}

}  // namespace vb
