// voxel_terrain.h: ground for tests, benchmarks and the play scene.
//
//   vb::GenerateTerrain(world, 256, 64, 256, seed);  // hills, trees, stones
//   vb::GenerateFlatGround(world, 32, 0);            // a flat grass floor
//
// GenerateTerrain fills x in [-sizeX/2, sizeX - sizeX/2), z likewise and y in
// [0, sizeY): grass on rolling hills whose surface lies around y = 8..20, dirt
// below the grass and stone deeper down, with a few trees (wood trunk, leaves)
// and stones on top. The same seed gives the same terrain on every platform.
// Both use the stock definitions (they call AddStockDefinitions).
#pragma once

#include <cstdint>

namespace vb {

class VoxelWorld;

void GenerateTerrain(VoxelWorld& world, int sizeX, int sizeY, int sizeZ, uint32_t seed);

// Grass at height y over two layers of dirt, for x and z in [-halfExtent, halfExtent).
void GenerateFlatGround(VoxelWorld& world, int halfExtent, int y);

}  // namespace vb
