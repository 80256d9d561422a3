// ui_mesh_writer.h: what a Graphic writes its quads through when the draw list is built.
//
//   void MyGraphic::Populate(vb::UIMeshWriter& out) const {
//     out.Quad(nullptr, out.node().screenRect, {0, 0, 1, 1}, out.ColorOf(*this));
//   }
//
// Positions are given in the node's space (pixels, origin bottom left, as
// UINode::screenRect); the writer turns them into the list's convention
// (ui_draw_list.h), applies the node's clip and merges batches. A null
// texture means plain colour (the font atlas's white texel).
#pragma once

#include <memory>

#include "platform/ui/event_system.h"
#include "platform/ui/font.h"
#include "platform/ui/ui_draw_list.h"

namespace vb {

class UIMeshWriter {
 public:
  UIMeshWriter(UIDrawList& list, float flipHeight, bool world);

  void Begin(const UINode& node) { node_ = &node; }
  const UINode& node() const { return *node_; }
  // color x tint x the groups' alpha.
  Color ColorOf(const Graphic& g) const;

  // A quad; uv: x, y = top left texel coordinates, width, height (v down).
  // shape/radius: the rect and corner radius the rounding follows (pixels);
  // radius 0 = square.
  void Quad(const std::shared_ptr<Sprite>& texture, Rect pos, Rect uv, Color c, Rect shape = {}, float radius = 0);
  // A convex polygon (a fan from its first point), for radial fills.
  void Fan(const std::shared_ptr<Sprite>& texture, const Vector2* pos, const Vector2* uv, int count, Color c,
           Rect shape, float radius);
  // Text glyphs sample the font's atlas.
  void Glyph(const Font& font, Rect pos, const Font::GlyphQuad& q, Color c);

 private:
  uint32_t Vertex(const std::shared_ptr<Sprite>& tex, Vector2 p, Vector2 uv, uint32_t rgba, Rect shape,
                  float radius);
  void Use(const std::shared_ptr<Sprite>& tex, uint32_t indices);
  const std::shared_ptr<Sprite>& Tex(const std::shared_ptr<Sprite>& t) const;
  UIDrawList& list_;
  float flipHeight_;
  bool world_;
  const UINode* node_ = nullptr;
  std::shared_ptr<Sprite> white_;
};

}  // namespace vb
