#include "platform/desktop/ui_gpu_frame.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/sprite.h"

namespace vb {
namespace {

UiGpuVertex FromUi(const UIVertex& v) {
  UiGpuVertex g;
  g.x = v.x, g.y = v.y;
  g.u = v.u, g.v = v.v;
  g.r = v.r, g.g = v.g, g.b = v.b, g.a = v.a;
  g.localX = v.localX, g.localY = v.localY;
  g.halfW = v.halfW, g.halfH = v.halfH, g.radius = v.radius;
  return g;
}

// Appends one list's batches, merging into the last draw where they can.
// `place` turns a list vertex into the GPU one (position and all).
template <class Place>
void AppendList(const UIDrawList& list, bool world, UiGpuFrame& out, Place place) {
  const uint32_t base = uint32_t(out.vertices.size());
  out.vertices.reserve(out.vertices.size() + list.vertices.size());
  for (const UIVertex& v : list.vertices) out.vertices.push_back(place(v));
  // Each quad's vertices belong to one batch, so a vertex's slot is its batch's.
  for (const UIBatch& b : list.batches) {
    ++out.sourceBatches;
    if (!b.indexCount || b.firstIndex + uint64_t(b.indexCount) > list.indices.size()) continue;
    const Sprite* tex = b.texture.get();
    UiGpuDraw* d = out.draws.empty() ? nullptr : &out.draws.back();
    int slot = -1;
    if (d && d->world == world && (world || d->clip == b.clip)) {
      auto end = d->textures.begin() + d->textureCount;
      auto it = std::find(d->textures.begin(), end, tex);
      if (it != end)
        slot = int(it - d->textures.begin());
      else if (d->textureCount < kUiTextureSlots)
        slot = d->textureCount++, d->textures[size_t(slot)] = tex;
    }
    if (slot < 0) {
      out.draws.push_back({});
      d = &out.draws.back();
      d->world = world;
      if (!world) d->clip = b.clip;
      d->firstIndex = uint32_t(out.indices.size());
      d->textures[0] = tex;
      d->textureCount = 1;
      slot = 0;
    }
    for (uint32_t i = b.firstIndex; i < b.firstIndex + b.indexCount; ++i) {
      uint32_t v = list.indices[i];
      if (v >= list.vertices.size()) v = 0;  // a broken index draws a degenerate corner, not past the buffer
      out.vertices[base + v].slot = uint8_t(slot);
      out.indices.push_back(base + v);
    }
    d->indexCount = uint32_t(out.indices.size()) - d->firstIndex;
  }
}

}  // namespace

void BuildUiGpuFrame(const UIFrame& frame, const UiView& view, UiGpuFrame& out) {
  out.Clear();
  if (view.hasCamera && !frame.world.empty()) {
    Vector3 right = view.rotation * Vector3{1, 0, 0};
    Vector3 up = view.rotation * Vector3{0, 1, 0};
    struct Entry {
      const UIWorldDrawList* list;
      Vector3 rel;
      float distance;
    };
    std::vector<Entry> order;
    order.reserve(frame.world.size());
    for (const UIWorldDrawList& w : frame.world) {
      if (w.list.batches.empty()) continue;
      Vector3 rel = (Vector3d(w.origin) - view.eye).ToFloat();
      order.push_back({&w, rel, rel.Magnitude()});
    }
    // Labels do not write depth, so the nearer must come later to cover the farther.
    std::stable_sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) {
      if (a.distance != b.distance) return a.distance > b.distance;
      return a.list->sortingOrder < b.list->sortingOrder;
    });
    for (const Entry& e : order) {
      Vector3 sx = right * e.list->scale.x, sy = up * e.list->scale.y;
      AppendList(e.list->list, true, out, [&](const UIVertex& v) {
        UiGpuVertex g = FromUi(v);
        Vector3 p = e.rel + sx * v.x - sy * v.y;
        g.x = p.x, g.y = p.y, g.z = p.z;
        return g;
      });
      ++out.worldCanvases;
    }
  }
  AppendList(frame.screen, false, out, FromUi);
}

ScissorBox ScissorFor(const UIClipRect& clip, float layoutWidth, float layoutHeight, int width, int height) {
  float sx = layoutWidth > 0 ? float(width) / layoutWidth : 1;
  float sy = layoutHeight > 0 ? float(height) / layoutHeight : 1;
  auto clampTo = [](float v, int hi) { return std::clamp(int(v), 0, hi); };
  int x0 = clampTo(std::floor(clip.x * sx), width);
  int x1 = clampTo(std::ceil((clip.x + std::max(clip.width, 0.0f)) * sx), width);
  // Top left origin to bottom left: the clip's bottom edge is the box's low y.
  int y0 = clampTo(float(height) - std::ceil((clip.y + std::max(clip.height, 0.0f)) * sy), height);
  int y1 = clampTo(float(height) - std::floor(clip.y * sy), height);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void BleedTransparentTexels(std::vector<uint8_t>& rgba, int width, int height) {
  if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return;
  const size_t n = size_t(width) * size_t(height);
  // 0 unknown, 1 coloured, 2 waiting in the next ring.
  std::vector<uint8_t> state(n);
  uint64_t sum[3] = {0, 0, 0}, visible = 0;
  for (size_t i = 0; i < n; ++i)
    if (rgba[i * 4 + 3]) {
      state[i] = 1;
      for (int c = 0; c < 3; ++c) sum[c] += rgba[i * 4 + size_t(c)];
      ++visible;
    }
  if (!visible || visible == n) return;
  struct Texel {
    int x, y;
  };
  std::vector<Texel> ring, next;
  // Puts the unknown neighbours of t into `to`, each once.
  auto enqueueAround = [&](Texel t, std::vector<Texel>& to) {
    for (int ny = std::max(t.y - 1, 0); ny <= std::min(t.y + 1, height - 1); ++ny)
      for (int nx = std::max(t.x - 1, 0); nx <= std::min(t.x + 1, width - 1); ++nx) {
        uint8_t& st = state[size_t(ny) * size_t(width) + size_t(nx)];
        if (!st) st = 2, to.push_back({nx, ny});
      }
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (state[size_t(y) * size_t(width) + size_t(x)] == 1) enqueueAround({x, y}, ring);
  // A few rings outward from the visible texels cover what filtering reaches;
  // further out, the picture's mean colour is as good as any.
  for (int pass = 0; pass < 8 && !ring.empty(); ++pass) {
    for (Texel t : ring) {
      int acc[3] = {0, 0, 0}, count = 0;
      for (int ny = std::max(t.y - 1, 0); ny <= std::min(t.y + 1, height - 1); ++ny)
        for (int nx = std::max(t.x - 1, 0); nx <= std::min(t.x + 1, width - 1); ++nx) {
          size_t j = size_t(ny) * size_t(width) + size_t(nx);
          if (state[j] != 1) continue;
          for (int c = 0; c < 3; ++c) acc[c] += rgba[j * 4 + size_t(c)];
          ++count;
        }
      size_t i = size_t(t.y) * size_t(width) + size_t(t.x);
      for (int c = 0; c < 3; ++c) rgba[i * 4 + size_t(c)] = uint8_t(acc[c] / std::max(count, 1));
    }
    // A ring takes its colour from the one before only, so it is marked after all of it is done.
    for (Texel t : ring) state[size_t(t.y) * size_t(width) + size_t(t.x)] = 1;
    next.clear();
    for (Texel t : ring) enqueueAround(t, next);
    ring.swap(next);
  }
  const uint8_t mean[3] = {uint8_t(sum[0] / visible), uint8_t(sum[1] / visible), uint8_t(sum[2] / visible)};
  for (size_t i = 0; i < n; ++i)
    if (state[i] != 1)
      for (int c = 0; c < 3; ++c) rgba[i * 4 + size_t(c)] = mean[c];
}

}  // namespace vb
