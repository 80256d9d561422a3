// gl_ui.h: the UI pass of the GLES 3 renderer: every canvas of the engine,
// drawn from its draw lists (ui/ui_draw_list.h).
//
//   vb::GlUi ui;                                 // with an ES 3.0 context current
//   if (!ui.Init(why)) ...
//   vb::GlUiStats s = ui.Render(engine, view, width, height);   // after the world
//   ui.Shutdown();                               // while the context is current
//
// Each frame Render lays the canvases out (BuildUIFrame), merges their
// batches into as few draws as the texture units allow (ui_gpu_frame.h),
// sends the vertices in one buffer and issues one glDrawElements per draw:
//   - world-space canvases (labels over pickups) first, facing the camera at
//     their world position, depth-tested against the world, no depth writes;
//   - then the screen canvases over everything, no depth test, with a
//     scissor box for clip rects (masks, scroll views).
// The screen lists are laid out for engine.screenWidth x screenHeight (the
// drawable's pixels, kept current by the platform on resize and F11); they
// are stretched over the viewport should the two ever differ for a frame.
//
// Textures: every batch names a Sprite (the font atlas for text and plain
// colour). A sprite is uploaded the first time it is drawn and again when
// its version changes; its texture is dropped once the sprite is gone, or
// not drawn for kForgetFrames frames. Sprites get mipmaps and their
// transparent texels the colour of their edges; font atlases are left as
// baked (text is drawn near its baked size). A sprite larger than the GPU
// takes is drawn clear, with a warning. Blending is straight alpha, like
// the rest of the renderer.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/desktop/ui_gpu_frame.h"
#include "platform/engine/engine.h"

namespace vb {

struct GlUiStats {
  int drawCalls = 0;
  int batches = 0;           // the UI's own batches, before merging
  int quads = 0;
  int worldCanvases = 0;
  int textureUploads = 0;
  int textures = 0;          // held on the GPU
  double buildMs = 0;        // layout and draw lists
  double cpuMs = 0;          // the whole pass, build included
  double submitMs = 0;       // inside the draw calls
};

class GlUi {
 public:
  static constexpr uint64_t kForgetFrames = 600;

  GlUi() = default;
  ~GlUi() = default;
  GlUi(const GlUi&) = delete;
  GlUi& operator=(const GlUi&) = delete;

  bool Init(std::string& why);
  void Shutdown();
  // Draws the engine's UI into the current framebuffer (width x height
  // pixels); leaves depth test and writes on, blending and scissor off.
  GlUiStats Render(Engine& engine, const UiView& view, int width, int height);

 private:
  struct Texture {
    GLuint name = 0;
    uint64_t version = 0;
    uint64_t seenFrame = 0;
    std::weak_ptr<const Sprite> sprite;
  };
  // Uploads what the frame's batches show and is new or changed.
  void SyncTextures(GlUiStats& stats);
  void Sync(const std::shared_ptr<const Sprite>& sprite, GlUiStats& stats);
  GLuint TextureOf(const Sprite* sprite) const;
  void DropUnused();

  bool ready_ = false;
  uint64_t frame_ = 0;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLint transformLoc_ = -1;
  GLint maxTextureSize_ = 2048;
  UIFrame ui_;
  UiGpuFrame gpu_;
  std::unordered_map<uint64_t, Texture> textures_;  // by sprite id
};

}  // namespace vb
