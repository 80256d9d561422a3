#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/voxel/voxel_mesher.h"
#include "platform/voxel/voxel_world.h"

namespace vb {
namespace {

// The mesher copies its quads into the mesh last; some copies take another
// path depending on where the mesh's buffer lies against the mesher's own.
// Meshes in buffers at many addresses must all hold the same quads.
TEST(VoxelMesherOutput, SameQuadsWhereverTheMeshBufferLies) {
  VoxelWorld world;
  const StockVoxels stock = world.AddStockDefinitions();
  VoxelDefinition glassDef;
  glassDef.name = "Glass";
  glassDef.colour.a = 0.4f;
  glassDef.opaque = false;
  const VoxelDefinition* glass = world.AddDefinition(glassDef);
  // A few hundred quads of both passes, so both lists are copied.
  std::mt19937 rng(5);
  for (int i = 0; i < 120; ++i) {
    const Vector3Int cell{int(rng() % 32), int(rng() % 32), int(rng() % 32)};
    world.SetVoxel(cell, i % 3 ? stock.stone : glass);
  }
  const VoxelChunk* around[27];
  for (int dz = -1; dz <= 1; ++dz)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) around[NeighbourSlot(dx, dy, dz)] = world.FindChunk({dx, dy, dz});
  const VoxelChunk& chunk = *around[NeighbourSlot(0, 0, 0)];

  ChunkMesh reference;
  MeshChunk(chunk, around, &reference);
  ASSERT_GT(reference.opaqueCount, 100u);
  ASSERT_GT(reference.TranslucentCount(), 50u);
  struct Restore {
    ~Restore() { SetMesherKernel(MesherKernel::kBest); }
  } restore;
  for (MesherKernel kernel : {MesherKernel::kBest, MesherKernel::kPortable}) {
    SetMesherKernel(kernel);
    // Buffers of slightly different sizes, all kept alive, land at offsets
    // all over a page; each is big enough to be meshed into in place.
    std::vector<ChunkMesh> meshes(600);
    for (size_t i = 0; i < meshes.size(); ++i) {
      ChunkMesh& mesh = meshes[i];
      mesh.quads.reserve(reference.quads.size() + i % 16);
      const PackedQuad* buffer = mesh.quads.data();
      MeshChunk(chunk, around, &mesh);
      ASSERT_EQ(mesh.quads.data(), buffer);
      ASSERT_EQ(mesh.opaqueCount, reference.opaqueCount);
      ASSERT_EQ(mesh.quads.size(), reference.quads.size());
      for (size_t q = 0; q < mesh.quads.size(); ++q)
        ASSERT_EQ(mesh.quads[q].bits, reference.quads[q].bits) << "mesh " << i << " quad " << q;
    }
  }
}

}  // namespace
}  // namespace vb
