// voxel_canvas.h: the drawing kit of the model generators (gen_models,
// gen_figures): a grid of cells filled by primitives and paints.
//
//   vbtools::Canvas c(16, 22, 12);                  // x, y (up), z
//   c.Add(vbtools::Box({5, 0, 4}, {11, 6, 8}), vbtools::Mat(0x3b63a8));
//   c.Paint(vbtools::Ball({8, 3, 6}, 2), vbtools::Solid(0xffffff));
//   vb::ModelDefinition m = c.ToModel("Thing");     // cropped and hollowed
//   vb::ModelDefinition f = c.ToModel("Thing", false);  // the whole grid kept
//
// A primitive is a test on a cell's centre (cell (x, y, z) has its centre at
// x + 0.5, ...); a paint gives the cell its colour, usually a material with a
// little per-voxel variation. Everything is deterministic: the variation is a
// hash of the cell, never a random draw. Header-only, because tools link only
// the platform library.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/voxel/voxel_model.h"

namespace vbtools {

using vb::Color32;

struct P {
  float x = 0, y = 0, z = 0;
};
inline P operator+(P a, P b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline P operator-(P a, P b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline P operator*(P a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(P a, P b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float Len(P a) { return std::sqrt(Dot(a, a)); }

inline constexpr float kPi = 3.14159265f;

// ---- shapes: does a cell centre belong? ----

using Shape = std::function<bool(P)>;

// Half-open on each axis: Box({0,0,0}, {4,4,4}) is cells 0..3.
inline Shape Box(P lo, P hi) {
  return [=](P p) {
    return p.x >= lo.x && p.x < hi.x && p.y >= lo.y && p.y < hi.y && p.z >= lo.z && p.z < hi.z;
  };
}

inline Shape Ball(P c, P r) {
  return [=](P p) {
    P d{(p.x - c.x) / r.x, (p.y - c.y) / r.y, (p.z - c.z) / r.z};
    return Dot(d, d) <= 1.0f;
  };
}

inline Shape Ball(P c, float r) { return Ball(c, {r, r, r}); }

// A segment with round ends whose radius goes from ra at a to rb at b.
inline Shape Capsule(P a, P b, float ra, float rb) {
  return [=](P p) {
    P ab = b - a;
    float t = std::clamp(Dot(p - a, ab) / std::max(Dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    return Len(p - (a + ab * t)) <= ra + (rb - ra) * t;
  };
}

inline Shape Capsule(P a, P b, float r) { return Capsule(a, b, r, r); }

// Capsules through a chain of points, radius tapering from the first to the last.
inline Shape Limb(std::vector<P> pts, float r0, float r1) {
  std::vector<Shape> parts;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    float ta = float(i) / float(pts.size() - 1), tb = float(i + 1) / float(pts.size() - 1);
    parts.push_back(Capsule(pts[i], pts[i + 1], r0 + (r1 - r0) * ta, r0 + (r1 - r0) * tb));
  }
  return [=](P p) {
    for (const Shape& s : parts)
      if (s(p)) return true;
    return false;
  };
}

// Vertical cylinder (or cone frustum) around (cx, cz) from y0 to y1.
inline Shape Frustum(float cx, float cz, float y0, float y1, float r0, float r1) {
  return [=](P p) {
    if (p.y < y0 || p.y >= y1) return false;
    float r = r0 + (r1 - r0) * (p.y - y0) / (y1 - y0);
    float dx = p.x - cx, dz = p.z - cz;
    return dx * dx + dz * dz <= r * r;
  };
}

// Cylinder along x through (y, z) from x0 to x1, or along z through (x, y).
inline Shape CylX(float y, float z, float x0, float x1, float r) {
  return [=](P p) {
    float dy = p.y - y, dz = p.z - z;
    return p.x >= x0 && p.x < x1 && dy * dy + dz * dz <= r * r;
  };
}
inline Shape CylZ(float x, float y, float z0, float z1, float r) {
  return [=](P p) {
    float dx = p.x - x, dy = p.y - y;
    return p.z >= z0 && p.z < z1 && dx * dx + dy * dy <= r * r;
  };
}

// Ring around an axis ('x', 'y' or 'z') through c: big radius R, its tube
// rr thick across the ring and ra along the axis.
inline Shape Torus(P c, char axis, float R, float rr, float ra) {
  return [=](P p) {
    P d = p - c;
    float u, v, w;
    if (axis == 'x') u = d.y, v = d.z, w = d.x;
    else if (axis == 'y') u = d.x, v = d.z, w = d.y;
    else u = d.x, v = d.y, w = d.z;
    float q = (std::sqrt(u * u + v * v) - R) / rr;
    return q * q + (w / ra) * (w / ra) <= 1;
  };
}

inline Shape Torus(P c, char axis, float R, float r) { return Torus(c, axis, R, r, r); }

inline Shape operator&(Shape a, Shape b) { return [=](P p) { return a(p) && b(p); }; }
inline Shape operator|(Shape a, Shape b) { return [=](P p) { return a(p) || b(p); }; }
inline Shape operator-(Shape a, Shape b) { return [=](P p) { return a(p) && !b(p); }; }
inline Shape Where(std::function<bool(P)> f) { return f; }

// ---- paints ----

using Paint = std::function<Color32(P)>;

inline Color32 Hex(uint32_t rgb) { return Color32((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, 255); }

inline Color32 Scale(Color32 c, float s) {
  auto q = [s](uint8_t v) { return static_cast<uint8_t>(std::clamp(std::lround(v * s), 0l, 255l)); };
  return Color32(q(c.r), q(c.g), q(c.b), 255);
}

inline uint32_t Hash(P p, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u;
  for (float f : {p.x, p.y, p.z}) {
    h ^= static_cast<uint32_t>(static_cast<int>(std::floor(f)) + 1024) * 0x85EBCA6Bu;
    h = (h << 13 | h >> 19) * 0xC2B2AE35u;
  }
  h ^= h >> 16;
  return h;
}

inline Paint Solid(uint32_t rgb) {
  Color32 c = Hex(rgb);
  return [=](P) { return c; };
}

// A material: the base colour, some cells a shade darker or lighter.
inline Paint Mat(uint32_t rgb, float var = 0.07f, uint32_t seed = 1) {
  Color32 base = Hex(rgb);
  Color32 dark = Scale(base, 1 - var), light = Scale(base, 1 + var * 0.7f);
  return [=](P p) {
    uint32_t h = Hash(p, seed) % 8;
    return h < 2 ? dark : (h < 7 ? base : light);
  };
}

// ---- canvas ----

class Canvas {
 public:
  Canvas(int sx, int sy, int sz) : sx_(sx), sy_(sy), sz_(sz), cells_(size_t(sx) * sy * sz) {}

  void Add(const Shape& s, const Paint& paint) {
    Each([&](int i, P p) {
      if (s(p)) cells_[i] = {true, paint(p)};
    });
  }
  // Recolours cells already there.
  void Paint(const Shape& s, const vbtools::Paint& paint) {
    Each([&](int i, P p) {
      if (cells_[i].on && s(p)) cells_[i].c = paint(p);
    });
  }
  void Cut(const Shape& s) {
    Each([&](int i, P p) {
      if (s(p)) cells_[i].on = false;
    });
  }
  // Recolours cells that some face shows (their colour is all anyone sees).
  void PaintSurface(const Shape& s, const vbtools::Paint& paint) {
    std::vector<int> hit;
    Each([&](int i, P p) {
      if (cells_[i].on && s(p) && Exposed(i)) hit.push_back(i);
    });
    for (int i : hit) cells_[i].c = paint(Centre(i));
  }

  bool On(int x, int y, int z) const {
    if (x < 0 || y < 0 || z < 0 || x >= sx_ || y >= sy_ || z >= sz_) return false;
    return cells_[Index(x, y, z)].on;
  }

  // Hollowed, bits bottom layer first; cropped to what is drawn unless crop
  // is off (then the grid keeps its size, so a fixed pivot stays put).
  vb::ModelDefinition ToModel(const std::string& name, bool crop = true) const {
    int lo[3] = {sx_, sy_, sz_}, hi[3] = {-1, -1, -1};
    for (int y = 0; y < sy_; ++y)
      for (int z = 0; z < sz_; ++z)
        for (int x = 0; x < sx_; ++x)
          if (On(x, y, z)) {
            int v[3] = {x, y, z};
            for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], v[a]), hi[a] = std::max(hi[a], v[a]);
          }
    vb::ModelDefinition m;
    m.name = name;
    if (hi[0] < 0) return m;
    if (!crop) lo[0] = lo[1] = lo[2] = 0, hi[0] = sx_ - 1, hi[1] = sy_ - 1, hi[2] = sz_ - 1;
    m.sizeX = hi[0] - lo[0] + 1;
    m.sizeY = hi[1] - lo[1] + 1;
    m.sizeZ = hi[2] - lo[2] + 1;
    for (int y = lo[1]; y <= hi[1]; ++y)
      for (int z = lo[2]; z <= hi[2]; ++z)
        for (int x = lo[0]; x <= hi[0]; ++x) {
          if (!On(x, y, z) || !Exposed(Index(x, y, z))) continue;
          vb::ModelBit bit;
          bit.voxelIndex = (x - lo[0]) + (z - lo[2]) * m.sizeX + (y - lo[1]) * m.sizeX * m.sizeZ;
          bit.color = cells_[Index(x, y, z)].c;
          m.bits.push_back(bit);
        }
    return m;
  }

 private:
  struct Cell {
    bool on = false;
    Color32 c;
  };

  int Index(int x, int y, int z) const { return x + z * sx_ + y * sx_ * sz_; }
  P Centre(int i) const {
    int x = i % sx_, z = (i / sx_) % sz_, y = i / (sx_ * sz_);
    return {x + 0.5f, y + 0.5f, z + 0.5f};
  }
  bool Exposed(int i) const {
    int x = i % sx_, z = (i / sx_) % sz_, y = i / (sx_ * sz_);
    return !On(x - 1, y, z) || !On(x + 1, y, z) || !On(x, y - 1, z) || !On(x, y + 1, z) ||
           !On(x, y, z - 1) || !On(x, y, z + 1);
  }
  template <class F>
  void Each(F f) {
    for (int i = 0; i < int(cells_.size()); ++i) f(i, Centre(i));
  }

  int sx_, sy_, sz_;
  std::vector<Cell> cells_;
};

// A 2D picture drawn on faces: rows top to bottom, '#' set.
using Glyph = std::vector<std::string>;

inline bool GlyphAt(const Glyph& g, int col, int row) {
  return row >= 0 && row < int(g.size()) && col >= 0 && col < int(g[row].size()) &&
         g[row][col] == '#';
}

}  // namespace vbtools
