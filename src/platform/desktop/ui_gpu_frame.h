// ui_gpu_frame.h: the UI's draw lists (ui/ui_draw_list.h) turned into what the
// GL pass submits, worked out on the CPU so it can be tested without GL.
//
//   vb::UiView view{viewProj, camera->transform()->rotation(), eye, true};
//   vb::UiGpuFrame gpu;
//   vb::BuildUiGpuFrame(uiFrame, view, gpu);        // keeps gpu's capacity
//   for (const vb::UiGpuDraw& d : gpu.draws) ...     // one glDrawElements each
//
// Merging: the UI's batches change whenever the texture changes (a sprite
// after text). Here consecutive batches with the same clip share one draw as
// long as their textures fit kUiTextureSlots texture units: each vertex
// names its unit, so a panel of texts, plain images and a few sprite icons
// is one draw call. Triangles of one draw are blended in order, so merging
// keeps the UI's draw order exactly.
//
// Spaces: world-space canvases come first (world draws), facing the camera:
// a vertex (x, y) of a canvas sits at origin + right * x * scale.x
// - up * y * scale.y with right and up the camera's, relative to the eye
// like everything the renderer draws; canvases are drawn far to near (then
// by sorting order), depth-tested against the world without writing depth,
// and never clipped. Screen canvases follow (screen draws), positions as the
// list gives them (layout pixels, top left origin), z = 0.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/desktop/render_math.h"
#include "platform/ui/ui_draw_list.h"

namespace vb {

constexpr int kUiTextureSlots = 8;

// What the UI shader reads, 48 bytes.
struct UiGpuVertex {
  float x = 0, y = 0, z = 0;     // layout pixels (screen) or camera-relative world
  float u = 0, v = 0;
  uint8_t r = 255, g = 255, b = 255, a = 255;
  float localX = 0, localY = 0;  // rounded corners: see ui_draw_list.h
  float halfW = 0, halfH = 0, radius = 0;
  uint8_t slot = 0;              // texture unit of the draw
  uint8_t pad[3] = {0, 0, 0};
};
static_assert(sizeof(UiGpuVertex) == 48);

struct UiGpuDraw {
  bool world = false;
  UIClipRect clip;               // screen draws only
  uint32_t firstIndex = 0, indexCount = 0;
  std::array<const Sprite*, kUiTextureSlots> textures{};
  int textureCount = 0;
};

struct UiGpuFrame {
  std::vector<UiGpuVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiGpuDraw> draws;
  int sourceBatches = 0;         // the UI's own batches, before merging
  int worldCanvases = 0;         // drawn ones
  void Clear() {
    vertices.clear();
    indices.clear();
    draws.clear();
    sourceBatches = worldCanvases = 0;
  }
};

// The camera, for world-space canvases; without one (hasCamera false) they are skipped.
struct UiView {
  Mat4 viewProj;
  Quaternion rotation;
  Vector3d eye;
  bool hasCamera = false;
};

void BuildUiGpuFrame(const UIFrame& frame, const UiView& view, UiGpuFrame& out);

// A clip rect in layout pixels (top left origin) as a GL scissor box in
// framebuffer pixels (bottom left origin), grown to whole pixels and kept
// inside the framebuffer.
struct ScissorBox {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScissorBox&) const = default;
};
ScissorBox ScissorFor(const UIClipRect& clip, float layoutWidth, float layoutHeight, int width, int height);

// Gives fully transparent texels the colour of their visible neighbours, so
// linear filtering and mipmaps of straight-alpha pictures do not darken
// their edges. Rows of RGBA8; a picture with no visible texel is left alone.
void BleedTransparentTexels(std::vector<uint8_t>& rgba, int width, int height);

}  // namespace vb
