// Ray casts through the voxel world: a cell walk (Amanatides-Woo) that jumps
// over missing and empty chunks in one step.
#include <cmath>

#include "platform/voxel/voxel_world.h"

namespace vb {

// Content decides first, then the opaque flag, which gives 1 whatever the tint. Other voxels
// multiply both alphas: colour alpha 0.5 under tint alpha 128 gives about 0.25.
float VoxelWorld::Opacity(const PaletteEntry& e) const {
  if (!(e.flags & kVoxelContent)) return 0;
  if (e.flags & kVoxelOpaque) return 1;
  return definitions_[e.definition].colour.a * (e.tint.a / 255.0f);
}

// *hasContent means something only when the result is true: a content voxel that is too clear sets
// it and still lets the ray pass.
bool VoxelWorld::Stops(const VoxelChunk& chunk, int local, float minOpacity, bool* hasContent) const {
  if (chunk.HasContent(local)) {
    *hasContent = true;
    return minOpacity <= 0 || Opacity(chunk.At(local)) >= minOpacity;
  }
  // Voxels without content stop only rays that ask for no opacity. The count comes first, so a
  // chunk without such voxels skips the palette read.
  if (chunk.NoContentCount() > 0 && minOpacity <= 0 && (chunk.At(local).flags & kVoxelNonEmpty)) {
    *hasContent = false;
    return true;
  }
  return false;
}

// Fills everything but normal and distance, which keep their RaycastHit defaults because a ray
// starting here has crossed no face.
bool VoxelWorld::CellHit(Vector3Int cell, float minOpacity, bool createMissingChunks, RaycastHit* hit) {
  const Vector3Int cc = ChunkCoordOf(cell);
  const VoxelChunk* chunk = createMissingChunks ? GetOrCreateChunk(cc) : LookupChunk(cc);
  if (!chunk || chunk->NonEmptyCount() == 0) return false;
  bool content = false;
  // The mask also wraps negative coordinates: cell -1 becomes kChunkMask, the last cell of the
  // chunk below.
  const int local = ChunkCellIndex(cell.x & kChunkMask, cell.y & kChunkMask, cell.z & kChunkMask);
  if (!Stops(*chunk, local, minOpacity, &content)) return false;
  hit->hit = true;
  hit->cell = cell;
  hit->voxelCenter = CellCenter(cell);
  hit->hasContent = content;
  return true;
}

RaycastHit VoxelWorld::Raycast(Vector3d origin, Vector3 direction, float maxDistance, float minOpacity,
                               bool createMissingChunks) {
  RaycastHit hit;
  constexpr double kLimit = kMaxCoordinate;
  // Written as a negated "less than" so that a NaN coordinate is refused too.
  if (!(std::fabs(origin.x) < kLimit && std::fabs(origin.y) < kLimit && std::fabs(origin.z) < kLimit)) return hit;
  const double o[3] = {origin.x, origin.y, origin.z};
  int c[3] = {static_cast<int>(std::floor(o[0])), static_cast<int>(std::floor(o[1])),
              static_cast<int>(std::floor(o[2]))};

  // Starting inside a voxel: hit at once, no face entered.
  if (CellHit({c[0], c[1], c[2]}, minOpacity, createMissingChunks, &hit)) return hit;

  double d[3] = {direction.x, direction.y, direction.z};
  const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  const double maxT = maxDistance;
  // A zero, NaN or infinite direction ends here, after the start cell has had its test.
  if (!(len > 1e-12) || !std::isfinite(len) || !(maxT > 0)) return hit;

  constexpr double kInf = std::numeric_limits<double>::infinity();
  int step[3];
  double tMax[3], tDelta[3];
  for (int a = 0; a < 3; ++a) {
    if (d[a] > 0) {
      step[a] = 1;
      // Scaling by len makes t a true distance, so direction needs no normalizing. From x = 2.25
      // along (2, 0, 0), tDelta is 1 and the first boundary lies at tMax = 0.75.
      tDelta[a] = len / d[a];
      tMax[a] = (c[a] + 1 - o[a]) * tDelta[a];
    } else if (d[a] < 0) {
      step[a] = -1;
      tDelta[a] = -len / d[a];
      // A start exactly on a boundary gives 0, so the first step enters the lower cell at no
      // distance.
      tMax[a] = (o[a] - c[a]) * tDelta[a];
    } else {
      step[a] = 0;
      tDelta[a] = kInf;
      tMax[a] = kInf;
    }
  }

  Vector3Int cc = ChunkCoordOf({c[0], c[1], c[2]});
  const VoxelChunk* chunk = createMissingChunks ? GetOrCreateChunk(cc) : LookupChunk(cc);
  double t = 0;
  // Stays -1 until the first step, which keeps the start cell from being tested twice.
  int entered = -1;
  for (;;) {
    if (chunk && chunk->NonEmptyCount() > 0) {
      if (entered >= 0) {
        bool content = false;
        const int local = ChunkCellIndex(c[0] & kChunkMask, c[1] & kChunkMask, c[2] & kChunkMask);
        if (Stops(*chunk, local, minOpacity, &content)) {
          hit.hit = true;
          hit.cell = {c[0], c[1], c[2]};
          hit.voxelCenter = CellCenter(hit.cell);
          hit.hasContent = content;
          int n[3] = {0, 0, 0};
          n[entered] = -step[entered];
          hit.normal = {n[0], n[1], n[2]};
          hit.distance = t;
          return hit;
        }
      }
      // One cell on.
      const int a = tMax[0] <= tMax[1] ? (tMax[0] <= tMax[2] ? 0 : 2) : (tMax[1] <= tMax[2] ? 1 : 2);
      // Read before tMax advances: t is where the ray enters the new cell, and becomes
      // hit.distance if that cell stops it.
      t = tMax[a];
      if (t > maxT) return hit;
      c[a] += step[a];
      tMax[a] += tDelta[a];
      entered = a;
    } else {
      // Nothing in this chunk: jump to the first cell past its box.
      const int base[3] = {cc.x * kChunkSize, cc.y * kChunkSize, cc.z * kChunkSize};
      int left[3];
      double exitT[3];
      for (int a = 0; a < 3; ++a) {
        if (step[a] == 0) {
          left[a] = 0;
          exitT[a] = kInf;
          continue;
        }
        // Steps needed to leave the box. With 32 cells from base 0 and c = 5, going up takes 27
        // (to 32) and going down takes 6 (to -1).
        left[a] = step[a] > 0 ? base[a] + kChunkSize - c[a] : c[a] - base[a] + 1;
        exitT[a] = tMax[a] + (left[a] - 1) * tDelta[a];
      }
      const int e = exitT[0] <= exitT[1] ? (exitT[0] <= exitT[2] ? 0 : 2) : (exitT[1] <= exitT[2] ? 1 : 2);
      const double te = exitT[e];
      if (te > maxT) return hit;
      for (int a = 0; a < 3; ++a) {
        if (step[a] == 0) continue;
        int k;
        if (a == e) {
          k = left[a];
        } else {
          // Counts the boundaries crossed before te: tMax 0.5, tDelta 1 and te 2.7 give ceil(2.2)
          // = 3, at 0.5, 1.5 and 2.5. The clamp below stops rounding from carrying a second axis
          // out of the box.
          k = tMax[a] < te ? static_cast<int>(std::ceil((te - tMax[a]) / tDelta[a])) : 0;
          k = k < 0 ? 0 : (k > left[a] - 1 ? left[a] - 1 : k);
        }
        c[a] += step[a] * k;
        tMax[a] += k * tDelta[a];
      }
      t = te;
      entered = e;
    }
    // Checked before the chunk lookup, so no chunk is created out here, and a ray of infinite
    // length still ends.
    if (c[0] <= -kMaxCoordinate || c[0] >= kMaxCoordinate || c[1] <= -kMaxCoordinate ||
        c[1] >= kMaxCoordinate || c[2] <= -kMaxCoordinate || c[2] >= kMaxCoordinate) {
      return hit;
    }
    const Vector3Int next = ChunkCoordOf({c[0], c[1], c[2]});
    if (!(next == cc)) {
      cc = next;
      chunk = createMissingChunks ? GetOrCreateChunk(cc) : LookupChunk(cc);
    }
  }
}

}  // namespace vb
