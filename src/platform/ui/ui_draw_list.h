// ui_draw_list.h: what the UI looks like this frame, as plain triangles for any renderer.
//
//   vb::UIFrame frame = vb::BuildUIFrame(engine);          // after the frame's updates
//   for (const vb::UIBatch& b : frame.screen.batches) {
//     upload b.texture (RGBA8) when its id or version is new;
//     scissor to b.clip when b.clip.enabled;
//     draw frame.screen.indices[b.firstIndex .. b.firstIndex + b.indexCount) as triangles;
//   }
//   for (const vb::UIWorldDrawList& w : frame.world) ...  // labels in the world, same format
//
// Conventions:
//   - Screen lists: positions in drawable pixels, origin at the TOP LEFT of
//     the window, x right, y down (the screen is engine.screenWidth x
//     screenHeight). Draw in list order with alpha blending (straight alpha,
//     not premultiplied), no depth test.
//   - Texture coordinates: u right, v down, (0, 0) the first pixel row of
//     the texture, which is the top row of the image.
//   - Colour: rgba8 per vertex; the fragment is texture * colour.
//   - Rounded corners: every vertex of a quad carries the quad's rect-local
//     position (local, pixels from the rect's centre, y down), its half size
//     and its corner radius in pixels (0 = square). A fragment shader takes
//       d = length(max(abs(local) - (halfSize - radius), 0)) - radius
//     and multiplies alpha by clamp(0.5 - d, 0, 1).
//   - Batches come in draw order; consecutive quads with the same texture and
//     clip share one batch. Plain-colour quads and text both sample the font
//     atlas (a white texel for plain colour), so a panel of coloured images,
//     texts and buttons is one batch; a sprite image starts a new one.
//   - World lists (canvases in world space): positions are the canvas's own
//     pixels, origin at the canvas rect's pivot, x right, y down. A vertex
//     (x, y) sits in the world at origin + right * x * scale.x - up * y * scale.y,
//     with right and up the canvas's rotated axes (the desktop may turn them
//     to face the camera instead). No clipping by the window.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/math.h"

namespace vb {

class Engine;
class Sprite;
class Canvas;

struct UIVertex {
  float x = 0, y = 0;            // pixels (see above)
  float u = 0, v = 0;            // texture coordinates 0..1
  uint8_t r = 255, g = 255, b = 255, a = 255;
  float localX = 0, localY = 0;  // pixels from the quad's rect centre
  float halfW = 0, halfH = 0;    // half size of that rect
  float radius = 0;              // corner radius in pixels; 0 = square
};

struct UIClipRect {
  bool enabled = false;
  float x = 0, y = 0, width = 0, height = 0;  // pixels, same origin as the vertices
  bool operator==(const UIClipRect&) const = default;
};

struct UIBatch {
  // RGBA8 pixels with a stable id and a version (sprite.h); the font atlas
  // for text and plain colour. Never null.
  std::shared_ptr<const Sprite> texture;
  UIClipRect clip;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

struct UIDrawList {
  std::vector<UIVertex> vertices;
  std::vector<uint32_t> indices;  // triangles; two per quad
  std::vector<UIBatch> batches;
  void Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
  }
  size_t quadCount() const { return indices.size() / 6; }
};

struct UIWorldDrawList {
  UIDrawList list;
  Vector3 origin;                // world position of the canvas's pivot
  Quaternion rotation;           // the canvas's world rotation
  Vector2 scale{0.01f, 0.01f};   // world units per canvas pixel (the canvas's lossy scale)
  int sortingOrder = 0;
};

struct UIFrame {
  UIDrawList screen;                  // overlay and camera canvases, in sorting order
  std::vector<UIWorldDrawList> world; // one per active world-space canvas
};

// Lays out every active canvas of the engine and builds the frame's lists.
UIFrame BuildUIFrame(Engine& engine);
// The same into an existing frame, keeping its buffers' capacity.
void BuildUIFrame(Engine& engine, UIFrame& out);

}  // namespace vb
