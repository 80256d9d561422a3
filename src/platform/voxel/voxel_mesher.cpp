#include "platform/voxel/voxel_mesher.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#include "platform/voxel/voxel_chunk.h"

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

// In place: bit j of a[i] moves to bit i of a[j]. Two rows per 64-bit word
// (row 2i low, 2i + 1 high), so each swap moves two rows' worth of bits.
inline void Transpose32(uint32_t* a) {
  uint64_t w[16];
  std::memcpy(w, a, sizeof w);
  // Rows k and k + j, j >= 2: same half of words k / 2 and k / 2 + j / 2. The
  // mask keeps bits a right shift drags over from the high half out.
  auto round = [&w](int j, uint64_t m) {
    const int step = j / 2;
    for (int i = 0; i < 16; ++i) {
      if (i & step) continue;
      const uint64_t t = ((w[i] >> j) ^ w[i + step]) & m;
      w[i] ^= t << j;
      w[i + step] ^= t;
    }
  };
  round(16, 0x0000FFFF0000FFFFull);
  round(8, 0x00FF00FF00FF00FFull);
  round(4, 0x0F0F0F0F0F0F0F0Full);
  round(2, 0x3333333333333333ull);
  // Rows k and k + 1 share a word.
  for (uint64_t& x : w) {
    const uint64_t t = ((x >> 1) ^ (x >> 32)) & 0x55555555ull;
    x ^= t << 1 | t << 32;
  }
  std::memcpy(a, w, sizeof w);
}

struct Scratch {
  uint64_t pad[kPad * kPad];   // occluders in rows along x: [(y + 1) * kPad + z + 1], bit x + 1
  uint64_t padT[kPad * kPad];  // the same in rows along z: [(y + 1) * kPad + x + 1], bit z + 1
  uint32_t drawT[kChunkRows];  // drawn cells in rows along z: [x * 32 + y], bit z
  uint32_t face[kChunkRows];   // faces of one direction: [slice * 32 + v], bit u
  uint32_t keys[kChunkRows];   // face keys of the current slice: [v * 32 + u]
  std::vector<VoxelVertex> verts;  // grows to the biggest mesh made on this thread
};

Scratch& GetScratch() {
  thread_local std::unique_ptr<Scratch> scratch(new Scratch);
  return *scratch;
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
        const int y0 = dy < 0 ? kChunkMask : 0, y1 = dy > 0 ? 0 : kChunkMask;
        const int z0 = dz < 0 ? kChunkMask : 0, z1 = dz > 0 ? 0 : kChunkMask;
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

// Faces along x read their neighbourhood in rows along z, so that all six
// directions walk rows the same way.
void BuildTransposed(const VoxelChunk& chunk, bool allOpaque, const uint64_t* pad, uint64_t* padT, uint32_t* drawT) {
  uint32_t t[kChunkSize];
  for (int y = 0; y < kPad; ++y) {
    const uint64_t* a = pad + y * kPad;  // a[z'] bit x'
    uint64_t* b = padT + y * kPad;       // b[x'] bit z'
    uint64_t any = 0;
    for (int z = 0; z < kPad; ++z) any |= a[z];
    if (!any) {
      std::memset(b, 0, sizeof(uint64_t) * kPad);
      continue;
    }
    for (int z = 0; z < kChunkSize; ++z) t[z] = uint32_t(a[z + 1] >> 1);
    Transpose32(t);
    b[0] = b[kPad - 1] = 0;
    for (int x = 0; x < kChunkSize; ++x) b[x + 1] = uint64_t(t[x]) << 1;
    // The rim: cells x = -1 and x = 32 become whole rows, z = -1 and 32 single bits.
    for (int z = 0; z < kPad; ++z) {
      b[0] |= (a[z] & 1) << z;
      b[kPad - 1] |= (a[z] >> (kPad - 1) & 1) << z;
    }
    const uint64_t lo = a[0], hi = a[kPad - 1];
    if (lo | hi) {
      for (int x = 1; x <= kChunkSize; ++x) b[x] |= (lo >> x & 1) | (hi >> x & 1) << (kPad - 1);
    }
  }
  if (allOpaque) {
    // Drawn cells are exactly the chunk's own occluders.
    for (int x = 0; x < kChunkSize; ++x)
      for (int y = 0; y < kChunkSize; ++y) drawT[x * kChunkSize + y] = uint32_t(padT[(y + 1) * kPad + x + 1] >> 1);
    return;
  }
  const uint32_t* draw = chunk.ContentMask();
  for (int y = 0; y < kChunkSize; ++y) {
    uint32_t any = 0;
    for (int z = 0; z < kChunkSize; ++z) any |= t[z] = draw[y * kChunkSize + z];
    if (any) Transpose32(t);  // t[x] has bit z
    for (int x = 0; x < kChunkSize; ++x) drawT[x * kChunkSize + y] = t[x];
  }
}

// Bit x of the result is padded bit x + k of the row, i.e. cell x - 1 + k.
inline uint32_t Shifted(uint64_t row, int k) { return uint32_t(row >> k); }

// Palette index of a cell, for an index array of a known width. Bits < 0:
// every drawn cell has the same entry, `uniform`.
template <int Bits>
inline uint32_t IndexAt(const uint8_t* data, int cell, uint32_t uniform) {
  if constexpr (Bits < 0) {
    return uniform;
  } else if constexpr (Bits == 0) {
    return 0;
  } else if constexpr (Bits == 4) {
    return (data[cell >> 1] >> ((cell & 1) << 2)) & 15u;
  } else if constexpr (Bits == 8) {
    return data[cell];
  } else {
    uint16_t v;
    std::memcpy(&v, data + 2 * cell, 2);
    return v;
  }
}

// Vertices are assembled as little-endian words.
static_assert(std::endian::native == std::endian::little);

template <int Bits>
class Mesher {
 public:
  Mesher(const VoxelChunk& chunk, Scratch& s, uint32_t uniform)
      : chunk_(chunk), s_(s), index_(chunk.IndexData()), uniform_(uniform) {}

  size_t Count() const { return count_; }

  template <int D>
  void Direction() {
    constexpr int kAxis = D / 2;
    constexpr int kDn = (D % 2) == 0 ? 1 : -1;
    uint32_t* face = s_.face;
    uint32_t any[kChunkSize] = {};

    // Visible faces of this direction, one row per (slice, v), bits along u:
    // drawn, and the cell in front is not an occluder.
    if constexpr (kAxis == 0) {
      const uint32_t* draw = s_.drawT;
      for (int x = 0; x < kChunkSize; ++x) {
        uint32_t acc = 0;
        for (int y = 0; y < kChunkSize; ++y) {
          const uint32_t f = draw[x * kChunkSize + y] & ~uint32_t(s_.padT[(y + 1) * kPad + x + 1 + kDn] >> 1);
          face[x * kChunkSize + y] = f;
          acc |= f;
        }
        any[x] = acc;
      }
    } else if constexpr (kAxis == 1) {
      const uint32_t* draw = chunk_.ContentMask();
      for (int y = 0; y < kChunkSize; ++y) {
        const uint64_t* front = s_.pad + (y + 1 + kDn) * kPad + 1;
        uint32_t acc = 0;
        for (int z = 0; z < kChunkSize; ++z) {
          const uint32_t f = draw[y * kChunkSize + z] & ~uint32_t(front[z] >> 1);
          face[y * kChunkSize + z] = f;
          acc |= f;
        }
        any[y] = acc;
      }
    } else {
      const uint32_t* draw = chunk_.ContentMask();
      for (int y = 0; y < kChunkSize; ++y) {
        const uint64_t* front = s_.pad + (y + 1) * kPad + 1 + kDn;
        for (int z = 0; z < kChunkSize; ++z) {
          const uint32_t f = draw[y * kChunkSize + z] & ~uint32_t(front[z] >> 1);
          face[z * kChunkSize + y] = f;
          any[z] |= f;
        }
      }
    }

    for (int s = 0; s < kChunkSize; ++s) {
      if (!any[s]) continue;
      uint32_t* rows = face + s * kChunkSize;
      Reserve();
      SliceKeys<kAxis, kDn>(s, rows);
      const uint32_t* keys = s_.keys;
      // Greedy rectangles of equal keys.
      for (int v = 0; v < kChunkSize; ++v) {
        uint32_t m = rows[v];
        while (m) {
          const int u0 = std::countr_zero(m);
          const uint32_t* kr = keys + v * kChunkSize;
          const uint32_t k = kr[u0];
          int u1 = u0 + 1;
          while (u1 < kChunkSize && (m >> u1 & 1) && kr[u1] == k) ++u1;
          const int w = u1 - u0;
          const uint32_t run = (w == 32 ? ~0u : ((1u << w) - 1)) << u0;
          m &= ~run;
          int v1 = v + 1;
          while (v1 < kChunkSize && (rows[v1] & run) == run) {
            const uint32_t* next = keys + v1 * kChunkSize;
            int u = u0;
            while (u < u1 && next[u] == k) ++u;
            if (u < u1) break;
            rows[v1] &= ~run;
            ++v1;
          }
          Emit<D>(s, u0, v, u1, v1, k);
        }
      }
    }
  }

 private:
  // Keys of every face in a slice. The 3 x 3 cells in front of a face are
  // three consecutive bits of three padded rows, the same rows for a whole
  // row of faces: along y (z - 1, z, z + 1 of the front layer), along z and
  // x (y - 1, y, y + 1 of the front layer, from pad and padT).
  template <int kAxis, int kDn>
  void SliceKeys(int s, const uint32_t* rows) {
    for (int v = 0; v < kChunkSize; ++v) {
      uint32_t m = rows[v];
      if (!m) continue;
      const uint64_t* r;
      int stride, cellBase, cellStep;
      if constexpr (kAxis == 0) {
        r = s_.padT + v * kPad + s + 1 + kDn;  // x = s, y = v, z = u
        stride = kPad;
        cellBase = ChunkCellIndex(s, v, 0);
        cellStep = kChunkSize;
      } else if constexpr (kAxis == 1) {
        r = s_.pad + (s + 1 + kDn) * kPad + v;  // x = u, y = s, z = v
        stride = 1;
        cellBase = ChunkCellIndex(0, s, v);
        cellStep = 1;
      } else {
        r = s_.pad + v * kPad + s + 1 + kDn;  // x = u, y = v, z = s
        stride = kPad;
        cellBase = ChunkCellIndex(0, v, s);
        cellStep = 1;
      }
      const uint64_t r0 = r[0], r1 = r[stride], r2 = r[2 * stride];
      const uint64_t o = r0 | r1 | r2;
      const uint32_t open = ~(Shifted(o, 0) | Shifted(o, 1) | Shifted(o, 2));
      uint32_t* kr = s_.keys + v * kChunkSize;
      if constexpr (Bits < 0) {
        if (!(m & ~open)) {
          // All open, all one entry: one key for the row (the other slots are never read).
          const uint32_t key = uniform_ | uint32_t(kOcclusion[0]) << 16;
          for (int u = 0; u < kChunkSize; ++u) kr[u] = key;
          continue;
        }
      }
      while (m) {
        const int u = std::countr_zero(m);
        m &= m - 1;
        // Zero for an open face; no branch, it would mispredict on curved surfaces.
        const uint32_t code = uint32_t(r0 >> u & 7) | uint32_t(r1 >> u & 7) << 3 | uint32_t(r2 >> u & 7) << 6;
        kr[u] = IndexAt<Bits>(index_, cellBase + u * cellStep, uniform_) | uint32_t(kOcclusion[code]) << 16;
      }
    }
  }

  void Reserve() {
    // A slice holds at most 32 * 32 quads.
    std::vector<VoxelVertex>& v = s_.verts;
    if (count_ + 4 * kChunkRows > v.size()) v.resize(std::max(v.size() * 2, count_ + 4 * kChunkRows));
    dst_ = v.data();
  }

  template <int D>
  void Emit(int s, int u0, int v0, int u1, int v1, uint32_t key) {
    constexpr int kAxis = D / 2;
    constexpr bool kPos = (D % 2) == 0;
    // Winding follows u x v: it is the outward normal for -x, -y and +z.
    constexpr bool kReverse = (kAxis == 2) ? !kPos : kPos;
    // Byte positions of u, v and the plane coordinate in the position word.
    constexpr int kUShift = kAxis == 0 ? 16 : 0;
    constexpr int kVShift = kAxis == 1 ? 16 : 8;
    constexpr int kPShift = kAxis == 0 ? 0 : (kAxis == 1 ? 8 : 16);
    const PaletteEntry& e = chunk_.Entry(key & 0xFFFF);
    const uint32_t ao = key >> 16 & 0xFF;
    const uint32_t base = uint32_t(s + (kPos ? 1 : 0)) << kPShift | uint32_t(D | (e.rotation & 3) << 5) << 24;
    const uint32_t def = uint32_t(e.definition) << 16;
    const uint32_t tint = e.tint.Packed();
    const uint32_t w = uint32_t(u1 - u0), h = uint32_t(v1 - v0);
    // Corners (-,-) (+,-) (+,+) (-,+): position word and texture word.
    const uint32_t pos[4] = {
        base | uint32_t(u0) << kUShift | uint32_t(v0) << kVShift | (ao & 3) << 27,
        base | uint32_t(u1) << kUShift | uint32_t(v0) << kVShift | (ao >> 2 & 3) << 27,
        base | uint32_t(u1) << kUShift | uint32_t(v1) << kVShift | (ao >> 4 & 3) << 27,
        base | uint32_t(u0) << kUShift | uint32_t(v1) << kVShift | (ao >> 6 & 3) << 27,
    };
    const uint32_t tex[4] = {def, def | w, def | w | h << 8, def | h << 8};
    // Split along the darker diagonal: start at corner 1 when 0-2 is brighter.
    const bool shift = (ao & 3) + (ao >> 4 & 3) > (ao >> 2 & 3) + (ao >> 6 & 3);
    char* out = reinterpret_cast<char*>(dst_ + count_);
    // Straight from registers: a staging array here costs a stalled reload.
    auto put = [&](int slot, int k) {
      const uint64_t lo = pos[k] | uint64_t(tex[k]) << 32;
      std::memcpy(out + slot * sizeof(VoxelVertex), &lo, 8);
      std::memcpy(out + slot * sizeof(VoxelVertex) + 8, &tint, 4);
    };
    // Corner order 0 1 2 3, or 0 3 2 1 when u x v points inwards; rotated by one to shift the split.
    constexpr int k1 = kReverse ? 3 : 1, k3 = kReverse ? 1 : 3;
    if (!shift) {
      put(0, 0), put(1, k1), put(2, 2), put(3, k3);
    } else {
      put(0, k1), put(1, 2), put(2, k3), put(3, 0);
    }
    count_ += 4;
  }

  const VoxelChunk& chunk_;
  Scratch& s_;
  const uint8_t* index_;
  const uint32_t uniform_;
  VoxelVertex* dst_ = nullptr;
  size_t count_ = 0;
};

template <int Bits>
size_t Mesh(const VoxelChunk& chunk, Scratch& s, uint32_t uniform = 0) {
  Mesher<Bits> m(chunk, s, uniform);
  m.template Direction<0>();
  m.template Direction<1>();
  m.template Direction<2>();
  m.template Direction<3>();
  m.template Direction<4>();
  m.template Direction<5>();
  return m.Count();
}

}  // namespace

void MeshChunk(const VoxelChunk& chunk, const VoxelChunk* const neighbours[27], std::vector<VoxelVertex>* out) {
  out->clear();
  if (chunk.NonEmptyCount() == chunk.NoContentCount()) {  // nothing drawn
    out->shrink_to_fit();
    return;
  }
  // A chunk whose drawn cells all share one entry needs no index reads.
  uint32_t uniform = UINT32_MAX;
  int drawn = 0;
  bool allOpaque = true;
  for (uint32_t i = 0; i < chunk.PaletteSize(); ++i) {
    const uint8_t f = chunk.Entry(i).flags;
    if (chunk.EntryRefCount(i) == 0 || !(f & kVoxelContent)) continue;
    ++drawn, uniform = i;
    allOpaque = allOpaque && (f & kVoxelOpaque);
  }
  Scratch& s = GetScratch();
  BuildPad(chunk, neighbours, s.pad);
  BuildTransposed(chunk, allOpaque, s.pad, s.padT, s.drawT);
  size_t count = 0;
  if (drawn == 1) {
    count = Mesh<-1>(chunk, s, uniform);
  } else {
    switch (chunk.IndexBits()) {
      case 0: count = Mesh<0>(chunk, s); break;
      case 4: count = Mesh<4>(chunk, s); break;
      case 8: count = Mesh<8>(chunk, s); break;
      default: count = Mesh<16>(chunk, s); break;
    }
  }
  // Exactly as many as there are: chunk meshes stay in memory.
  if (out->capacity() > 2 * count + 64) out->shrink_to_fit();
  out->assign(s.verts.data(), s.verts.data() + count);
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
