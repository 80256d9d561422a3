/*
 * Draws one frame of the engine's world and reports what it cost. Init builds the programs and
 * shared buffers, and each Render call then syncs GPU copies of the chunks, draws opaque chunks,
 * opaque objects, translucent chunks and translucent objects, and ends with text, UI and overlay.
 * One growing index buffer serves chunks and objects alike. The frame counter ties syncing,
 * drawing and dropping together: whatever a frame touches is stamped with it, and stale stamps
 * mark what to skip or free. GL state carries over from step to step, so the order of calls
 * matters.
 */
#include "platform/desktop/gl_renderer.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "platform/desktop/gl_shaders.h"
#include "platform/ui/hud_text.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/voxel/voxel_environment.h"

namespace vb {
namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr Color kDefaultSky{0.53f, 0.74f, 0.93f, 1};
// Towards the sun: high, a little from +x and -z.
const Vector3 kLightDir = Vector3{0.4f, 1.0f, -0.3f}.Normalized();
// Both distances go to the chunk and the object program alike, so that blocks and objects fade at
// the same rate.
constexpr float kFogStart = 40, kFogEnd = 170;

// Interleaved vertex of 28 bytes for the cube and the blueprints. The colour bytes are read as an
// attribute only by blueprint VAOs; the cube's VAO leaves that attribute disabled.
struct ObjectVertex {
  float x, y, z;
  float nx, ny, nz;
  uint8_t r, g, b, a;
};

// Face axes with cross(u, v) = n, so corners -u-v, +u-v, +u+v, -u+v wind
// counter-clockwise seen from outside, as the mesher's faces do.
struct FaceAxes {
  Vector3Int n;
  Vector3 u, v;
};
// The order is +x, -x, +y, -y, +z, -z. Blueprint also uses n as the step to the neighbouring cell,
// so normals must stay unit cell steps.
constexpr FaceAxes kFaces[6] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
};

// Appends four vertices and no indices; the shared index buffer supplies the pattern, so every
// face must add exactly four. With c at the origin, half 0.5 and face 0, the centre is (0.5, 0, 0)
// and the first two corners are (0.5, -0.5, -0.5) and (0.5, 0.5, -0.5).
void AddFace(std::vector<ObjectVertex>& out, Vector3 c, float half, int face, Color32 k) {
  const FaceAxes& f = kFaces[face];
  Vector3 n{float(f.n.x), float(f.n.y), float(f.n.z)};
  Vector3 centre = c + n * half;
  const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
  for (int i = 0; i < 4; ++i) {
    Vector3 p = centre + f.u * (su[i] * half) + f.v * (sv[i] * half);
    out.push_back({p.x, p.y, p.z, n.x, n.y, n.z, k.r, k.g, k.b, k.a});
  }
}

// Records position and normal in the bound VAO. glVertexAttribPointer captures the buffer bound to
// GL_ARRAY_BUFFER at the call, so bind both VAO and VBO first.
void ObjectAttributes() {
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ObjectVertex), reinterpret_cast<void*>(offsetof(ObjectVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(ObjectVertex), reinterpret_cast<void*>(offsetof(ObjectVertex, nx)));
}

// The inverse transpose of the upper 3x3, for normals under non-uniform scale.
void NormalMatrix(const Mat4& m, float out[9]) {
  float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
  float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
  float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float det = a * A + b * B + c * C;
  // A nearly singular matrix, such as an object scaled flat to zero, gives a zero normal matrix
  // instead of a division by zero. For a scale of (2, 1, 1), det is 2 and the diagonal comes out
  // as 0.5, 1, 1.
  float k = std::fabs(det) > 1e-12f ? 1 / det : 0;
  // Cofactor matrix over the determinant is the inverse transpose; column-major out.
  float cof[3][3] = {{A, B, C},
                     {-(b * i - c * h), a * i - c * g, -(a * h - b * g)},
                     {b * f - c * e, -(a * f - c * d), a * e - b * d}};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) out[col * 3 + row] = cof[row][col] * k;
}

// 6 indices per quad for quadCount quads (0,1,2, 0,2,3, 4,5,6, ...), for objects.
void BuildQuadIndices(size_t quadCount, std::vector<uint32_t>* out) {
  // Quad q owns vertices 4q to 4q + 3, so quad 1 gets 4, 5, 6, 4, 6, 7. A longer list starts with
  // the same values as a shorter one, which is why growing the buffer leaves earlier draws valid.
  out->resize(quadCount * 6);
  uint32_t* p = out->data();
  for (size_t q = 0; q < quadCount; ++q) {
    uint32_t b = uint32_t(q * 4);
    p[0] = b, p[1] = b + 1, p[2] = b + 2, p[3] = b, p[4] = b + 2, p[5] = b + 3;
    p += 6;
  }
}

// A monotonic clock, so clock adjustments cannot make an interval negative. Only differences
// between two calls mean anything.
double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

struct GlRenderer::WorldStore {
  int environment = 0;  // the VoxelEnvironment's instance id: a new one never reuses an old store
  // All ones here and in definitionCount match no ordinary value, so a new store's first sync runs
  // in full, even for a world with no definitions.
  uint64_t setVersion = ~0ull;
  uint64_t seenFrame = 0;
  std::unordered_map<Vector3Int, GpuChunk, Vector3IntHash> chunks;
  // Two words per id, at id * 2 and id * 2 + 1. Id 0 stays zero and is the fallback for ids out of
  // range.
  std::vector<uint32_t> definitions;  // by id: colour, pattern
  size_t definitionCount = ~size_t(0);
};

// Values fixed for one Render call. viewProj holds rotation and projection but no translation;
// each position has eye subtracted before it reaches the GPU.
struct GlRenderer::Frame {
  Mat4 viewProj;
  Frustum frustum{Mat4()};
  Vector3d eye;
  Color sky = kDefaultSky;
};

GlRenderer::GlRenderer() = default;
// Defined here, where WorldStore is complete, because worlds_ holds unique_ptrs to it. The GL
// names in this class are plain integers that destruction does not free, so Shutdown has to come
// first.
GlRenderer::~GlRenderer() = default;

// On failure it returns at once with ready_ still false, which makes Render do nothing. Names not
// yet created are still zero, so Shutdown can clean up a half-finished Init.
bool GlRenderer::Init(std::string& why) {
  chunkProgram_ = BuildProgram(kChunkVertexShader, kChunkFragmentShader, why);
  if (!chunkProgram_) return false;
  objectProgram_ = BuildProgram(kObjectVertexShader, kObjectFragmentShader, why);
  if (!objectProgram_) return false;
  auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  // Filled by position, so the order must match the fields of ChunkUniforms, and likewise
  // ObjectUniforms below. A name the linker dropped gives -1, which glUniform calls ignore.
  cu_ = {u(chunkProgram_, "u_viewProj"), u(chunkProgram_, "u_offset"),   u(chunkProgram_, "u_origin"),
         u(chunkProgram_, "u_pass"),     u(chunkProgram_, "u_materials"), u(chunkProgram_, "u_quads"),
         u(chunkProgram_, "u_lightDir"), u(chunkProgram_, "u_skyColor"), u(chunkProgram_, "u_fog")};
  ou_ = {u(objectProgram_, "u_viewProj"), u(objectProgram_, "u_model"),     u(objectProgram_, "u_normalMatrix"),
         u(objectProgram_, "u_color"),    u(objectProgram_, "u_style"),     u(objectProgram_, "u_edgeWidth"),
         u(objectProgram_, "u_lightDir"), u(objectProgram_, "u_skyColor"), u(objectProgram_, "u_fog")};

  glGenBuffers(1, &indexBuffer_);
  EnsureIndices(4096);
  // Chunks have no vertex attributes, only the shared indices.
  glGenVertexArrays(1, &chunkVao_);
  glBindVertexArray(chunkVao_);
  // The element buffer binding is part of the VAO, so binding it while chunkVao_ is bound stores
  // it there. The VAO is unbound afterwards so that later element buffer bindings do not alter it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBindVertexArray(0);

  std::vector<ObjectVertex> cube;
  // Six faces of four vertices make 24 vertices and 36 indices, the count DrawObject uses for
  // anything but a voxel model.
  for (int f = 0; f < 6; ++f) AddFace(cube, {0, 0, 0}, 0.5f, f, {255, 255, 255, 255});
  glGenVertexArrays(1, &cubeVao_);
  glGenBuffers(1, &cubeVbo_);
  glBindVertexArray(cubeVao_);
  glBindBuffer(GL_ARRAY_BUFFER, cubeVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(cube.size() * sizeof(ObjectVertex)), cube.data(), GL_STATIC_DRAW);
  ObjectAttributes();
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBindVertexArray(0);

  if (!ui_.Init(why)) return false;
  std::string fontWhy;
  // The font's error goes into its own string and only to the log, so why stays reserved for
  // failures that stop the renderer.
  if (!text_.Init(kFontPath, fontWhy)) Debug::LogWarning("No screen text: " + fontWhy);
  ready_ = true;
  return true;
}

// Zeroing the names and indexQuads_ makes a second call harmless and lets a later Init refill the
// index buffer from nothing.
void GlRenderer::Shutdown() {
  for (auto& w : worlds_) {
    for (auto& [coord, c] : w->chunks) DeleteChunk(c);
  }
  worlds_.clear();
  for (auto& [m, b] : blueprints_) {
    glDeleteBuffers(1, &b.vbo);
    glDeleteVertexArrays(1, &b.vao);
  }
  blueprints_.clear();
  if (cubeVbo_) glDeleteBuffers(1, &cubeVbo_);
  if (cubeVao_) glDeleteVertexArrays(1, &cubeVao_);
  if (chunkVao_) glDeleteVertexArrays(1, &chunkVao_);
  chunkVao_ = 0;
  if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
  if (chunkProgram_) glDeleteProgram(chunkProgram_);
  if (objectProgram_) glDeleteProgram(objectProgram_);
  cubeVbo_ = cubeVao_ = indexBuffer_ = chunkProgram_ = objectProgram_ = 0;
  indexQuads_ = 0;
  text_.Shutdown();
  ui_.Shutdown();
  ready_ = false;
}

// Grows the shared buffer to hold at least this many quads and never shrinks it. With 4096 held
// and 10000 asked for, n goes from 8192 to 16384. When it grows it leaves no VAO bound, so callers
// bind theirs afterwards.
void GlRenderer::EnsureIndices(size_t quads) {
  if (quads <= indexQuads_) return;
  size_t n = std::max<size_t>(indexQuads_ * 2, 4096);
  while (n < quads) n *= 2;
  std::vector<uint32_t> indices;
  BuildQuadIndices(n, &indices);
  // Every VAO names this buffer; refilling it keeps the name, so they all see the new store.
  glBindVertexArray(0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
  indexQuads_ = n;
}

// Rebuilds the definition table when the number of definitions changes. It must run before the
// chunks are compared, since it invalidates their versions so that SyncWorld uploads them again in
// the same pass.
void GlRenderer::UploadDefinitions(WorldStore& s, const VoxelWorld& world) {
  size_t count = world.DefinitionCount();
  if (count == s.definitionCount) return;
  s.definitionCount = count;
  // Colour (r | g << 8 | b << 16 | a << 24) and pattern by id; the chunks' palette tables copy from here.
  s.definitions.assign((count + 1) * 2, 0);
  for (size_t id = 1; id <= count; ++id) {
    const VoxelDefinition* d = world.FindDefinition(uint16_t(id));
    // Ids without a definition keep their zeros: colour 0 and pattern 0.
    if (!d) continue;
    s.definitions[id * 2] = Color32::FromColor(d->colour).Packed();
    s.definitions[id * 2 + 1] = uint32_t(std::clamp(d->texture, 0, 255));
  }
  // Their palette tables hold definitions: upload them again.
  for (auto& [coord, c] : s.chunks) c.version = ~0u;
}

// Quads per row of a chunk's quad texture.
constexpr int kQuadRow = 1024;

// Replaces a chunk's two textures with its current mesh. The opaque quads come first in the mesh
// and the translucent ones after them, so opaqueCount is all the two passes need to split one
// texture.
void GlRenderer::UploadChunk(const WorldStore& s, GpuChunk& gpu, const VoxelChunk& chunk) {
  const ChunkMesh& mesh = chunk.Mesh();
  gpu.chunk = &chunk;
  // Recorded before the early return, so an empty mesh also counts as synced and is not taken up
  // again next frame. Its zero quadCount makes DrawChunks skip it.
  gpu.version = mesh.version;
  gpu.quadCount = GLsizei(mesh.QuadCount());
  gpu.opaqueCount = GLsizei(mesh.opaqueCount);
  ++stats_.chunksUploaded;
  if (mesh.quads.empty()) return;  // keep the textures for when it fills again
  stats_.bytesUploaded += int64_t(mesh.quads.size() * sizeof(PackedQuad) + mesh.materials.size() * 16);
  EnsureIndices(mesh.QuadCount());
  if (!gpu.quads) {
    glGenTextures(1, &gpu.quads);
    glGenTextures(1, &gpu.materials);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Allocates storage without data, because the padded size is usually larger than what there is
  // to copy. Integer textures cannot be filtered, and the default mipmapping filter would leave
  // them incomplete, so both filters must be nearest.
  auto integerTexture = [](GLuint tex, GLenum format, GLsizei width, GLsizei rows) {
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, rows, 0, format == GL_RG32UI ? GL_RG_INTEGER : GL_RGBA_INTEGER,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  };
  // Software GL builds a shader variant per kind of texture size (power of
  // two or not): sizes are powers of two, so a few variants serve every chunk.
  auto pow2 = [](size_t v) { return std::bit_ceil(std::max<size_t>(v, 1)); };
  // The quads as they are, kQuadRow a row; the last row partly filled.
  const size_t n = mesh.quads.size(), full = n / kQuadRow, rest = n % kQuadRow;
  glActiveTexture(GL_TEXTURE2);
  integerTexture(gpu.quads, GL_RG32UI, kQuadRow, GLsizei(pow2(full + (rest ? 1 : 0))));
  if (full)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kQuadRow, GLsizei(full), GL_RG_INTEGER, GL_UNSIGNED_INT, mesh.quads.data());
  if (rest)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, GLsizei(full), GLsizei(rest), 1, GL_RG_INTEGER, GL_UNSIGNED_INT,
                    mesh.quads.data() + full * kQuadRow);
  // The palette table, 256 entries a row: definition colour, tint, pattern, so
  // that a corner reads its quad and one texel of this.
  const size_t m = mesh.materials.size(), rows = (m + 255) / 256, width = 256;
  std::vector<uint32_t> texels(width * rows * 4, 0);
  for (size_t i = 0; i < m; ++i) {
    const ChunkMaterial& e = mesh.materials[i];
    // A definition id beyond the table falls back to entry 0 instead of reading out of bounds.
    const size_t id = e.definition * size_t(2) < s.definitions.size() ? e.definition : 0;
    texels[i * 4] = s.definitions[id * 2];
    texels[i * 4 + 1] = e.tint.Packed();
    texels[i * 4 + 2] = s.definitions[id * 2 + 1];
  }
  glActiveTexture(GL_TEXTURE1);
  integerTexture(gpu.materials, GL_RGBA32UI, GLsizei(width), GLsizei(pow2(rows)));
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(width), GLsizei(rows), GL_RGBA_INTEGER, GL_UNSIGNED_INT, texels.data());
  glActiveTexture(GL_TEXTURE0);
}

// Draws quads [first, first + count) of a chunk: six indices a quad from the
// shared index buffer, whose values tell the vertex shader quad and corner.
void GlRenderer::DrawQuads(const GpuChunk& c, GLsizei first, GLsizei count) {
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, c.quads);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, c.materials);
  glActiveTexture(GL_TEXTURE0);
  double t = NowMs();
  // With an element buffer bound, the last argument is a byte offset: first = 10 starts at 10 * 6
  // * 4 = 240.
  glDrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_INT, reinterpret_cast<void*>(size_t(first) * 6 * sizeof(uint32_t)));
  stats_.submitMs += NowMs() - t;
  stats_.triangles += int64_t(count) * 2;
  ++stats_.drawCalls;
}

// Brings one store in step with its world: stamps and uploads the chunks that exist, then erases
// the entries left unstamped.
void GlRenderer::SyncWorld(WorldStore& s, const VoxelWorld& world) {
  UploadDefinitions(s, world);
  size_t seen = 0;
  world.ForEachChunk([&](const VoxelChunk& chunk) {
    GpuChunk& gpu = s.chunks[chunk.Coord()];
    gpu.seenFrame = frame_;
    ++seen;
    // The pointer test catches a different chunk object at the same coordinate whose mesh version
    // happens to match, and also a fresh entry, whose pointer is null.
    if (gpu.chunk != &chunk || gpu.version != chunk.Mesh().version) UploadChunk(s, gpu, chunk);
  });
  // The sweep is skipped while the set is unchanged. Comparing counts also catches leftovers: ten
  // chunks seen against eleven entries means one is gone.
  if (s.setVersion != world.ChunkSetVersion() || seen != s.chunks.size()) {
    s.setVersion = world.ChunkSetVersion();
    for (auto it = s.chunks.begin(); it != s.chunks.end();) {
      if (it->second.seenFrame == frame_) {
        ++it;
        continue;
      }
      DeleteChunk(it->second);
      it = s.chunks.erase(it);
    }
  }
}

// Draws from the start of the index buffer of whichever VAO is bound.
void GlRenderer::Submit(GLsizei indexCount) {
  double t = NowMs();
  glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
  stats_.submitMs += NowMs() - t;
  stats_.triangles += indexCount / 3;
  ++stats_.drawCalls;
}

// Draws the opaque quads of each visible chunk and collects those with translucent quads for
// DrawTranslucentChunks. The collected pointers hold for this frame, as nothing is added to or
// erased from the stores until DropUnused.
void GlRenderer::DrawChunks(Frame& f, std::vector<std::pair<WorldStore*, GpuChunk*>>& translucent) {
  glUseProgram(chunkProgram_);
  glUniformMatrix4fv(cu_.viewProj, 1, GL_FALSE, f.viewProj.m);
  glUniform3f(cu_.lightDir, kLightDir.x, kLightDir.y, kLightDir.z);
  glUniform3f(cu_.skyColor, f.sky.r, f.sky.g, f.sky.b);
  glUniform2f(cu_.fog, kFogStart, kFogEnd);
  glUniform1i(cu_.materials, 1);
  glUniform1i(cu_.quads, 2);
  glBindVertexArray(chunkVao_);
  for (auto& w : worlds_) {
    if (w->seenFrame != frame_) continue;
    for (auto& [coord, c] : w->chunks) {
      if (!c.quadCount || !c.quads) continue;
      Vector3d origin(coord.x * double(kChunkSize), coord.y * double(kChunkSize), coord.z * double(kChunkSize));
      // Subtracted in doubles and only then narrowed, so floats carry just the small distance from
      // the camera and chunks far from the world origin do not lose precision.
      Vector3 lo = (origin - f.eye).ToFloat();
      Vector3 hi = lo + Vector3{float(kChunkSize), float(kChunkSize), float(kChunkSize)};
      if (!f.frustum.MayShowBox(lo, hi)) {
        ++stats_.chunksCulled;
        continue;
      }
      ++stats_.chunksDrawn;
      // Tested before the opaque count, so a chunk made only of translucent faces, such as one
      // full of glass, is still listed.
      if (c.quadCount > c.opaqueCount) translucent.push_back({w.get(), &c});
      if (!c.opaqueCount) continue;
      glUniform3f(cu_.offset, lo.x, lo.y, lo.z);
      glUniform3i(cu_.origin, coord.x * kChunkSize, coord.y * kChunkSize, coord.z * kChunkSize);
      glUniform1i(cu_.pass, 1);
      DrawQuads(c, 0, c.opaqueCount);
    }
  }
  glBindVertexArray(0);
}

// Sorts whole chunks far to near by centre; quads within a chunk keep the mesh's order. Matrix,
// light, fog and samplers are not set again because a program keeps its uniforms, so DrawChunks
// has to run earlier in the frame.
void GlRenderer::DrawTranslucentChunks(Frame& f, std::vector<std::pair<WorldStore*, GpuChunk*>>& list) {
  if (list.empty()) return;
  auto centreDistance = [&](const GpuChunk* c) {
    Vector3Int k = c->chunk->Coord();
    double h = kChunkSize / 2.0;
    Vector3d centre(k.x * double(kChunkSize) + h, k.y * double(kChunkSize) + h, k.z * double(kChunkSize) + h);
    return (centre - f.eye).Magnitude();
  };
  std::sort(list.begin(), list.end(), [&](auto& a, auto& b) { return centreDistance(a.second) > centreDistance(b.second); });
  glUseProgram(chunkProgram_);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glUniform1i(cu_.pass, 2);
  glBindVertexArray(chunkVao_);
  for (auto& [w, c] : list) {
    Vector3Int k = c->chunk->Coord();
    Vector3d origin(k.x * double(kChunkSize), k.y * double(kChunkSize), k.z * double(kChunkSize));
    Vector3 lo = (origin - f.eye).ToFloat();
    glUniform3f(cu_.offset, lo.x, lo.y, lo.z);
    glUniform3i(cu_.origin, k.x * kChunkSize, k.y * kChunkSize, k.z * kChunkSize);
    // With 100 quads of which 70 are opaque, this draws 30 starting at quad 70.
    DrawQuads(*c, c->opaqueCount, c->quadCount - c->opaqueCount);
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Returns the mesh for a model, rebuilding it in place when the content hash differs. The model
// must not be null. The returned pointer stays valid until its entry is erased, since
// unordered_map does not move its elements.
GlRenderer::BlueprintMesh* GlRenderer::Blueprint(const ModelDefinition* model) {
  // Models are plain data the game may edit or replace at the same address: key on the contents too.
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  for (int v : {model->sizeX, model->sizeY, model->sizeZ, model->offsetX, model->offsetY, model->offsetZ}) mix(uint32_t(v));
  for (const ModelBit& bit : model->bits) {
    // Index in the high half and colour in the low half, so neither can overwrite the other before
    // mixing.
    mix(uint64_t(uint32_t(bit.voxelIndex)) << 32 | bit.color.Packed());
    mix(reinterpret_cast<uintptr_t>(bit.voxelDefinition) ^ uint64_t(bit.isEmpty));
  }
  auto it = blueprints_.find(model);
  if (it != blueprints_.end() && it->second.contents == h) {
    it->second.seenFrame = frame_;
    return &it->second;
  }
  BlueprintMesh& b = blueprints_[model];
  b.contents = h;
  b.seenFrame = frame_;
  std::vector<BlueprintCell> cells = BlueprintCells(*model);
  std::unordered_set<Vector3Int, Vector3IntHash> filled;
  for (const auto& c : cells) filled.insert(c.cell);
  std::vector<ObjectVertex> verts;
  for (const auto& c : cells) {
    Color32 k = Color32::FromColor(c.color);
    Vector3 centre{float(c.cell.x), float(c.cell.y), float(c.cell.z)};
    for (int f = 0; f < 6; ++f)
      // Faces between two blueprint cells would only cloud the translucent view.
      if (!filled.count(c.cell + kFaces[f].n)) AddFace(verts, centre, 0.505f, f, k);
  }
  b.indexCount = GLsizei(verts.size() / 4 * 6);
  // Has to come before the VAO is bound, because growing the buffer unbinds it.
  EnsureIndices(verts.size() / 4);
  if (!b.vao) {
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
  }
  glBindVertexArray(b.vao);
  glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(ObjectVertex)), verts.data(), GL_STATIC_DRAW);
  ObjectAttributes();
  glEnableVertexAttribArray(2);
  // Normalized, so bytes 0 to 255 reach the shader as 0 to 1.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ObjectVertex), reinterpret_cast<void*>(offsetof(ObjectVertex, r)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBindVertexArray(0);
  return &b;
}

// Sets blend, depth write and cull state for every item, so items may come in any mix of styles;
// the caller restores the state afterwards. The object program and its per-frame uniforms must
// already be set.
void GlRenderer::DrawObject(const DrawItem& item) {
  GLsizei count = 36;
  GLuint vao = cubeVao_;
  if (item.mesh == MeshKind::VoxelModel) {
    BlueprintMesh* b = Blueprint(item.model);
    // A model with no cells to show ends here, before any GL state is touched.
    if (!b->indexCount) return;
    vao = b->vao;
    count = b->indexCount;
  } else {
    // The cube's VAO has no colour array, so attribute 2 takes this constant white and the item's
    // colour stands alone.
    glVertexAttrib4f(2, 1, 1, 1, 1);
  }
  if (item.translucent) {
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  // Edges show all twelve sides, the far ones through the clear interior.
  if (item.style == DrawStyle::EdgeHighlight)
    glDisable(GL_CULL_FACE);
  else
    glEnable(GL_CULL_FACE);
  float normal[9];
  NormalMatrix(item.transform, normal);
  glUniformMatrix4fv(ou_.model, 1, GL_FALSE, item.transform.m);
  glUniformMatrix3fv(ou_.normalMatrix, 1, GL_FALSE, normal);
  glUniform4f(ou_.color, item.color.r, item.color.g, item.color.b, item.color.a);
  glUniform1i(ou_.style, item.style == DrawStyle::EdgeHighlight ? 2 : (item.style == DrawStyle::Unlit ? 1 : 0));
  glUniform1f(ou_.edgeWidth, item.edgeWidth);
  // Bound last, as building a blueprint above changes the VAO binding.
  glBindVertexArray(vao);
  Submit(count);
  ++stats_.objectsDrawn;
}

// Called twice a frame: Lines before the UI pass and Overlay after it. Without a font it draws
// nothing, overlay included.
void GlRenderer::DrawHud(int width, int height, HudPart part) {
  if (!text_.ready()) return;
  // Lines stand in the safe area above a shown banner, as the UI does (top-left origin here).
  PixelRect room{0, 0, float(width), float(height)};
  if (Engine* e = Engine::Current()) room = e->screenArea.Usable(float(width), float(height));
  // Flips the room from a bottom-left to a top-left origin. At height 1080 with usable y from 90
  // to 1080, top is 0 and roomH is 990, so the lowest lines end above pixel 990.
  const float left = room.x, top = float(height) - room.yMax(), roomW = room.width, roomH = room.height;
  for (const auto& [slot, line] : HudText::Lines()) {
    if (part != HudPart::Lines) break;
    if (line.text.empty()) continue;
    float s = line.scale > 0 ? line.scale : 1;
    float h = HudText::kLineHeight * s, w = text_.Width(line.text, s), m = HudText::kMargin;
    // Anchors form a 3 by 3 grid in row order: value 5 gives column 2 and band 1, the right edge
    // at mid height. In the bottom band rows count upwards, so row 0 is the lowest.
    int col = static_cast<int>(line.anchor) % 3, band = static_cast<int>(line.anchor) / 3;
    float x = left + (col == 0 ? m : (col == 2 ? roomW - m - w : (roomW - w) / 2));
    float y = top + (band == 0 ? m + line.row * h
                               : (band == 2 ? roomH - m - (line.row + 1) * h : (roomH - h) / 2 + line.row * h));
    text_.AddShadowedText(line.text, std::floor(x), std::floor(y), line.color, s);
  }
  // The UI pass's line of the overlay, drawn above its key help.
  char uiLine[128] = "";
  const bool overlay = overlay_ && part == HudPart::Overlay;
  if (overlay)
    std::snprintf(uiLine, sizeof uiLine, "UI %d draw calls for %d batches, %.2f ms cpu", stats_.uiDrawCalls,
                  stats_.uiBatches, stats_.uiCpuMs);

  if (overlay) {
    char buf[4][160];
    double fps = frameMs_ > 0 ? 1000.0 / frameMs_ : 0;
    std::snprintf(buf[0], sizeof buf[0], "frame %.1f ms (%.0f fps)", frameMs_, fps);
    // "in GL": inside the clear and draw calls, where software GL does its rendering.
    std::snprintf(buf[1], sizeof buf[1], "render %.2f ms cpu (%.2f in GL), %d draw calls", lastCpuMs_, lastSubmitMs_,
                  stats_.drawCalls);
    std::snprintf(buf[2], sizeof buf[2], "chunks %d drawn, %d culled, %d remeshed, %d uploaded (%.1f KB)",
                  stats_.chunksDrawn, stats_.chunksCulled, stats_.chunksRemeshed, stats_.chunksUploaded,
                  double(stats_.bytesUploaded) / 1024.0);
    std::snprintf(buf[3], sizeof buf[3], "F3 stats   F11 full screen");
    float w = text_.Width(uiLine, 1);
    for (auto& b : buf) w = std::max(w, text_.Width(b, 1));
    float m = HudText::kMargin, x = width - m - w - 8;
    // Five lines high: three of stats, the UI line in the fourth and the key help, moved from
    // index 3 to 4, in the fifth. The right edge falls exactly m from the screen's edge.
    text_.AddRect(x - 8, m, w + 16, 5 * HudText::kLineHeight + 8, {0, 0, 0, 0.45f});
    for (int i = 0; i < 4; ++i)
      text_.AddText(buf[i], x, m + 4 + (i == 3 ? 4 : i) * HudText::kLineHeight,
                    i == 3 ? Color{0.8f, 0.8f, 0.8f, 1} : Color::White(), 1);
    text_.AddText(uiLine, x, m + 4 + 3 * HudText::kLineHeight, Color::White(), 1);
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Text was only queued until here; Flush issues the draws and returns how many there were.
  // Culling stays off afterwards, and Render turns it on again for the next frame.
  stats_.drawCalls += text_.Flush(width, height);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

// GL ignores name 0, so this also works for a chunk that never had a mesh.
void GlRenderer::DeleteChunk(GpuChunk& c) {
  glDeleteTextures(1, &c.quads);
  glDeleteTextures(1, &c.materials);
  c.quads = c.materials = 0;
}

// Runs after the world is drawn, when no draw list points into the stores any more. A world goes
// in the first frame its environment is absent.
void GlRenderer::DropUnused() {
  for (auto it = worlds_.begin(); it != worlds_.end();) {
    if ((*it)->seenFrame == frame_) {
      ++it;
      continue;
    }
    for (auto& [coord, c] : (*it)->chunks) DeleteChunk(c);
    it = worlds_.erase(it);
  }
  // Blueprints unseen for a while (a model no longer shown) give their buffers back.
  for (auto it = blueprints_.begin(); it != blueprints_.end();) {
    // Blueprints wait 600 frames, about ten seconds at 60 fps, so one that is hidden and shown
    // again is not rebuilt each time. The stamp never exceeds frame_, so the unsigned difference
    // cannot wrap.
    if (frame_ - it->second.seenFrame < 600) {
      ++it;
      continue;
    }
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteVertexArrays(1, &it->second.vao);
    it = blueprints_.erase(it);
  }
}

void GlRenderer::Render(Engine& engine, int width, int height) {
  if (!ready_) return;
  double start = NowMs();
  // Raised before anything is stamped, so the first frame is 1 and the default stamp of 0 never
  // passes for current.
  ++frame_;
  stats_ = {};

  Frame f;
  Camera* cam = Camera::main();
  if (cam) f.sky = cam->backgroundColor;
  glViewport(0, 0, width, height);
  glClearColor(f.sky.r, f.sky.g, f.sky.b, 1);
  // glClear obeys the depth mask, so with writes off the old depth values would survive the clear.
  glDepthMask(GL_TRUE);
  double clearStart = NowMs();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  stats_.submitMs += NowMs() - clearStart;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_BLEND);

  // Keep the GPU copies in step even without a camera, so the first view needs no burst of uploads.
  for (VoxelEnvironment* env : engine.FindObjectsOfType<VoxelEnvironment>()) {
    int id = env->GetInstanceID();
    stats_.chunksRemeshed += env->remeshedLastFrame;
    auto it = std::find_if(worlds_.begin(), worlds_.end(), [&](auto& w) { return w->environment == id; });
    if (it == worlds_.end()) {
      worlds_.push_back(std::make_unique<WorldStore>());
      worlds_.back()->environment = id;
      it = worlds_.end() - 1;
    }
    (*it)->seenFrame = frame_;
    SyncWorld(**it, env->world);
  }

  if (cam) {
    Transform* t = cam->transform();
    f.eye = Vector3d(t->position());
    // A height of zero, as a minimised window may report, gives aspect 1 instead of a division by
    // zero.
    float aspect = height > 0 ? float(width) / float(height) : 1;
    f.viewProj = PerspectiveGL(cam->fieldOfView, aspect, cam->nearClipPlane, cam->farClipPlane) * ViewRotationGL(t->rotation());
    f.frustum = Frustum(f.viewProj);

    std::vector<std::pair<WorldStore*, GpuChunk*>> translucentChunks;
    DrawChunks(f, translucentChunks);

    std::vector<DrawItem> items = CollectDrawItems(engine.FindObjectsOfType<MeshRenderer>(), f.eye);
    SortForDrawing(items);
    glUseProgram(objectProgram_);
    glUniformMatrix4fv(ou_.viewProj, 1, GL_FALSE, f.viewProj.m);
    glUniform3f(ou_.lightDir, kLightDir.x, kLightDir.y, kLightDir.z);
    glUniform3f(ou_.skyColor, f.sky.r, f.sky.g, f.sky.b);
    glUniform2f(ou_.fog, kFogStart, kFogEnd);
    // One index runs through both loops, relying on SortForDrawing to put opaque items first. With
    // five opaque and three translucent items it stops at 5, the translucent chunks are drawn, and
    // it goes on from there.
    size_t i = 0;
    for (; i < items.size() && !items[i].translucent; ++i) DrawObject(items[i]);
    // DrawObject leaves the state its last item needed, so the defaults are put back before the
    // chunks.
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    DrawTranslucentChunks(f, translucentChunks);
    // The translucent chunks may have switched programs. The object uniforms set above are still
    // held by this program.
    glUseProgram(objectProgram_);
    for (; i < items.size(); ++i) DrawObject(items[i]);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
  }
  DropUnused();
  // The lines over the world lie under the UI, so a full-screen panel or ad covers them.
  DrawHud(width, height, HudPart::Lines);
  // Without a camera the view carries an identity rotation, and its last field tells the UI that
  // there is none.
  UiView uiView{f.viewProj, cam ? cam->transform()->rotation() : Quaternion::Identity(), f.eye, cam != nullptr};
  GlUiStats ui = ui_.Render(engine, uiView, width, height);
  // The UI's calls and time are added to the frame's totals and also kept apart below, so the ui
  // figures are a share of the totals, not an addition to them.
  stats_.drawCalls += ui.drawCalls;
  stats_.submitMs += ui.submitMs;
  stats_.triangles += ui.quads * 2;
  stats_.uiDrawCalls = ui.drawCalls;
  stats_.uiBatches = ui.batches;
  stats_.uiCpuMs = ui.cpuMs;
  stats_.uiSubmitMs = ui.submitMs;
  stats_.uiTextures = ui.textures;
  stats_.uiTextureUploads = ui.textureUploads;
  DrawHud(width, height, HudPart::Overlay);
  stats_.cpuMs = lastCpuMs_ = NowMs() - start;
  lastSubmitMs_ = stats_.submitMs;
}

// Copies only a selection: culled and remeshed chunks, uploaded bytes and objects drawn stay
// behind in RenderStats. A figure added there reaches the platform only if it is copied here too.
DesktopFrameStats FrameStatsOf(const RenderStats& s, double frameMs) {
  DesktopFrameStats out;
  out.renderCpuMs = s.cpuMs;
  out.submitMs = s.submitMs;
  out.triangles = s.triangles;
  out.frameMs = frameMs;
  out.drawCalls = s.drawCalls;
  out.chunksDrawn = s.chunksDrawn;
  out.chunksUploaded = s.chunksUploaded;
  out.uiDrawCalls = s.uiDrawCalls;
  out.uiBatches = s.uiBatches;
  out.uiCpuMs = s.uiCpuMs;
  out.uiSubmitMs = s.uiSubmitMs;
  out.uiTextures = s.uiTextures;
  out.uiTextureUploads = s.uiTextureUploads;
  return out;
}

}  // namespace vb
