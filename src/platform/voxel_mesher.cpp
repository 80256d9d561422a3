#include "platform/voxel_mesher.h"

#include <array>
#include <bit>
#include <cstring>

#include "platform/voxel_chunk.h"

namespace vb {
namespace {

// The occluders around a chunk: opaque cells of the chunk and a one-cell rim
// taken from its 26 neighbours. Row (y, z) for y, z in -1..32 sits at
// [(y + 1) * kPad + z + 1]; cell x in -1..32 is bit x + 1.
constexpr int kPad = kChunkSize + 2;

// Key of a face: palette entry in the low 16 bits, the occlusion of its four
// corners above it. Only equal keys merge, and that keeps occlusion exact:
// side by side, two visible faces compute their shared corners from the same
// three cells, so equal corner values mean the occlusion does not change
// along the merge.

// Occlusion by the 3x3 cells in front of a face. Code bit (b + 1) * 3 + (a + 1)
// is the cell at offset a along u and b along v. Corners run (-,-) (+,-) (+,+)
// (-,+); each gets 3 minus its occluders, or 0 when both sides are blocked.
constexpr std::array<uint16_t, 512> MakeOcclusionTable() {
  std::array<uint16_t, 512> table{};
  for (int code = 0; code < 512; ++code) {
    auto at = [code](int a, int b) { return (code >> ((b + 1) * 3 + (a + 1))) & 1; };
    const int su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
    int ao[4] = {};
    for (int k = 0; k < 4; ++k) {
      int s1 = at(su[k], 0), s2 = at(0, sv[k]), c = at(su[k], sv[k]);
      ao[k] = (s1 && s2) ? 0 : 3 - (s1 + s2 + c);
    }
    table[code] = uint16_t(ao[0] | ao[1] << 2 | ao[2] << 4 | ao[3] << 6);
  }
  return table;
}
constexpr std::array<uint16_t, 512> kOcclusion = MakeOcclusionTable();

// In place: bit j of a[i] moves to bit i of a[j].
inline void Transpose32(uint32_t* a) {
  uint32_t m = 0x0000FFFFu;
  for (int j = 16; j != 0; j >>= 1, m ^= m << j) {
    for (int k = 0; k < 32; k = (k + j + 1) & ~j) {
      uint32_t t = ((a[k] >> j) ^ a[k + j]) & m;
      a[k] ^= t << j;
      a[k + j] ^= t;
    }
  }
}

struct Scratch {
  uint64_t pad[kPad * kPad];
  uint32_t face[kChunkRows];  // [slice * 32 + v], bit u
  uint32_t keys[kChunkRows];  // [v * 32 + u] of the current slice
  uint32_t tmp[kChunkSize];
  std::vector<VoxelVertex> verts;
  size_t count = 0;
};

Scratch& GetScratch() {
  thread_local Scratch scratch;
  return scratch;
}

void BuildPad(const VoxelChunk& self, const VoxelChunk* const neighbours[27], uint64_t* pad) {
  std::memset(pad, 0, sizeof(uint64_t) * kPad * kPad);
  for (int dz = -1; dz <= 1; ++dz) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const VoxelChunk* c = (dx | dy | dz) ? neighbours[NeighbourSlot(dx, dy, dz)] : &self;
        if (!c || c->NonEmptyCount() == 0) continue;
        const uint32_t* m = c->OpaqueMask();
        // The neighbour's rows next to us: its last layer below, its first above.
        int y0 = dy > 0 ? 0 : (dy < 0 ? kChunkMask : 0), y1 = dy < 0 ? kChunkMask : (dy > 0 ? 0 : kChunkMask);
        int z0 = dz > 0 ? 0 : (dz < 0 ? kChunkMask : 0), z1 = dz < 0 ? kChunkMask : (dz > 0 ? 0 : kChunkMask);
        for (int y = y0; y <= y1; ++y) {
          uint64_t* row = pad + (y + 1 + dy * kChunkSize) * kPad + 1 + dz * kChunkSize;
          for (int z = z0; z <= z1; ++z) {
            uint32_t w = m[y * kChunkSize + z];
            if (!w) continue;
            uint64_t bits = dx == 0 ? uint64_t(w) << 1 : (dx < 0 ? uint64_t(w >> 31) : uint64_t(w & 1) << 33);
            row[z] |= bits;
          }
        }
      }
    }
  }
}

class Mesher {
 public:
  Mesher(const VoxelChunk& chunk, Scratch& s) : chunk_(chunk), s_(s) {}

  template <int D>
  void Direction() {
    constexpr int kAxis = D / 2;
    constexpr bool kPos = (D % 2) == 0;
    constexpr int kDn = kPos ? 1 : -1;
    const uint32_t* draw = chunk_.ContentMask();
    const uint64_t* pad = s_.pad;
    uint32_t* face = s_.face;
    uint32_t any[kChunkSize] = {};

    // Visible faces of this direction, one row per (slice, v), bits along u.
    if constexpr (kAxis == 1) {
      for (int y = 0; y < kChunkSize; ++y) {
        const uint64_t* front = pad + (y + 1 + kDn) * kPad + 1;
        uint32_t acc = 0;
        for (int z = 0; z < kChunkSize; ++z) {
          uint32_t f = draw[y * kChunkSize + z] & ~uint32_t(front[z] >> 1);
          face[y * kChunkSize + z] = f;
          acc |= f;
        }
        any[y] = acc;
      }
    } else if constexpr (kAxis == 2) {
      for (int y = 0; y < kChunkSize; ++y) {
        const uint64_t* front = pad + (y + 1) * kPad + 1 + kDn;
        for (int z = 0; z < kChunkSize; ++z) {
          uint32_t f = draw[y * kChunkSize + z] & ~uint32_t(front[z] >> 1);
          face[z * kChunkSize + y] = f;
          any[z] |= f;
        }
      }
    } else {
      for (int y = 0; y < kChunkSize; ++y) {
        const uint64_t* mid = pad + (y + 1) * kPad + 1;
        uint32_t acc = 0;
        for (int z = 0; z < kChunkSize; ++z) {
          uint32_t f = draw[y * kChunkSize + z] & ~uint32_t(mid[z] >> (1 + kDn));
          s_.tmp[z] = f;
          acc |= f;
        }
        if (acc) Transpose32(s_.tmp);  // now tmp[x] has bit z
        for (int x = 0; x < kChunkSize; ++x) {
          uint32_t f = acc ? s_.tmp[x] : 0;
          face[x * kChunkSize + y] = f;
          any[x] |= f;
        }
      }
    }

    for (int s = 0; s < kChunkSize; ++s) {
      if (!any[s]) continue;
      uint32_t* rows = face + s * kChunkSize;
      Reserve();
      // Keys of every face in the slice.
      for (int v = 0; v < kChunkSize; ++v) {
        uint32_t m = rows[v];
        while (m) {
          int u = std::countr_zero(m);
          m &= m - 1;
          int x, y, z;
          uint32_t code;
          if constexpr (kAxis == 0) {
            x = s, y = v, z = u;
            const int xf = x + 1 + kDn;
            const uint64_t* r = pad + y * kPad + z;  // row (y - 1, z - 1)
            code = uint32_t(r[0] >> xf & 1) | uint32_t(r[1] >> xf & 1) << 1 | uint32_t(r[2] >> xf & 1) << 2 |
                   uint32_t(r[kPad] >> xf & 1) << 3 | uint32_t(r[kPad + 1] >> xf & 1) << 4 |
                   uint32_t(r[kPad + 2] >> xf & 1) << 5 | uint32_t(r[2 * kPad] >> xf & 1) << 6 |
                   uint32_t(r[2 * kPad + 1] >> xf & 1) << 7 | uint32_t(r[2 * kPad + 2] >> xf & 1) << 8;
          } else if constexpr (kAxis == 1) {
            x = u, y = s, z = v;
            const uint64_t* r = pad + (y + 1 + kDn) * kPad + z;  // row (front y, z - 1)
            code = uint32_t(r[0] >> x & 7) | uint32_t(r[1] >> x & 7) << 3 | uint32_t(r[2] >> x & 7) << 6;
          } else {
            x = u, y = v, z = s;
            const uint64_t* r = pad + y * kPad + z + 1 + kDn;  // row (y - 1, front z)
            code = uint32_t(r[0] >> x & 7) | uint32_t(r[kPad] >> x & 7) << 3 | uint32_t(r[2 * kPad] >> x & 7) << 6;
          }
          s_.keys[v * kChunkSize + u] = chunk_.EntryIndex(ChunkCellIndex(x, y, z)) | uint32_t(kOcclusion[code]) << 16;
        }
      }
      // Greedy rectangles of equal keys.
      const uint32_t* keys = s_.keys;
      for (int v = 0; v < kChunkSize; ++v) {
        uint32_t m = rows[v];
        while (m) {
          int u0 = std::countr_zero(m);
          uint32_t k = keys[v * kChunkSize + u0];
          int u1 = u0 + 1;
          while (u1 < kChunkSize && (m >> u1 & 1) && keys[v * kChunkSize + u1] == k) ++u1;
          int w = u1 - u0;
          uint32_t run = (w == 32 ? ~0u : ((1u << w) - 1)) << u0;
          m &= ~run;
          int v1 = v + 1;
          while (v1 < kChunkSize && (rows[v1] & run) == run) {
            const uint32_t* kr = keys + v1 * kChunkSize;
            bool same = true;
            for (int u = u0; u < u1; ++u) {
              if (kr[u] != k) {
                same = false;
                break;
              }
            }
            if (!same) break;
            rows[v1] &= ~run;
            ++v1;
          }
          Emit<D>(s, u0, v, u1, v1, k);
        }
      }
    }
  }

 private:
  void Reserve() {
    // A slice holds at most 32 * 32 quads.
    if (s_.count + 4 * kChunkRows > s_.verts.size()) s_.verts.resize(s_.verts.size() * 2 + 4 * kChunkRows);
  }

  template <int D>
  void Emit(int s, int u0, int v0, int u1, int v1, uint32_t key) {
    constexpr int kAxis = D / 2;
    constexpr bool kPos = (D % 2) == 0;
    // Winding follows u x v: it is the outward normal for -x, -y and +z.
    constexpr bool kReverse = (kAxis == 2) ? !kPos : kPos;
    const PaletteEntry& e = chunk_.Entry(key & 0xFFFF);
    const uint32_t ao = key >> 16 & 0xFF;
    const int a[4] = {int(ao & 3), int(ao >> 2 & 3), int(ao >> 4 & 3), int(ao >> 6 & 3)};
    const int cu[4] = {u0, u1, u1, u0}, cv[4] = {v0, v0, v1, v1};
    const int w = u1 - u0, h = v1 - v0;
    const int tu[4] = {0, w, w, 0}, tv[4] = {0, 0, h, h};
    int order[4] = {0, 1, 2, 3};
    if (kReverse) order[1] = 3, order[3] = 1;
    // Split along the darker diagonal.
    const int start = (a[0] + a[2] > a[1] + a[3]) ? 1 : 0;
    const uint8_t p = uint8_t(s + (kPos ? 1 : 0));
    const uint8_t base = uint8_t(D | (e.rotation & 3) << 5);
    VoxelVertex* out = s_.verts.data() + s_.count;
    for (int i = 0; i < 4; ++i) {
      const int k = order[(i + start) & 3];
      VoxelVertex& vx = out[i];
      const uint8_t uu = uint8_t(cu[k]), vv = uint8_t(cv[k]);
      if constexpr (kAxis == 0) {
        vx.x = p, vx.y = vv, vx.z = uu;
      } else if constexpr (kAxis == 1) {
        vx.x = uu, vx.y = p, vx.z = vv;
      } else {
        vx.x = uu, vx.y = vv, vx.z = p;
      }
      vx.packed = uint8_t(base | a[k] << 3);
      vx.u = uint8_t(tu[k]);
      vx.v = uint8_t(tv[k]);
      vx.definition = e.definition;
      vx.tint = e.tint;
    }
    s_.count += 4;
  }

  const VoxelChunk& chunk_;
  Scratch& s_;
};

}  // namespace

void MeshChunk(const VoxelChunk& chunk, const VoxelChunk* const neighbours[27], std::vector<VoxelVertex>* out) {
  out->clear();
  if (chunk.NonEmptyCount() == chunk.NoContentCount()) return;  // nothing drawn
  Scratch& s = GetScratch();
  s.count = 0;
  BuildPad(chunk, neighbours, s.pad);
  Mesher m(chunk, s);
  m.Direction<0>();
  m.Direction<1>();
  m.Direction<2>();
  m.Direction<3>();
  m.Direction<4>();
  m.Direction<5>();
  out->assign(s.verts.data(), s.verts.data() + s.count);
}

void BuildQuadIndices(size_t quadCount, std::vector<uint32_t>* out) {
  out->resize(quadCount * 6);
  uint32_t* p = out->data();
  for (size_t q = 0; q < quadCount; ++q) {
    uint32_t b = uint32_t(q * 4);
    p[0] = b, p[1] = b + 1, p[2] = b + 2, p[3] = b, p[4] = b + 2, p[5] = b + 3;
    p += 6;
  }
}

}  // namespace vb
