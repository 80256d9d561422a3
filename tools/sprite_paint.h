// sprite_paint.h: flat UI sprites drawn from signed distances.
//
//   vbtools::Image img(128, 128);
//   using namespace vbtools::sdf;
//   vbtools::Fill(img, Circle({64, 64}, 56), vbtools::Straight(0x3cc35a));
//   vbtools::Fill(img, Segment({40, 40}, {88, 88}, 8), vbtools::Straight(0xffffff));
//
// A shape is a function from a pixel position (pixels, y down) to its signed
// distance from the shape's edge (negative inside). Fill covers each pixel by
// how far inside it is, which anti-aliases the edge over `soft` pixels (1 for
// a crisp edge, more for shadows and glows). Shapes combine with Union,
// Intersect and Subtract; a Paint can vary the colour over the sprite.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "icon_image.h"

namespace vbtools {

struct Vec2 {
  float x = 0, y = 0;
};
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
inline float Dot2(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Len2(Vec2 a) { return std::sqrt(Dot2(a, a)); }

using Sdf = std::function<float(Vec2)>;
using Paint2 = std::function<Rgba(Vec2)>;

namespace sdf {

inline Sdf Circle(Vec2 c, float r) {
  return [=](Vec2 p) { return Len2(p - c) - r; };
}
inline Sdf Ellipse(Vec2 c, float rx, float ry) {
  // Close enough to the true distance for the small ratios icons use.
  return [=](Vec2 p) {
    Vec2 d = p - c;
    float k = Len2({d.x / rx, d.y / ry});
    return (k - 1) * std::min(rx, ry);
  };
}
inline Sdf RoundRect(Vec2 lo, Vec2 hi, float radius) {
  return [=](Vec2 p) {
    Vec2 c = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
    Vec2 q{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
    Vec2 m{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Len2(m) + std::min(std::max(q.x, q.y), 0.0f) - radius;
  };
}
// A stroke from a to b, half as thick as `width` on each side, round ends.
inline Sdf Segment(Vec2 a, Vec2 b, float width) {
  return [=](Vec2 p) {
    Vec2 pa = p - a, ba = b - a;
    float t = std::clamp(Dot2(pa, ba) / std::max(Dot2(ba, ba), 1e-6f), 0.0f, 1.0f);
    return Len2(pa - ba * t) - width / 2;
  };
}
inline Sdf Polygon(std::vector<Vec2> v) {
  return [=](Vec2 p) {
    float d = Dot2(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
      Vec2 e = v[j] - v[i], w = p - v[i];
      Vec2 b = w - e * std::clamp(Dot2(w, e) / Dot2(e, e), 0.0f, 1.0f);
      d = std::min(d, Dot2(b, b));
      bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
  };
}
// A ring of the given width around c between two angles (degrees, 0 along
// +x, growing downward like the picture's y), with round ends.
inline Sdf Arc(Vec2 c, float r, float width, float fromDeg, float toDeg) {
  constexpr float kRad = 3.14159265f / 180;
  const Vec2 e1 = c + Vec2{std::cos(fromDeg * kRad), std::sin(fromDeg * kRad)} * r;
  const Vec2 e2 = c + Vec2{std::cos(toDeg * kRad), std::sin(toDeg * kRad)} * r;
  return [=](Vec2 p) {
    Vec2 d = p - c;
    float a = std::atan2(d.y, d.x) / kRad;
    float mid = (fromDeg + toDeg) / 2, half = (toDeg - fromDeg) / 2;
    if (std::fabs(std::remainder(a - mid, 360.0f)) <= half) return std::fabs(Len2(d) - r) - width / 2;
    return std::min(Len2(p - e1), Len2(p - e2)) - width / 2;
  };
}
inline Sdf Union(Sdf a, Sdf b) {
  return [=](Vec2 p) { return std::min(a(p), b(p)); };
}
inline Sdf Intersect(Sdf a, Sdf b) {
  return [=](Vec2 p) { return std::max(a(p), b(p)); };
}
inline Sdf Subtract(Sdf a, Sdf b) {
  return [=](Vec2 p) { return std::max(a(p), -b(p)); };
}
inline Sdf Grow(Sdf a, float by) {
  return [=](Vec2 p) { return a(p) - by; };
}
inline Sdf Move(Sdf a, Vec2 by) {
  return [=](Vec2 p) { return a(p - by); };
}

}  // namespace sdf

inline Paint2 Flat(Rgba c) {
  return [=](Vec2) { return c; };
}
// From `top` at y0 to `bottom` at y1, straight colours.
inline Paint2 VerticalGradient(uint32_t top, uint32_t bottom, float y0, float y1, float alpha = 1) {
  return [=](Vec2 p) {
    float t = std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f);
    Rgba a = Straight(top, alpha), b = Straight(bottom, alpha);
    return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, alpha};
  };
}

inline void Fill(Image& img, const Sdf& shape, const Paint2& paint, float soft = 1) {
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      Vec2 p{x + 0.5f, y + 0.5f};
      float cover = std::clamp(0.5f - shape(p) / soft, 0.0f, 1.0f);
      if (cover <= 0) continue;
      Rgba c = paint(p);
      img.at(x, y) = OverPixel({c.r * cover, c.g * cover, c.b * cover, c.a * cover}, img.at(x, y));
    }
}
inline void Fill(Image& img, const Sdf& shape, Rgba colour, float soft = 1) { Fill(img, shape, Flat(colour), soft); }

}  // namespace vbtools
