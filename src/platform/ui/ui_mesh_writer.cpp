/*
 * Converts quads, polygons and glyphs into vertices, indices and batches of a draw list. Positions
 * come in with y up and are stored with y down. Each shape adds its vertices, then its indices,
 * and calls Use last, which either extends the newest batch or starts another. The current node,
 * if there is one, supplies the alpha and the clip.
 */
#include "platform/ui/ui_mesh_writer.h"

#include "platform/ui/graphic.h"

namespace vb {

UIMeshWriter::UIMeshWriter(UIDrawList& list, float flipHeight, bool world)
    : list_(list), flipHeight_(flipHeight), world_(world), white_(Font::Default()->atlas()) {}

// Multiplies channel by channel: a colour alpha of 0.8, a tint of 0.5 and a node alpha of 0.5 give
// 0.2.
Color UIMeshWriter::ColorOf(const Graphic& g) const {
  Color t = g.tint();
  float a = node_ ? node_->alpha : 1;
  return {g.color.r * t.r, g.color.g * t.g, g.color.b * t.b, g.color.a * t.a * a};
}

// Falling back to the default font's atlas lets plain colour share a batch with text in that font.
const std::shared_ptr<Sprite>& UIMeshWriter::Tex(const std::shared_ptr<Sprite>& t) const { return t ? t : white_; }

// The indices must already be in the list, because the batch start is counted back from its end.
void UIMeshWriter::Use(const std::shared_ptr<Sprite>& tex, uint32_t indices) {
  UIClipRect clip;
  if (node_ && node_->clipped) {
    const Rect& c = node_->clip;
    clip.enabled = true;
    clip.x = c.x;
    clip.width = c.width;
    clip.height = c.height;
    // The upper edge becomes the clip's y: at height 1080, a clip from 100 to 300 starts at 780
    // and ends at 980.
    clip.y = world_ ? -c.yMax() : flipHeight_ - c.yMax();
  }
  if (!list_.batches.empty()) {
    UIBatch& last = list_.batches.back();
    // Extends only when texture and clip match and the new indices follow on: a batch of 0 + 6
    // meets 12 - 6 and grows to 12.
    if (last.texture.get() == tex.get() && last.clip == clip &&
        last.firstIndex + last.indexCount == list_.indices.size() - indices) {
      last.indexCount += indices;
      return;
    }
  }
  UIBatch b;
  b.texture = tex;
  b.clip = clip;
  b.firstIndex = static_cast<uint32_t>(list_.indices.size() - indices);
  b.indexCount = indices;
  list_.batches.push_back(std::move(b));
}

uint32_t UIMeshWriter::Vertex(const std::shared_ptr<Sprite>&, Vector2 p, Vector2 uv, uint32_t rgba, Rect shape,
                              float radius) {
  UIVertex v;
  v.x = p.x;
  v.y = world_ ? -p.y : flipHeight_ - p.y;
  v.u = uv.x;
  v.v = uv.y;
  // The packed colour holds red in the lowest byte and alpha in the highest.
  v.r = static_cast<uint8_t>(rgba & 0xFF);
  v.g = static_cast<uint8_t>(rgba >> 8 & 0xFF);
  v.b = static_cast<uint8_t>(rgba >> 16 & 0xFF);
  v.a = static_cast<uint8_t>(rgba >> 24 & 0xFF);
  Vector2 c = shape.center();
  v.localX = p.x - c.x;
  // Negated so that the local position also runs downwards, like y.
  v.localY = -(p.y - c.y);
  v.halfW = shape.width / 2;
  v.halfH = shape.height / 2;
  v.radius = radius;
  list_.vertices.push_back(v);
  return static_cast<uint32_t>(list_.vertices.size() - 1);
}

void UIMeshWriter::Quad(const std::shared_ptr<Sprite>& texture, Rect pos, Rect uv, Color c, Rect shape, float radius) {
  if (pos.width <= 0 || pos.height <= 0 || c.a <= 0) return;
  // Without a usable shape, the quad itself is the rect for the rounded corners.
  if (shape.width <= 0 || shape.height <= 0) shape = pos;
  const auto& tex = Tex(texture);
  uint32_t rgba = Color32::FromColor(c).Packed();
  if (!texture) {
    Vector2 w = Font::Default()->whiteUV();
    // A zero size makes all four corners sample the same white texel.
    uv = {w.x, w.y, 0, 0};
  }
  // Corners: top left, top right, bottom right, bottom left (screen y up here).
  uint32_t i0 = Vertex(tex, {pos.x, pos.yMax()}, {uv.x, uv.y}, rgba, shape, radius);
  Vertex(tex, {pos.xMax(), pos.yMax()}, {uv.x + uv.width, uv.y}, rgba, shape, radius);
  Vertex(tex, {pos.xMax(), pos.y}, {uv.x + uv.width, uv.y + uv.height}, rgba, shape, radius);
  Vertex(tex, {pos.x, pos.y}, {uv.x, uv.y + uv.height}, rgba, shape, radius);
  // Two triangles share the diagonal from top left to bottom right: 0-1-2 and 0-2-3.
  for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) list_.indices.push_back(i0 + k);
  Use(tex, 6);
}

// Every triangle starts at the first point, so the points must go round the outline in order; 5
// points give 3 triangles and 9 indices.
void UIMeshWriter::Fan(const std::shared_ptr<Sprite>& texture, const Vector2* pos, const Vector2* uv, int count,
                       Color c, Rect shape, float radius) {
  if (count < 3 || c.a <= 0) return;
  const auto& tex = Tex(texture);
  uint32_t rgba = Color32::FromColor(c).Packed();
  Vector2 w = Font::Default()->whiteUV();
  uint32_t first = static_cast<uint32_t>(list_.vertices.size());
  // uv is read only with a texture, so it may be null for plain colour.
  for (int i = 0; i < count; ++i) Vertex(tex, pos[i], texture ? uv[i] : w, rgba, shape, radius);
  for (int i = 1; i + 1 < count; ++i) {
    list_.indices.push_back(first);
    list_.indices.push_back(first + static_cast<uint32_t>(i));
    list_.indices.push_back(first + static_cast<uint32_t>(i + 1));
  }
  Use(tex, static_cast<uint32_t>((count - 2) * 3));
}

void UIMeshWriter::Glyph(const Font& font, Rect pos, const Font::GlyphQuad& q, Color c) {
  if (c.a <= 0) return;
  // Uses the given font's own atlas, so text in another font may start a new batch.
  const auto& tex = font.atlas();
  uint32_t rgba = Color32::FromColor(c).Packed();
  uint32_t i0 = Vertex(tex, {pos.x, pos.yMax()}, {q.u0, q.v0}, rgba, pos, 0);
  Vertex(tex, {pos.xMax(), pos.yMax()}, {q.u1, q.v0}, rgba, pos, 0);
  Vertex(tex, {pos.xMax(), pos.y}, {q.u1, q.v1}, rgba, pos, 0);
  Vertex(tex, {pos.x, pos.y}, {q.u0, q.v1}, rgba, pos, 0);
  for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) list_.indices.push_back(i0 + k);
  Use(tex, 6);
}

}  // namespace vb
