/*
 * Builds ground by writing single voxels into a world, with every choice drawn from hashes of the
 * seed and coordinates rather than from shared random state. Hashed lattice values are blended
 * into noise, noise gives each column its height, and the columns are filled first. Trees and
 * stones follow patch by patch, asking the same height function where the surface is, so they must
 * come after the ground.
 */
#include "platform/voxel/voxel_terrain.h"

#include <algorithm>
#include <cmath>

#include "platform/voxel/voxel_world.h"

namespace vb {
namespace {

// Coordinates pass through uint32_t so that a negative b cannot sign-extend over a's half of the
// word. Unsigned arithmetic wraps by definition, which keeps results equal across compilers. The
// salt separates uses that share coordinates.
uint32_t Hash(uint32_t seed, int a, int b, uint32_t salt = 0) {
  uint64_t h = seed * 0x9E3779B97F4A7C15ull ^ (uint64_t(uint32_t(a)) << 32 | uint32_t(b)) ^ uint64_t(salt) << 17;
  h ^= h >> 30;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 27;
  h *= 0x94D049BB133111EBull;
  h ^= h >> 31;
  return uint32_t(h);
}

// Small generator for per-feature choices.
class Rng {
 public:
  // The low bit is forced on because a zero state would stay zero through the xor-shifts.
  explicit Rng(uint32_t seed) : s_(seed | 1) {}
  uint32_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  // Both ends are included and hi must not be below lo: Range(4, 6) adds 0..2 to 4.
  int Range(int lo, int hi) { return lo + int(Next() % uint32_t(hi - lo + 1)); }
  bool Chance(int percent) { return int(Next() % 100) < percent; }

 private:
  uint32_t s_;
};

double Lattice(uint32_t seed, int x, int z) { return (Hash(seed, x, z) & 0xFFFF) / 65535.0; }

// Value noise in 0..1 with smooth steps between lattice points `scale` apart.
double Noise(uint32_t seed, int x, int z, int scale) {
  // Rounds down for negatives as well: -1 at scale 24 gives -1, where plain division gives 0 and
  // would break the lattice at the origin.
  auto fdiv = [scale](int v) { return v >= 0 ? v / scale : -((-v + scale - 1) / scale); };
  const int x0 = fdiv(x), z0 = fdiv(z);
  const double fx = double(x - x0 * scale) / scale, fz = double(z - z0 * scale) / scale;
  const double sx = fx * fx * (3 - 2 * fx), sz = fz * fz * (3 - 2 * fz);
  const double a = Lattice(seed, x0, z0), b = Lattice(seed, x0 + 1, z0);
  const double c = Lattice(seed, x0, z0 + 1), d = Lattice(seed, x0 + 1, z0 + 1);
  return (a + (b - a) * sx) * (1 - sz) + (c + (d - c) * sx) * sz;
}

constexpr Color32 kWhite{255, 255, 255, 255};

}  // namespace

void GenerateTerrain(VoxelWorld& world, int sizeX, int sizeY, int sizeZ, uint32_t seed) {
  if (sizeX <= 0 || sizeY <= 0 || sizeZ <= 0) return;
  const StockVoxels stock = world.AddStockDefinitions();
  const int x0 = -sizeX / 2, z0 = -sizeZ / 2;
  const int top = sizeY - 1;
  auto height = [&](int x, int z) {
    // The weights add up to 1, so n stays in 0..1 and the surface in 8..20 before the clamp. A
    // sizeY of 6 flattens every column to y = 5.
    double n = 0.65 * Noise(seed, x, z, 24) + 0.35 * Noise(seed ^ 0x5bd1e995u, x, z, 9);
    return std::clamp(8 + int(std::lround(12 * n)), 0, top);
  };

  for (int z = z0; z < z0 + sizeZ; ++z) {
    for (int x = x0; x < x0 + sizeX; ++x) {
      const int h = height(x, z);
      for (int y = 0; y <= h; ++y) {
        // For h = 10: grass at 10, dirt at 7..9, stone at 0..6.
        const VoxelDefinition* d = y == h ? stock.grass : (y >= h - 3 ? stock.dirt : stock.stone);
        world.SetVoxel({x, y, z}, d, kWhite);
      }
    }
  }

  // Trees and stones: at most one of each per 12 x 12 patch, kept inside the
  // area; they fill only empty cells, so the ground stays whole.
  constexpr int kPatch = 12;
  for (int pz = 0; pz + kPatch <= sizeZ; pz += kPatch) {
    for (int px = 0; px + kPatch <= sizeX; px += kPatch) {
      // Seeded per patch, so one patch's draws never shift another's. Within a patch, adding or
      // reordering draws changes the terrain for a given seed.
      Rng rng(Hash(seed, px, pz, 0x7ee5));
      if (rng.Chance(55)) {
        // Offsets 2..9 leave room for the crown's reach of 2 inside the patch's 0..11.
        const int x = x0 + px + rng.Range(2, kPatch - 3), z = z0 + pz + rng.Range(2, kPatch - 3);
        const int h = height(x, z), trunk = rng.Range(4, 6);
        if (h + trunk + 3 <= top) {
          const int crown = h + trunk;
          for (int dy = -1; dy <= 2; ++dy) {
            for (int dz = -2; dz <= 2; ++dz) {
              for (int dx = -2; dx <= 2; ++dx) {
                // Up to the trunk's top this trims just the four corners (2 + 2 = 4); at dy = 2 it
                // leaves a small cross.
                if (std::abs(dx) + std::abs(dz) + std::max(dy, 0) > 3) continue;
                const Vector3Int c{x + dx, crown + dy, z + dz};
                if (!world.HasVoxel(c)) world.SetVoxel(c, stock.leaves, kWhite);
              }
            }
          }
          // Written after the leaves and without a check, so wood replaces those in the trunk's
          // column.
          for (int y = h + 1; y <= crown; ++y) world.SetVoxel({x, y, z}, stock.wood, kWhite);
        }
      }
      if (rng.Chance(30)) {
        const int x = x0 + px + rng.Range(1, kPatch - 3), z = z0 + pz + rng.Range(1, kPatch - 3);
        const int w = rng.Range(1, 2), d = rng.Range(1, 2);
        for (int dz = 0; dz < d; ++dz) {
          for (int dx = 0; dx < w; ++dx) {
            // Taken per cell, so a wide stone follows a slope instead of floating.
            const int h = height(x + dx, z + dz);
            const Vector3Int c{x + dx, h + 1, z + dz};
            if (h + 1 <= top && !world.HasVoxel(c)) world.SetVoxel(c, stock.stone, kWhite);
          }
        }
      }
    }
  }
}

void GenerateFlatGround(VoxelWorld& world, int halfExtent, int y) {
  const StockVoxels stock = world.AddStockDefinitions();
  for (int z = -halfExtent; z < halfExtent; ++z) {
    for (int x = -halfExtent; x < halfExtent; ++x) {
      world.SetVoxel({x, y, z}, stock.grass, kWhite);
      world.SetVoxel({x, y - 1, z}, stock.dirt, kWhite);
      world.SetVoxel({x, y - 2, z}, stock.dirt, kWhite);
    }
  }
}

}  // namespace vb
