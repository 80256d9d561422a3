// gl_renderer.h: draws the engine's world with OpenGL ES 3.0.
//
//   vb::GlRenderer renderer;                  // with an ES 3.0 context current
//   if (!renderer.Init(why)) ...
//   renderer.Render(engine, width, height);   // each frame, after engine.Step()
//   renderer.stats().drawCalls;
//
// It uses only the GLES 3.0 API and GLSL ES 3.00, so it runs unchanged on
// Android. What it draws, from plain data the game sets:
//   - every VoxelEnvironment's chunks: uploaded when a chunk's mesh version
//     changes (its 8-byte packed quads and its palette table, voxel_mesher.h,
//     as two integer textures), dropped when the chunk is gone
//     (ChunkSetVersion); one draw per chunk in view and pass (boxes outside
//     the view frustum are skipped) of six shared indices a quad, from which
//     the vertex shader finds its quad and corner and expands the quad;
//     back faces culled; lit by a sun and a sky ambient, darkened by the
//     corner ambient occlusion, fogged toward the camera's background colour;
//   - every enabled MeshRenderer on an active object (draw_list.h);
//   - the UI's canvases (gl_ui.h): world-space labels after the world, then
//     the screen canvases over it;
//   - HudText lines, and with F3 the stats overlay, over everything.
// Opaque things come first, then translucent chunk faces (colour or tint
// alpha below 1), then translucent objects by queue, far to near, without
// depth writes.
//
// Coordinate conventions:
//   - World: the engine's, left-handed: x right, y up, z forward (a positive
//     turn about +y carries +z onto +x). A cell (x, y, z) spans x..x+1 etc.
//   - Camera: Camera::main()'s transform; it looks along its +z with +y up,
//     fieldOfView vertical in degrees, near and far clip planes. Everything is
//     drawn relative to the camera's position (render_math.h); the view matrix
//     flips z into GL's right-handed eye space, so +x is on the right of the
//     screen and +y at the top, never mirrored, and front faces come out
//     clockwise (glFrontFace(GL_CW)).
//   - Screen: the pointer and Screen use drawable pixels with the origin at
//     the bottom left; overlays are laid out in pixels from the top left.
//
// Voxel textures are procedural, from VoxelDefinition::texture, 8x8 texels a
// face, multiplied by the definition's colour and the voxel's tint and turned
// by the voxel's texture rotation: 0 plain (a faint rim), 1 grass (green top,
// dirt sides with a green fringe), 2 dirt, 3 stone, 4 wood (rings on the
// ends, grain on the sides), 5 leaves, 6 sand, 7 brick, 8 planks, 9 glass
// (a light frame); other values draw plain. Each chunk's palette table carries
// the colour and pattern of its definitions beside the tints.
#pragma once

#include <GLES3/gl3.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/desktop/draw_list.h"
#include "platform/desktop/gl_text.h"
#include "platform/desktop/gl_ui.h"
#include "platform/engine/engine.h"
#include "platform/voxel/voxel_world.h"

namespace vb {

struct RenderStats {
  double cpuMs = 0;        // time spent in Render, driver calls included
  double submitMs = 0;     // of that, inside the clear and draw calls (software GL does its work there)
  int64_t triangles = 0;
  int drawCalls = 0;
  int chunksDrawn = 0;
  int chunksCulled = 0;    // outside the view
  int chunksUploaded = 0;  // meshes sent to the GPU this frame
  int64_t bytesUploaded = 0;  // their quads and palette tables
  int chunksRemeshed = 0;  // VoxelEnvironment::remeshedLastFrame, summed
  int objectsDrawn = 0;
  int uiDrawCalls = 0;     // of drawCalls, the UI pass's
  int uiBatches = 0;       // the UI's own batches, before the pass merged them
  double uiCpuMs = 0;      // of cpuMs, the UI pass, its layout included
  double uiSubmitMs = 0;   // of uiCpuMs, inside its draw calls
  int uiTextures = 0;      // sprite textures held for the UI
  int uiTextureUploads = 0;
};

// What a platform reports of its last frame: the renderer's figures and the frame's time.
DesktopFrameStats FrameStatsOf(const RenderStats& s, double frameMs);

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Needs a current ES 3.0 context. A missing font only turns text off.
  bool Init(std::string& why);
  // Frees every GL object; call while the context is still current.
  void Shutdown();
  void Render(Engine& engine, int width, int height);

  bool overlay() const { return overlay_; }
  void set_overlay(bool on) { overlay_ = on; }
  // The platform's measure of whole frames, shown by the overlay.
  void set_frameMs(double ms) { frameMs_ = ms; }
  const RenderStats& stats() const { return stats_; }

 private:
  struct GpuChunk {
    const VoxelChunk* chunk = nullptr;
    uint32_t version = 0;
    GLuint quads = 0;      // the packed quads as they are (RG32UI, 1024 a row)
    GLuint materials = 0;  // the palette table (RGBA32UI: definition colour, tint, pattern)
    GLsizei quadCount = 0, opaqueCount = 0;
    uint64_t seenFrame = 0;
  };
  struct WorldStore;
  struct BlueprintMesh {
    GLuint vbo = 0, vao = 0;
    GLsizei indexCount = 0;
    uint64_t contents = 0;  // hash of the model's sizes and bits
    uint64_t seenFrame = 0;
  };
  struct Frame;

  void SyncWorld(WorldStore& store, const VoxelWorld& world);
  void UploadDefinitions(WorldStore& store, const VoxelWorld& world);
  void UploadChunk(const WorldStore& store, GpuChunk& gpu, const VoxelChunk& chunk);
  void DrawQuads(const GpuChunk& c, GLsizei first, GLsizei count);
  void DeleteChunk(GpuChunk& c);
  void EnsureIndices(size_t quads);
  void DrawChunks(Frame& f, std::vector<std::pair<WorldStore*, GpuChunk*>>& translucent);
  void DrawTranslucentChunks(Frame& f, std::vector<std::pair<WorldStore*, GpuChunk*>>& translucent);
  void DrawObject(const DrawItem& item);
  void Submit(GLsizei indexCount);
  BlueprintMesh* Blueprint(const ModelDefinition* model);
  enum class HudPart { Lines, Overlay };
  void DrawHud(int width, int height, HudPart part);
  void DropUnused();

  bool ready_ = false;
  bool overlay_ = false;
  double frameMs_ = 0;
  double lastCpuMs_ = 0, lastSubmitMs_ = 0;  // shown by the next frame's overlay
  uint64_t frame_ = 0;
  RenderStats stats_;

  GLuint chunkProgram_ = 0, objectProgram_ = 0;
  struct ChunkUniforms {
    GLint viewProj, offset, origin, pass, materials, quads, lightDir, skyColor, fog;
  } cu_{};
  struct ObjectUniforms {
    GLint viewProj, model, normalMatrix, color, style, edgeWidth, lightDir, skyColor, fog;
  } ou_{};
  GLuint indexBuffer_ = 0;
  size_t indexQuads_ = 0;
  GLuint cubeVao_ = 0, cubeVbo_ = 0;
  GLuint chunkVao_ = 0;  // no attributes: the chunk shader reads its quads from a texture
  std::vector<std::unique_ptr<WorldStore>> worlds_;
  std::unordered_map<const ModelDefinition*, BlueprintMesh> blueprints_;
  GlText text_;
  GlUi ui_;
};

}  // namespace vb
