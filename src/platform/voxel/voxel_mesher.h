// voxel_mesher.h: turns a chunk into the quads the renderer draws.
//
// A face is drawn when its cell holds a voxel with content and the cell in front
// of it is not an opaque voxel; neighbour chunks are read across the border (a
// missing chunk is air), nor a see-through voxel (content, not opaque: glass,
// water) of the same definition and tint as the face's own. So a block of
// water shows only its outside, while glass against water, water against
// air and stone behind glass all show. Faces of one palette entry
// (definition, tint, texture rotation) and the same corner ambient occlusion are
// merged greedily per slice into rectangles; such a merge never changes the
// occlusion the renderer interpolates. Face masks, occlusion flatness and the
// merges are worked out with bit operations on whole rows of 32 cells.
//
// Output: one PackedQuad (8 bytes) per rectangle, uploaded as it is and
// expanded into its four corners by the vertex shader. Quads of opaque
// entries come first, then those of translucent ones (tint alpha below 255 or
// a definition whose colour is translucent): ChunkMesh::opaqueCount splits them.
// The definition and tint of a quad are in ChunkMesh::materials, indexed by
// the quad's palette index (the chunk's own palette, dead entries included).
//
//   bits    field
//   0-4     x  \  the quad's lowest cell in the chunk, 0..31; a face of a
//   5-9     y   > positive normal lies on the far side of that cell
//   10-14   z  /
//   15-19   width - 1, along u
//   20-24   height - 1, along v
//   25-27   normal index: 0 +x, 1 -x, 2 +y, 3 -y, 4 +z, 5 -z
//   28-35   ambient occlusion of corners (-u,-v) (+u,-v) (+u,+v) (-u,+v),
//           two bits each from bit 28, 0 = darkest .. 3 = open
//   36-37   texture rotation in quarter turns
//   40-55   palette index (into ChunkMesh::materials)
//   others  zero
//
// Face axes: faces along x use u = z, v = y; along y u = x, v = z; along z
// u = x, v = y. The texture repeats once per cell. Corner order (-,-) (+,-)
// (+,+) (-,+) winds counter-clockwise seen from outside for -x, -y and +z, and
// clockwise for the others. The quad is split along the diagonal through
// corners 1 and 3 when occlusion 0 + 2 is brighter than 1 + 3, else through 0
// and 2, so occlusion interpolates without the usual anisotropy.
//
//   const VoxelChunk* around[27];  // around[NeighbourSlot(dx, dy, dz)], nullptr = air
//   vb::ChunkMesh mesh;
//   MeshChunk(chunk, around, &mesh);             // here and now
//
//   vb::MeshSnapshot snap;                        // or: copy what it reads on this thread...
//   snap.Take(chunk, around);
//   snap.Mesh(&mesh);                             // ...and mesh on any thread
//
// VoxelWorld::RemeshDirty does this for dirty chunks (voxel_mesh_workers.h);
// the renderer reads the result from VoxelChunk::Mesh().
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/engine/math.h"

namespace vb {

class VoxelChunk;
struct PaletteEntry;

struct PackedQuad {
  uint64_t bits;  // no initializer: a trivial type, so vectors of quads copy with memmove

  int X() const { return int(bits & 31); }
  int Y() const { return int(bits >> 5 & 31); }
  int Z() const { return int(bits >> 10 & 31); }
  int Width() const { return int(bits >> 15 & 31) + 1; }
  int Height() const { return int(bits >> 20 & 31) + 1; }
  int Normal() const { return int(bits >> 25 & 7); }
  // Corner k: 0 (-u,-v), 1 (+u,-v), 2 (+u,+v), 3 (-u,+v).
  int Occlusion(int corner) const { return int(bits >> (28 + 2 * corner) & 3); }
  int TextureRotation() const { return int(bits >> 36 & 3); }
  uint32_t PaletteIndex() const { return uint32_t(bits >> 40 & 0xFFFF); }
};
static_assert(sizeof(PackedQuad) == 8, "the renderer uploads quads as-is");
static_assert(std::is_trivial_v<PackedQuad>);

// What a palette index draws as; 8 bytes, uploaded as-is (two uint32).
struct ChunkMaterial {
  uint32_t definition = 0;
  Color32 tint{0, 0, 0, 0};
};
static_assert(sizeof(ChunkMaterial) == 8);

// The render mesh of a chunk.
struct ChunkMesh {
  std::vector<PackedQuad> quads;         // opaque ones first
  uint32_t opaqueCount = 0;              // quads[0, opaqueCount) are opaque, the rest translucent
  std::vector<ChunkMaterial> materials;  // by palette index
  uint32_t version = 0;                  // bumped by every remesh
  size_t QuadCount() const { return quads.size(); }
  size_t TranslucentCount() const { return quads.size() - opaqueCount; }
};

inline constexpr Vector3Int kFaceNormals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0},
                                                {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

// Index of a neighbour chunk at offset (dx, dy, dz), each -1..1; 13 is the chunk itself.
inline constexpr int NeighbourSlot(int dx, int dy, int dz) { return (dx + 1) + 3 * (dy + 1) + 9 * (dz + 1); }

// Replaces *out's quads and materials with the chunk's (the version is left alone).
// neighbours[13] is ignored.
void MeshChunk(const VoxelChunk& chunk, const VoxelChunk* const neighbours[27], ChunkMesh* out);

// Which build of the mesher's kernels runs: the widest this CPU has (AVX2 on
// x86-64 when present, NEON on ARM64), or the one for any CPU. Both give the same quads;
// tests mesh with each.
enum class MesherKernel { kBest, kPortable };
void SetMesherKernel(MesherKernel kernel);
bool MesherHasWideKernel();  // kBest differs from kPortable here

// A copy of everything meshing a chunk reads: its cells and palette, and the
// opaque rim of its neighbours with the see-through cells beside its own. Taking it is cheap (a few KB of copies);
// meshing it touches nothing else, so it may run on another thread while the
// world goes on changing.
class MeshSnapshot {
 public:
  MeshSnapshot();
  ~MeshSnapshot();
  void Take(const VoxelChunk& chunk, const VoxelChunk* const neighbours[27]);
  void Mesh(ChunkMesh* out) const;

 private:
  struct Data;
  std::unique_ptr<Data> d_;
};

}  // namespace vb
