// voxel_mesher.h: turns a chunk into the quads the renderer draws.
//
// A face is drawn when its cell holds a voxel with content and the cell in front
// of it is not an opaque voxel; neighbour chunks are read across the border (a
// missing chunk is air). Non-opaque voxels (glass, water) hide nothing, so two
// of them side by side both show their shared face. Faces of one palette entry
// (definition, tint, texture rotation) and the same corner ambient occlusion are
// merged greedily per slice into rectangles; such a merge never changes the
// occlusion the renderer interpolates.
//
// Vertex layout: VoxelVertex, 12 bytes, tightly packed; upload as-is.
//
//   offset  type       field
//   0       uint8 x3   x, y, z: corner position in the chunk, 0..32 (add the
//                      chunk origin, coord * 32, in the shader or model matrix)
//   3       uint8      packed: bits 0-2 normal index (see below),
//                      bits 3-4 ambient occlusion, 0 = darkest .. 3 = open,
//                      bits 5-6 texture rotation in quarter turns
//   4       uint8 x2   u, v: texture coordinate in cells (0..32); the texture
//                      repeats once per cell, so a merged quad spans 0..w, 0..h
//   6       uint16     definition: voxel definition id (colour, texture pattern)
//   8       uint8 x4   tint r, g, b, a (normalised)
//
// Normal index: 0 +x, 1 -x, 2 +y, 3 -y, 4 +z, 5 -z. Texture axes: faces along x
// use u = z, v = y; along y u = x, v = z; along z u = x, v = y.
//
// Quads: 4 consecutive vertices each, drawn as triangles (0, 1, 2) and (0, 2, 3)
// through one shared index buffer (BuildQuadIndices; 32-bit indices, a chunk can
// exceed 65536 vertices). Front faces: cross(v1 - v0, v2 - v0), with the usual
// cross product formula, points along the outward normal. The diagonal is
// chosen per quad so occlusion interpolates without the usual anisotropy.
//
//   const VoxelChunk* around[27];  // around[NeighbourSlot(dx, dy, dz)], nullptr = air
//   std::vector<vb::VoxelVertex> verts;
//   MeshChunk(chunk, around, &verts);
//
// VoxelWorld::RemeshDirty does this for dirty chunks; the renderer reads the
// result from VoxelChunk::Mesh().
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/engine/math.h"

namespace vb {

class VoxelChunk;

// Trivial on purpose: meshes are copied as bytes.
struct VoxelVertex {
  uint8_t x, y, z;
  uint8_t packed;
  uint8_t u, v;
  uint16_t definition;
  uint8_t tint[4];  // r, g, b, a

  int Normal() const { return packed & 7; }
  int Occlusion() const { return packed >> 3 & 3; }
  int TextureRotation() const { return packed >> 5 & 3; }
  Color32 Tint() const { return {tint[0], tint[1], tint[2], tint[3]}; }
};
static_assert(sizeof(VoxelVertex) == 12, "the renderer uploads vertices as-is");
static_assert(std::is_trivial_v<VoxelVertex>);

inline constexpr Vector3Int kFaceNormals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0},
                                                {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

// Index of a neighbour chunk at offset (dx, dy, dz), each -1..1; 13 is the chunk itself.
inline constexpr int NeighbourSlot(int dx, int dy, int dz) { return (dx + 1) + 3 * (dy + 1) + 9 * (dz + 1); }

// Replaces *out with the chunk's quads. neighbours[13] is ignored.
void MeshChunk(const VoxelChunk& chunk, const VoxelChunk* const neighbours[27], std::vector<VoxelVertex>* out);

// Fills *out with 6 indices per quad for quadCount quads (0,1,2, 0,2,3, 4,5,6, ...).
void BuildQuadIndices(size_t quadCount, std::vector<uint32_t>* out);

}  // namespace vb
