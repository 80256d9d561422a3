// same_mesh.h: whether two chunk meshes draw the same, for the voxel tests.
//
//   EXPECT_TRUE(SameMesh(got, want));  // same quads in the same order, same split and materials
#pragma once

#include "platform/voxel/voxel_mesher.h"

namespace vb {

inline bool SameMesh(const ChunkMesh& a, const ChunkMesh& b) {
  if (a.quads.size() != b.quads.size() || a.opaqueCount != b.opaqueCount) return false;
  for (size_t i = 0; i < a.quads.size(); ++i) {
    if (a.quads[i].bits != b.quads[i].bits) return false;
    const ChunkMaterial &ma = a.materials[a.quads[i].PaletteIndex()], &mb = b.materials[b.quads[i].PaletteIndex()];
    if (ma.definition != mb.definition || !(ma.tint == mb.tint)) return false;
  }
  return true;
}

}  // namespace vb
