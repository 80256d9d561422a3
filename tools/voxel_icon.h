// voxel_icon.h: draws a voxel model the way the game's icons show it.
//
//   vbtools::VoxelView view;            // three-quarter view from the model's front
//   view.yaw = 215;  view.pitch = 30;
//   vbtools::Image big = vbtools::RenderVoxels(model, 1024, 1024, view);
//
// An orthographic camera looks at the model from `yaw` degrees about +y
// (0: the camera stands on the +z side and looks toward -z) and `pitch`
// degrees above the horizon; `roll` turns the picture in its plane. Every
// pixel casts a ray through the grid (Amanatides-Woo); the face it hits is lit
// by a light fixed to the camera (upper left, in front), darkened in its
// corners by the voxels around it (ambient occlusion) and a little along its
// edges, so single voxels stay readable. Axes are the engine's: x right, y up,
// z forward, left-handed; the picture is what the game's camera would see.
//
// The box `fit` (model cells; empty: the whole grid) is framed to fill the
// picture less `margin` on each side; `zoom` and `shift` move it from there.
// The background stays transparent, but for an optional soft shadow on the
// ground (y = 0) around (shadowX, shadowZ), for figures that stand.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "icon_image.h"
#include "platform/voxel/voxel_model.h"

namespace vbtools {

struct VoxelView {
  float yaw = 35, pitch = 28, roll = 0;  // degrees
  std::array<float, 6> fit{0, 0, 0, 0, 0, 0};  // lo x, y, z, hi x, y, z; all 0 = the grid
  float margin = 0.06f;                  // fraction of the picture per side
  float zoom = 1;
  float shiftX = 0, shiftY = 0;          // fraction of the picture, +x right, +y down
  float shadowRadius = 0;                // cells; 0 = none
  float shadowX = 0, shadowZ = 0;
};

namespace detail {

struct V3 {
  float x = 0, y = 0, z = 0;
  float operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline V3 Norm(V3 a) { return a * (1 / std::sqrt(Dot(a, a))); }

struct Grid {
  int sx = 0, sy = 0, sz = 0;
  std::vector<int> colour;  // packed 0xRRGGBB + 1, 0 = empty
  bool On(int x, int y, int z) const {
    return x >= 0 && y >= 0 && z >= 0 && x < sx && y < sy && z < sz && colour[Index(x, y, z)] != 0;
  }
  size_t Index(int x, int y, int z) const { return size_t(x) + size_t(z) * sx + size_t(y) * sx * sz; }
};

inline Grid MakeGrid(const vb::ModelDefinition& m) {
  Grid g;
  g.sx = std::max(m.sizeX, 1), g.sy = std::max(m.sizeY, 1), g.sz = std::max(m.sizeZ, 1);
  g.colour.assign(size_t(g.sx) * g.sy * g.sz, 0);
  for (const vb::ModelBit& b : m.bits) {
    if (b.isEmpty || b.voxelIndex < 0 || size_t(b.voxelIndex) >= g.colour.size()) continue;
    g.colour[size_t(b.voxelIndex)] = int((uint32_t(b.color.r) << 16) | (uint32_t(b.color.g) << 8) | b.color.b) + 1;
  }
  return g;
}

}  // namespace detail

inline Image RenderVoxels(const vb::ModelDefinition& model, int w, int h, const VoxelView& view) {
  using namespace detail;
  const Grid g = MakeGrid(model);
  constexpr float kDeg = 3.14159265f / 180;
  const float yaw = view.yaw * kDeg, pitch = view.pitch * kDeg, roll = view.roll * kDeg;
  // Forward runs from the camera into the scene.
  const V3 toCamera{std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw)};
  const V3 f = toCamera * -1;
  V3 r = Norm(Cross({0, 1, 0}, f));
  V3 u = Cross(f, r);
  {
    const float c = std::cos(roll), s = std::sin(roll);
    const V3 r2 = r * c + u * s, u2 = u * c + r * -s;
    r = r2, u = u2;
  }
  const V3 light = Norm(r * -0.45f + u * 1.0f + toCamera * 0.6f);

  // Frame the fit box.
  std::array<float, 6> box = view.fit;
  if (std::all_of(box.begin(), box.end(), [](float v) { return v == 0; }))
    box = {0, 0, 0, float(g.sx), float(g.sy), float(g.sz)};
  float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
  for (int k = 0; k < 8; ++k) {
    V3 c{box[(k & 1) ? 3 : 0], box[(k & 2) ? 4 : 1], box[(k & 4) ? 5 : 2]};
    float a = Dot(c, r), b = Dot(c, u);
    lo[0] = std::min(lo[0], a), hi[0] = std::max(hi[0], a);
    lo[1] = std::min(lo[1], b), hi[1] = std::max(hi[1], b);
  }
  const float usable = 1 - 2 * view.margin;
  const float scale = view.zoom * std::min(w * usable / (hi[0] - lo[0]), h * usable / (hi[1] - lo[1]));
  const float ca = (lo[0] + hi[0]) / 2 - view.shiftX * w / scale, cb = (lo[1] + hi[1]) / 2 + view.shiftY * h / scale;

  Image out(w, h);
  const float size[3] = {float(g.sx), float(g.sy), float(g.sz)};
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px) {
      const float a = (px + 0.5f - w * 0.5f) / scale + ca, b = -(py + 0.5f - h * 0.5f) / scale + cb;
      const V3 o = r * a + u * b;
      Rgba& o8 = out.at(px, py);
      // What shows where the ray finds no voxel: the ground shadow or nothing.
      auto ground = [&] {
        if (view.shadowRadius <= 0 || f.y >= -1e-4f) return;
        const V3 g0 = o + f * (-o.y / f.y);
        const float d = std::hypot(g0.x - view.shadowX, g0.z - view.shadowZ) / view.shadowRadius;
        if (d < 1) o8 = {0, 0, 0, 0.3f * (1 - d * d)};
      };
      // Clip the ray o + f t to the grid's box.
      float t0 = -1e30f, t1 = 1e30f;
      bool miss = false;
      for (int i = 0; i < 3 && !miss; ++i) {
        if (std::fabs(f[i]) < 1e-7f) {
          if (o[i] < 0 || o[i] > size[i]) miss = true;
          continue;
        }
        float ta = (0 - o[i]) / f[i], tb = (size[i] - o[i]) / f[i];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta), t1 = std::min(t1, tb);
      }
      if (miss || t0 >= t1) {
        ground();
        continue;
      }
      V3 p = o + f * (t0 + 1e-4f);
      int cell[3], step[3];
      float tMax[3], tDelta[3];
      int axis = -1;
      for (int i = 0; i < 3; ++i) {
        cell[i] = std::clamp(int(std::floor(p[i])), 0, int(size[i]) - 1);
        step[i] = f[i] > 0 ? 1 : -1;
        if (std::fabs(f[i]) < 1e-7f) {
          tMax[i] = tDelta[i] = 1e30f;
        } else {
          float next = f[i] > 0 ? float(cell[i] + 1) : float(cell[i]);
          tMax[i] = (next - p[i]) / f[i];
          tDelta[i] = std::fabs(1 / f[i]);
        }
      }
      // Entry face of the first cell: the axis whose slab the ray entered last.
      {
        float best = -1e30f;
        for (int i = 0; i < 3; ++i) {
          if (std::fabs(f[i]) < 1e-7f) continue;
          float ta = (0 - o[i]) / f[i], tb = (size[i] - o[i]) / f[i];
          float te = std::min(ta, tb);
          if (te > best) best = te, axis = i;
        }
      }
      float tHit = 0;
      bool hit = false;
      for (int guard = 0; guard < 1024; ++guard) {
        if (g.On(cell[0], cell[1], cell[2])) {
          hit = true;
          break;
        }
        int i = tMax[0] < tMax[1] ? (tMax[0] < tMax[2] ? 0 : 2) : (tMax[1] < tMax[2] ? 1 : 2);
        tHit = tMax[i];
        cell[i] += step[i];
        tMax[i] += tDelta[i];
        axis = i;
        if (cell[i] < 0 || cell[i] >= int(size[i])) break;
      }
      if (!hit || axis < 0) {
        ground();
        continue;
      }
      const V3 hp = p + f * tHit;
      const int sgn = -step[axis];  // the face looks back along the ray
      V3 n{0, 0, 0};
      (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = float(sgn);
      const int c = g.colour[g.Index(cell[0], cell[1], cell[2])] - 1;
      float base[3] = {((c >> 16) & 0xff) / 255.f, ((c >> 8) & 0xff) / 255.f, (c & 0xff) / 255.f};
      // Light, corner occlusion from the cells in front of the face, edges.
      const float lambert = std::max(0.0f, Dot(n, light));
      float shade = 0.52f + 0.56f * lambert;
      const int t1a = (axis + 1) % 3, t2a = (axis + 2) % 3;
      int q[3] = {cell[0], cell[1], cell[2]};
      q[axis] += sgn;
      auto solid = [&](int d1, int d2) {
        int s[3] = {q[0], q[1], q[2]};
        s[t1a] += d1, s[t2a] += d2;
        return g.On(s[0], s[1], s[2]) ? 1 : 0;
      };
      const float fu = std::clamp(hp[t1a] - float(cell[t1a]), 0.0f, 1.0f);
      const float fv = std::clamp(hp[t2a] - float(cell[t2a]), 0.0f, 1.0f);
      float ao[2][2];
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
          int d1 = i ? 1 : -1, d2 = j ? 1 : -1;
          int s1 = solid(d1, 0), s2 = solid(0, d2), cr = solid(d1, d2);
          ao[i][j] = (s1 && s2) ? 0.f : float(3 - s1 - s2 - cr);
        }
      const float occ = (ao[0][0] * (1 - fu) * (1 - fv) + ao[1][0] * fu * (1 - fv) + ao[0][1] * (1 - fu) * fv +
                         ao[1][1] * fu * fv) / 3;
      shade *= 0.62f + 0.38f * occ;
      const float edge = std::min({fu, 1 - fu, fv, 1 - fv});
      if (edge < 0.06f) shade *= 0.93f;
      o8 = {std::min(1.0f, base[0] * shade), std::min(1.0f, base[1] * shade), std::min(1.0f, base[2] * shade), 1};
    }
  return out;
}

}  // namespace vbtools
