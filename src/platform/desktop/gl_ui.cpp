/*
 * Turns the engine's UI into GL draw calls once per frame. Layout fills the lists in ui_, which
 * are merged into vertices, indices and draws in gpu_ and copied into two GL buffers. Textures are
 * brought up to date before the draw loop, because the loop only looks their names up by sprite
 * id. The draws hold plain Sprite pointers while the lists in ui_ own the sprites, so ui_ must
 * stay unchanged until the loop ends.
 */
#include "platform/desktop/gl_ui.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/desktop/gl_shaders.h"
#include "platform/desktop/gl_ui_shaders.h"
#include "platform/engine/log.h"
#include "platform/ui/font.h"
#include "platform/ui/sprite.h"

namespace vb {
namespace {

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Needs the VAO and the vertex buffer bound: the VAO records the layout together with the buffer
// bound at this moment. The offset is a byte count into that buffer, passed as a pointer.
void Attribute(GLuint index, GLint size, GLenum type, bool normalized, size_t offset) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, size, type, normalized ? GL_TRUE : GL_FALSE, sizeof(UiGpuVertex),
                        reinterpret_cast<void*>(offset));
}

}  // namespace

// A program that does not build returns before ready_ is set, and Render then gives zeroed stats
// without touching GL.
bool GlUi::Init(std::string& why) {
  program_ = BuildProgram(kUiVertexShader, kUiFragmentShader, why);
  if (!program_) return false;
  transformLoc_ = glGetUniformLocation(program_, "u_transform");
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
  // glUniform1i writes to the program in use, so this comes first. Sampler i then reads unit i for
  // good, and a vertex's slot can name its unit.
  glUseProgram(program_);
  for (int i = 0; i < kUiTextureSlots; ++i) {
    std::string name = "u_textures[" + std::to_string(i) + "]";
    glUniform1i(glGetUniformLocation(program_, name.c_str()), i);
  }
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  Attribute(0, 3, GL_FLOAT, false, offsetof(UiGpuVertex, x));
  Attribute(1, 2, GL_FLOAT, false, offsetof(UiGpuVertex, u));
  Attribute(2, 4, GL_UNSIGNED_BYTE, true, offsetof(UiGpuVertex, r));
  Attribute(3, 2, GL_FLOAT, false, offsetof(UiGpuVertex, localX));
  Attribute(4, 3, GL_FLOAT, false, offsetof(UiGpuVertex, halfW));
  glEnableVertexAttribArray(5);
  glVertexAttribIPointer(5, 1, GL_UNSIGNED_BYTE, sizeof(UiGpuVertex), reinterpret_cast<void*>(offsetof(UiGpuVertex, slot)));
  // The VAO stores this binding, so it is made while the VAO is bound. The GL_ARRAY_BUFFER binding
  // is not stored, which is why Render binds only that one again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBindVertexArray(0);
  ready_ = true;
  return true;
}

void GlUi::Shutdown() {
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t.name);
  textures_.clear();
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
  ibo_ = vbo_ = vao_ = program_ = 0;
  // Lets go of the sprites the last frame's lists still own. The draws in gpu_ point at those
  // sprites, so both are emptied together.
  ui_ = {};
  gpu_.Clear();
  ready_ = false;
}

void GlUi::Sync(const std::shared_ptr<const Sprite>& sprite, GlUiStats& stats) {
  if (!sprite) return;
  Texture& t = textures_[sprite->id()];
  t.seenFrame = frame_;
  // The name is tested too: a new entry starts at version 0, which could match a sprite's version
  // before anything was uploaded.
  if (t.name && t.version == sprite->version()) return;
  t.sprite = sprite;
  t.version = sprite->version();
  if (!t.name) glGenTextures(1, &t.name);
  glBindTexture(GL_TEXTURE_2D, t.name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  int w = std::max(1, sprite->width()), h = std::max(1, sprite->height());
  const std::vector<uint8_t>& px = sprite->pixels();
  // Text is drawn near the size it was baked at, and mipmaps would bleed neighbouring glyphs into each other.
  bool fontAtlas = sprite.get() == Font::Default()->atlas().get();
  bool tooBig = w > maxTextureSize_ || h > maxTextureSize_;
  // A 0 x 0 sprite without pixels lands here as well: its size was raised to 1 x 1, which asks for
  // 4 bytes. The version is already stored, so the warning does not repeat every frame.
  if (tooBig || px.size() < size_t(w) * size_t(h) * 4) {
    // Drawn clear rather than as whatever the driver makes of it.
    if (tooBig)
      Debug::LogWarning("Sprite " + sprite->name() + " is " + std::to_string(w) + " x " + std::to_string(h) +
                        ", more than this GPU's " + std::to_string(maxTextureSize_) + ": not drawn");
    const uint8_t clear[4] = {0, 0, 0, 0};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
    fontAtlas = true;
  } else if (fontAtlas) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  } else {
    std::vector<uint8_t> bled(px.begin(), px.begin() + ptrdiff_t(size_t(w) * size_t(h) * 4));
    BleedTransparentTexels(bled, w, h);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, bled.data());
    glGenerateMipmap(GL_TEXTURE_2D);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, fontAtlas ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  ++stats.textureUploads;
}

void GlUi::SyncTextures(GlUiStats& stats) {
  for (const UIBatch& b : ui_.screen.batches) Sync(b.texture, stats);
  for (const UIWorldDrawList& w : ui_.world)
    for (const UIBatch& b : w.list.batches) Sync(b.texture, stats);
}

GLuint GlUi::TextureOf(const Sprite* sprite) const {
  if (!sprite) return 0;
  auto it = textures_.find(sprite->id());
  return it == textures_.end() ? 0 : it->second.name;
}

void GlUi::DropUnused() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A texture last seen in frame 100 is kept through frame 699 and deleted in frame 700, when
    // the difference reaches 600. An expired sprite does not wait for that.
    if (!it->second.sprite.expired() && frame_ - it->second.seenFrame < kForgetFrames) {
      ++it;
      continue;
    }
    glDeleteTextures(1, &it->second.name);
    it = textures_.erase(it);
  }
}

GlUiStats GlUi::Render(Engine& engine, const UiView& view, int width, int height) {
  GlUiStats stats;
  if (!ready_) return stats;
  double start = NowMs();
  ++frame_;
  BuildUIFrame(engine, ui_);
  BuildUiGpuFrame(ui_, view, gpu_);
  stats.buildMs = NowMs() - start;
  stats.batches = gpu_.sourceBatches;
  stats.worldCanvases = gpu_.worldCanvases;
  stats.quads = int(gpu_.indices.size() / 6);

  if (!gpu_.draws.empty()) {
    SyncTextures(stats);
    glUseProgram(program_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Fresh stores every frame: the driver need not wait for the last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(gpu_.vertices.size() * sizeof(UiGpuVertex)), gpu_.vertices.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(gpu_.indices.size() * sizeof(uint32_t)), gpu_.indices.data(),
                 GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
#ifdef __EMSCRIPTEN__
    // WebGL checks each sampler of the program against its unit, used by the draw or not: the
    // world's integer textures left on units 1 and 2 would fail these float samplers.
    for (int i = 1; i < kUiTextureSlots; ++i) {
      glActiveTexture(GLenum(GL_TEXTURE0 + i));
      glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
#endif
    float layoutW = float(std::max(1, engine.screenWidth)), layoutH = float(std::max(1, engine.screenHeight));
    Mat4 screen = OrthoPixelsTopLeft(layoutW, layoutH);
    int space = -1;  // 1 world, 0 screen: state set once per change
    for (const UiGpuDraw& d : gpu_.draws) {
      if (int(d.world) != space) {
        space = int(d.world);
        if (d.world) {
          glEnable(GL_DEPTH_TEST);
          glDepthFunc(GL_LEQUAL);
          glUniformMatrix4fv(transformLoc_, 1, GL_FALSE, view.viewProj.m);
        } else {
          glDisable(GL_DEPTH_TEST);
          glUniformMatrix4fv(transformLoc_, 1, GL_FALSE, screen.m);
        }
      }
      if (!d.world && d.clip.enabled) {
        // With a 1600 x 900 layout on 800 x 450 pixels, a clip at (100, 50) sized 200 x 100 gives
        // the box x 50, y 375, 100 x 50, with y counted from the bottom. An empty box means
        // nothing would show, so the draw is skipped.
        ScissorBox box = ScissorFor(d.clip, layoutW, layoutH, width, height);
        if (!box.width || !box.height) continue;
        glEnable(GL_SCISSOR_TEST);
        glScissor(box.x, box.y, box.width, box.height);
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      // Position i is the slot number that merging wrote into the vertices, so the textures must
      // be bound in this order.
      for (int i = 0; i < d.textureCount; ++i) {
        glActiveTexture(GLenum(GL_TEXTURE0 + i));
        glBindTexture(GL_TEXTURE_2D, TextureOf(d.textures[size_t(i)]));
      }
      double t = NowMs();
      // The last argument is a byte offset into the element buffer: a draw starting at index 12
      // begins at byte 48.
      glDrawElements(GL_TRIANGLES, GLsizei(d.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(size_t(d.firstIndex) * sizeof(uint32_t)));
      stats.submitMs += NowMs() - t;
      ++stats.drawCalls;
    }
    // State is put back for whatever draws next. glClear obeys both the scissor box and the depth
    // mask, so either one left as the loop had it would limit a later clear.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
  }
  // Runs on frames without draws too, so textures still age while the UI is empty.
  DropUnused();
  stats.textures = int(textures_.size());
  stats.cpuMs = NowMs() - start;
  return stats;
}

}  // namespace vb
