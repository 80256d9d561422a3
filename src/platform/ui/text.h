// text.h: a label: plain UTF-8 text in a rect.
//
//   auto* t = go->AddComponent<vb::Text>();
//   t->text = "Play";
//   t->fontSize = 32;                               // canvas units
//   t->alignment = vb::TextAnchor::MiddleCenter;
//   t->color = vb::Color::Black();
//   t->horizontalOverflow = vb::HorizontalWrapMode::Wrap;   // break lines at the rect's width
//
// Rich text is never parsed: "<b>Bob</b>" shows as those ten characters,
// so a player's typed name appears as typed. '\n' starts a new line. With
// verticalOverflow Truncate, lines that do not fit the rect's height are
// not drawn; with Overflow they run past it. The font is the default one
// (font.h) unless set.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/font.h"
#include "platform/ui/graphic.h"

namespace vb {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float lineSpacing = 1;
  // Kept for game code that sets it; the text is never parsed either way.
  bool supportRichText = false;
  std::shared_ptr<Font> font;  // nullptr = Font::Default()

  Font& fontOrDefault() const;
  // Canvas units: the widest line unwrapped, and the height of the lines
  // wrapped at the rect's current width.
  float preferredWidth() const;
  float preferredHeight() const;
  void SetNativeSize() override;
  void Populate(UIMeshWriter& out) const override;
  // The lines as laid out at this width (canvas units; <= 0: no wrapping).
  std::vector<std::string> Lines(float width) const;
};

}  // namespace vb
