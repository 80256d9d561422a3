// icon_image.h: the pictures gen_icons draws into, and how they are finished.
//
//   vbtools::Image big(1024, 1024);                 // drawn 4x oversize...
//   ...
//   vbtools::Image icon = vbtools::Downsample(big, 4);   // ...then averaged
//   std::vector<uint8_t> rgba = vbtools::ToRgba8(icon);  // for stbi_write_png
//
// Pixels are premultiplied RGBA floats in 0..1, row 0 at the top, so layers
// combine with Over and averaging them for anti-aliasing is exact.
// Outline puts a soft dark ring around whatever a picture covers, found with
// an exact Euclidean distance transform. Header-only, as the tools link only
// the platform library.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace vbtools {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;  // premultiplied
};

inline Rgba Straight(uint32_t rgb, float alpha = 1) {
  return {((rgb >> 16) & 0xff) / 255.f * alpha, ((rgb >> 8) & 0xff) / 255.f * alpha, (rgb & 0xff) / 255.f * alpha,
          alpha};
}

inline Rgba OverPixel(Rgba top, Rgba under) {
  float k = 1 - top.a;
  return {top.r + under.r * k, top.g + under.g * k, top.b + under.b * k, top.a + under.a * k};
}

struct Image {
  int w = 0, h = 0;
  std::vector<Rgba> px;
  Image() = default;
  Image(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * size_t(h_)) {}
  Rgba& at(int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
  const Rgba& at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

// top over under, same size.
inline void Over(const Image& top, Image& under) {
  for (size_t i = 0; i < under.px.size(); ++i) under.px[i] = OverPixel(top.px[i], under.px[i]);
}

inline Image Downsample(const Image& src, int s) {
  Image out(src.w / s, src.h / s);
  const float k = 1.0f / float(s * s);
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) {
      Rgba sum;
      for (int j = 0; j < s; ++j)
        for (int i = 0; i < s; ++i) {
          const Rgba& p = src.at(x * s + i, y * s + j);
          sum.r += p.r, sum.g += p.g, sum.b += p.b, sum.a += p.a;
        }
      out.at(x, y) = {sum.r * k, sum.g * k, sum.b * k, sum.a * k};
    }
  return out;
}

// Straight-alpha bytes, rounded; fully transparent pixels are all zero.
inline std::vector<uint8_t> ToRgba8(const Image& img) {
  std::vector<uint8_t> out(img.px.size() * 4);
  auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  for (size_t i = 0; i < img.px.size(); ++i) {
    const Rgba& p = img.px[i];
    uint8_t a = byte(p.a);
    if (a == 0) continue;
    out[i * 4 + 0] = byte(p.r / p.a);
    out[i * 4 + 1] = byte(p.g / p.a);
    out[i * 4 + 2] = byte(p.b / p.a);
    out[i * 4 + 3] = a;
  }
  return out;
}

// Squared distance of every cell to the nearest set cell, along one line
// (Felzenszwalb and Huttenlocher's lower envelope of parabolas).
inline void DistanceLine(const float* f, float* d, int n, std::vector<int>& v, std::vector<float>& z) {
  const float inf = std::numeric_limits<float>::infinity();
  v.assign(size_t(n), 0);
  z.assign(size_t(n) + 1, 0);
  int k = -1;
  for (int q = 0; q < n; ++q) {
    if (f[q] == inf) continue;
    float s = 0;
    while (k >= 0) {
      s = ((f[q] + float(q) * q) - (f[v[k]] + float(v[k]) * v[k])) / float(2 * q - 2 * v[k]);
      if (s > z[k]) break;
      --k;
    }
    ++k;
    v[k] = q;
    z[k] = k == 0 ? -inf : s;
    z[k + 1] = inf;
  }
  if (k < 0) {
    for (int q = 0; q < n; ++q) d[q] = inf;
    return;
  }
  int j = 0;
  for (int q = 0; q < n; ++q) {
    while (z[j + 1] < float(q)) ++j;
    float dq = float(q - v[j]);
    d[q] = dq * dq + f[v[j]];
  }
}

// Distance in pixels from each pixel to the nearest pixel at least half covered.
inline std::vector<float> DistanceToCover(const Image& img) {
  const float inf = std::numeric_limits<float>::infinity();
  const int w = img.w, h = img.h;
  std::vector<float> grid(size_t(w) * h), tmp(size_t(std::max(w, h))), out(size_t(std::max(w, h)));
  for (size_t i = 0; i < grid.size(); ++i) grid[i] = img.px[i].a >= 0.5f ? 0 : inf;
  std::vector<int> v;
  std::vector<float> z;
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) tmp[y] = grid[size_t(y) * w + x];
    DistanceLine(tmp.data(), out.data(), h, v, z);
    for (int y = 0; y < h; ++y) grid[size_t(y) * w + x] = out[y];
  }
  for (int y = 0; y < h; ++y) {
    DistanceLine(&grid[size_t(y) * w], out.data(), w, v, z);
    for (int x = 0; x < w; ++x) grid[size_t(y) * w + x] = std::sqrt(out[x]);
  }
  return grid;
}

// A ring of colour around what img covers: solid out to `width` pixels, then
// fading over `soft` pixels. Drawn under the picture.
inline void Outline(Image& img, Rgba colour, float width, float soft) {
  std::vector<float> d = DistanceToCover(img);
  for (size_t i = 0; i < img.px.size(); ++i) {
    float t = std::clamp((width + soft - d[i]) / soft, 0.0f, 1.0f);
    if (t <= 0) continue;
    t = t * t * (3 - 2 * t);
    Rgba ring{colour.r * t, colour.g * t, colour.b * t, colour.a * t};
    img.px[i] = OverPixel(img.px[i], ring);
  }
}

}  // namespace vbtools
