/*
 * Turns images into quads and fans for a UIMeshWriter. Populate takes the laid-out screen rect,
 * fits it to the sprite's aspect if asked, caps the corner radius, then emits the whole rect or
 * the part fillAmount_ covers. RawImage skips those steps and draws its uvRect over the full rect.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ui_mesh_writer.h"

namespace vb {

// NaN would pass through std::clamp unchanged, so non-finite input becomes 0 first; that includes
// +infinity, which does not fill the image.
void Image::set_fillAmount(float f) { fillAmount_ = std::isfinite(f) ? std::clamp(f, 0.0f, 1.0f) : 0.0f; }

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !sprite) return;
  rt->sizeDelta = {static_cast<float>(sprite->width()), static_cast<float>(sprite->height())};
}

namespace {

// Shrinks one side and centres the result: a 200 x 100 rect with a square sprite gives w = 100,
// moved right by 50.
Rect Fit(Rect r, const Sprite& s) {
  float aspect = static_cast<float>(s.width()) / static_cast<float>(s.height());
  if (r.width / r.height > aspect) {
    float w = r.height * aspect;
    return {r.x + (r.width - w) / 2, r.y, w, r.height};
  }
  float h = r.width / aspect;
  return {r.x, r.y + (r.height - h) / 2, r.width, h};
}

// The point where a ray from the centre at `angle` (radians clockwise from up) leaves the rect.
Vector2 Edge(Rect r, float angle) {
  Vector2 c = r.center();
  float dx = std::sin(angle), dy = std::cos(angle);
  float hw = r.width / 2, hh = r.height / 2;
  // The nearer side ends the ray. A direction almost parallel to a side gets a huge distance
  // instead of a division by zero.
  float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f, std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f);
  return {c.x + dx * t, c.y + dy * t};
}

}  // namespace

void Image::Populate(UIMeshWriter& out) const {
  const UINode& n = out.node();
  Rect r = n.screenRect;
  if (r.width <= 0 || r.height <= 0) return;
  if (preserveAspect && sprite) r = Fit(r, *sprite);
  Color c = out.ColorOf(*this);
  // The radius is scaled like the rect, then held to half the shorter side so opposite corners
  // cannot overlap.
  float radius = std::min(cornerRadius * n.scale, std::min(r.width, r.height) / 2);
  if (type == Type::Simple || fillAmount_ >= 1) {
    out.Quad(sprite, r, {0, 0, 1, 1}, c, r, radius);
    return;
  }
  float f = fillAmount_;
  if (f <= 0) return;
  switch (fillMethod) {
    case FillMethod::Horizontal:
      // The uv is cut by the same fraction as the rect, so the sprite is cropped, not squeezed: f
      // = 0.25 from the right shows u 0.75 to 1.
      if (fillOrigin == 1)
        out.Quad(sprite, {r.x + r.width * (1 - f), r.y, r.width * f, r.height}, {1 - f, 0, f, 1}, c, r, radius);
      else
        out.Quad(sprite, {r.x, r.y, r.width * f, r.height}, {0, 0, f, 1}, c, r, radius);
      break;
    // Screen y runs up but v runs down, so the bottom part starts at v = 1 - f.
    case FillMethod::Vertical:
      if (fillOrigin == 1)
        out.Quad(sprite, {r.x, r.y + r.height * (1 - f), r.width, r.height * f}, {0, 0, 1, f}, c, r, radius);
      else
        out.Quad(sprite, {r.x, r.y, r.width, r.height * f}, {0, 1 - f, 1, f}, c, r, radius);
      break;
    case FillMethod::Radial360: {
      constexpr float kTau = 6.28318531f;
      float end = f * kTau;
      float corner = std::atan2(r.width, r.height);
      float corners[4] = {corner, kTau / 2 - corner, kTau / 2 + corner, kTau - corner};
      // At most seven points are used: the centre, the start, four corners and the end.
      Vector2 pts[8], uvs[8];
      int k = 0;
      auto add = [&](float a) {
        Vector2 p = Edge(r, a);
        // Mirrored before the uv is worked out, so the sprite itself is not flipped.
        if (!fillClockwise) p.x = 2 * r.center().x - p.x;
        pts[k] = p;
        uvs[k] = {(p.x - r.x) / r.width, 1 - (p.y - r.y) / r.height};
        ++k;
      };
      pts[0] = r.center();
      uvs[0] = {0.5f, 0.5f};
      k = 1;
      add(0);
      for (float a : corners)
        if (a < end) add(a);
      add(end);
      // A counter-clockwise sweep mirrored the points; keep the fan's winding consistent.
      if (!fillClockwise) {
        std::reverse(pts + 1, pts + k);
        std::reverse(uvs + 1, uvs + k);
      }
      out.Fan(sprite, pts, uvs, k, c, r, radius);
      break;
    }
  }
}

void RawImage::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !texture) return;
  rt->sizeDelta = {texture->width() * uvRect.width, texture->height() * uvRect.height};
}

void RawImage::Populate(UIMeshWriter& out) const {
  const UINode& n = out.node();
  out.Quad(texture, n.screenRect, uvRect, out.ColorOf(*this), n.screenRect, 0);
}

}  // namespace vb
