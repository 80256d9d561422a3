#include "platform/voxel/voxel_mesher.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/voxel/voxel_chunk.h"

namespace vb {
namespace {

// The occluders around a chunk: opaque cells of the chunk and a one-cell rim
// taken from its 26 neighbours. Row (y, z) for y, z in -1..32 sits at
// [(y + 1) * kPad + z + 1]; cell x in -1..32 is bit x + 1.
constexpr int kPad = kChunkSize + 2;
constexpr int kPadRows = kPad * kPad;

// What one face's 3 x 3 cells in front of it say. Code bit (b + 1) * 3 + (a + 1)
// is the cell at offset a along u and b along v. Corners run (-,-) (+,-) (+,+)
// (-,+); each gets 3 minus its occluders, or 0 when both sides are blocked.
// kBent: bit 0 when occlusion changes along u (corner 0 != 1 or 3 != 2), bit
// 32 when it changes along v (0 != 3 or 1 != 2), so a row's faces gather both
// masks with one shift and or each. Two visible faces side by side share the
// cells of their common corners, so they have equal occlusion exactly when
// neither is bent along the direction between them.
struct FaceCodes {
  std::array<uint8_t, 512> ao{};
  std::array<uint64_t, 512> bent{};
};
constexpr FaceCodes MakeCodes() {
  FaceCodes table{};
  for (int code = 0; code < 512; ++code) {
    auto at = [code](int a, int b) { return (code >> ((b + 1) * 3 + (a + 1))) & 1; };
    const int su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
    int ao[4] = {};
    for (int k = 0; k < 4; ++k) {
      int s1 = at(su[k], 0), s2 = at(0, sv[k]), c = at(su[k], sv[k]);
      ao[k] = (s1 && s2) ? 0 : 3 - (s1 + s2 + c);
    }
    table.ao[code] = uint8_t(ao[0] | ao[1] << 2 | ao[2] << 4 | ao[3] << 6);
    table.bent[code] = uint64_t(!(ao[0] == ao[1] && ao[3] == ao[2])) | uint64_t(!(ao[0] == ao[3] && ao[1] == ao[2])) << 32;
  }
  return table;
}
constexpr FaceCodes kCodes = MakeCodes();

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

void BuildPad(const VoxelChunk& self, const VoxelChunk* const neighbours[27], uint64_t* pad) {
  std::memset(pad, 0, sizeof(uint64_t) * kPadRows);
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
          const uint32_t* src = m + y * kChunkSize;
          // Whole rows get fixed-length loops the compiler vectorizes.
          if (z0 == 0 && z1 == kChunkMask) {
            if (dx == 0) {
              for (int z = 0; z < kChunkSize; ++z) row[z] |= uint64_t(src[z]) << 1;
            } else if (dx < 0) {
              for (int z = 0; z < kChunkSize; ++z) row[z] |= uint64_t(src[z] >> 31);
            } else {
              for (int z = 0; z < kChunkSize; ++z) row[z] |= uint64_t(src[z] & 1) << 33;
            }
          } else if (dx == 0) {
            row[z0] |= uint64_t(src[z0]) << 1;
          } else {
            row[z0] |= dx < 0 ? uint64_t(src[z0] >> 31) : uint64_t(src[z0] & 1) << 33;
          }
        }
      }
    }
  }
}

// What the mesher reads, wherever it lives (the chunk itself or a snapshot).
struct Source {
  const uint64_t* pad = nullptr;      // kPadRows words, see above
  const uint32_t* content = nullptr;  // the chunk's drawn cells, as VoxelChunk::ContentMask
  const uint8_t* index = nullptr;     // packed palette indices
  int bits = 0;
  const PaletteEntry* palette = nullptr;
  uint32_t paletteSize = 0;
  uint32_t uniform = 0;   // the one drawn entry, when drawn == 1
  int drawn = 0;          // live entries with content
  bool allOpaque = true;  // every drawn entry is opaque
};

// One opaque voxel in every cell.
bool SolidOpaque(const VoxelChunk* c) { return c && c->IndexBits() == 0 && (c->Entry(0).flags & kVoxelOpaque); }

// Fills the summary fields from the chunk's reference counts; drawn stays 0
// when nothing can show.
void Summarise(const VoxelChunk& chunk, const VoxelChunk* const neighbours[27], Source* s) {
  s->drawn = 0;
  s->allOpaque = true;
  if (chunk.NonEmptyCount() == chunk.NoContentCount()) return;
  // Deep underground: a solid chunk between solid chunks has no face to show.
  if (SolidOpaque(&chunk) && SolidOpaque(neighbours[NeighbourSlot(1, 0, 0)]) &&
      SolidOpaque(neighbours[NeighbourSlot(-1, 0, 0)]) && SolidOpaque(neighbours[NeighbourSlot(0, 1, 0)]) &&
      SolidOpaque(neighbours[NeighbourSlot(0, -1, 0)]) && SolidOpaque(neighbours[NeighbourSlot(0, 0, 1)]) &&
      SolidOpaque(neighbours[NeighbourSlot(0, 0, -1)]))
    return;
  for (uint32_t i = 0; i < chunk.PaletteSize(); ++i) {
    const uint8_t f = chunk.Entry(i).flags;
    if (chunk.EntryRefCount(i) == 0 || !(f & kVoxelContent)) continue;
    ++s->drawn, s->uniform = i;
    s->allOpaque = s->allOpaque && (f & kVoxelOpaque);
  }
}

struct Scratch {
  uint64_t pad[kPadRows];      // for meshing straight from a chunk
  uint64_t padX[kPadRows];     // occluders by x layer: [(x + 1) * kPad + y + 1], bit z + 1
  uint32_t drawX[kChunkRows];  // drawn cells by x layer: [x * 32 + y], bit z
  // One direction's faces and their flatness, by row of every slice (see FindFaces).
  uint32_t faces[kChunkRows], flatU[kChunkRows], flatV[kChunkRows];
  uint32_t rows[kChunkSize];  // per slice, bit v: row v has faces
  // One slice, rows v, bits u.
  uint32_t face[kChunkSize + 1];    // face[32] stays 0
  uint32_t mergeU[kChunkSize];      // merges with the face at u + 1
  uint32_t mergeV[kChunkSize + 1];  // at v + 1, from slot 1 (slot 0 is scratch)
  uint16_t entry[kChunkSize + 1][kChunkSize + 1];  // palette index of each face
  std::vector<uint64_t> entryBits;                 // per palette index: rotation, index, translucency
  std::vector<PackedQuad> opaque, clear;
};

Scratch& GetScratch() {
  thread_local std::unique_ptr<Scratch> scratch(new Scratch{});
  return *scratch;
}

// Faces along x read their neighbourhood in rows of an x layer, so all six
// directions walk rows the same way.
void BuildLayers(const Source& src, Scratch& s) {
  const uint64_t* pad = src.pad;
  uint32_t t[kChunkSize];
  uint64_t b[kPad];
  for (int y = 0; y < kPad; ++y) {
    const uint64_t* a = pad + y * kPad;  // a[z'] bit x'
    uint64_t any = 0;
    for (int z = 0; z < kPad; ++z) any |= a[z];
    if (!any) {
      for (int x = 0; x < kPad; ++x) s.padX[x * kPad + y] = 0;
      continue;
    }
    for (int z = 0; z < kChunkSize; ++z) t[z] = uint32_t(a[z + 1] >> 1);
    Transpose32(t);
    b[0] = b[kPad - 1] = 0;
    for (int x = 0; x < kChunkSize; ++x) b[x + 1] = uint64_t(t[x]) << 1;
    // The rim: cells x = -1 and x = 32 become whole rows, z = -1 and 32 single bits.
    if (any & (1ull | 1ull << (kPad - 1))) {
      for (int z = 0; z < kPad; ++z) {
        b[0] |= (a[z] & 1) << z;
        b[kPad - 1] |= (a[z] >> (kPad - 1) & 1) << z;
      }
    }
    const uint64_t lo = a[0], hi = a[kPad - 1];
    if (lo | hi) {
      for (int x = 1; x <= kChunkSize; ++x) b[x] |= (lo >> x & 1) | (hi >> x & 1) << (kPad - 1);
    }
    for (int x = 0; x < kPad; ++x) s.padX[x * kPad + y] = b[x];
  }
  const uint32_t* draw = src.content;
  if (src.allOpaque) {
    // Drawn cells are exactly the chunk's own occluders.
    for (int x = 0; x < kChunkSize; ++x)
      for (int y = 0; y < kChunkSize; ++y) s.drawX[x * kChunkSize + y] = uint32_t(s.padX[(x + 1) * kPad + y + 1] >> 1);
    return;
  }
  for (int y = 0; y < kChunkSize; ++y) {
    uint32_t any = 0;
    for (int z = 0; z < kChunkSize; ++z) any |= t[z] = draw[y * kChunkSize + z];
    if (any) Transpose32(t);  // t[x] has bit z
    for (int x = 0; x < kChunkSize; ++x) s.drawX[x * kChunkSize + y] = t[x];
  }
}

// Palette index of a cell, for an index array of a known width.
template <int Bits>
inline uint32_t IndexAt(const uint8_t* data, int cell) {
  if constexpr (Bits == 0) {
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

// Bit k set where nibble (Bits 4) or byte (Bits 8) k of x is zero, k = 0..15 or 0..7.
template <int Bits>
inline uint32_t ZeroLanes(uint64_t x) {
  if constexpr (Bits == 4) {
    x |= x >> 1;
    x |= x >> 2;
    uint64_t z = ~x & 0x1111111111111111ull;
    z = (z | z >> 3) & 0x0303030303030303ull;
    z = (z | z >> 6) & 0x000F000F000F000Full;
    z = (z | z >> 12) & 0x000000FF000000FFull;
    return uint32_t((z | z >> 24) & 0xFFFF);
  } else {
    x |= x >> 1;
    x |= x >> 2;
    x |= x >> 4;
    uint64_t z = ~x & 0x0101010101010101ull;
    z = (z | z >> 7) & 0x0003000300030003ull;
    z = (z | z >> 14) & 0x0000000F0000000Full;
    return uint32_t((z | z >> 28) & 0xFF);
  }
}

// A row of 32 cells along x in a 4 or 8 bit index array, as 64-bit words.
template <int Bits>
struct IndexRow {
  static constexpr int kWords = Bits / 2;
  uint64_t w[kWords];
  IndexRow(const uint8_t* data, int cell) { std::memcpy(w, data + cell * Bits / 8, sizeof w); }
  // Words whose cells hold no bit of need are skipped: a row of shaped
  // terrain usually has faces in one or two of them.
  static constexpr int kLanes = 64 / Bits;
  static constexpr uint32_t kLaneMask = uint32_t((uint64_t(1) << kLanes) - 1);
  // need with bit x cleared where the cell differs from cell x + 1 (bit 31 is meaningless).
  uint32_t SameAlong(uint32_t need) const {
    uint32_t out = 0;
    for (int i = 0; i < kWords; ++i) {
      if (!(need >> (i * kLanes) & kLaneMask)) continue;
      const uint64_t next = i + 1 < kWords ? w[i + 1] : 0;
      out |= ZeroLanes<Bits>(w[i] ^ (w[i] >> Bits | next << (64 - Bits))) << (i * kLanes);
    }
    return need & out;
  }
  // need with bit x cleared where the cell differs from the same cell of o.
  uint32_t Same(const IndexRow& o, uint32_t need) const {
    uint32_t out = 0;
    for (int i = 0; i < kWords; ++i) {
      if (!(need >> (i * kLanes) & kLaneMask)) continue;
      out |= ZeroLanes<Bits>(w[i] ^ o.w[i]) << (i * kLanes);
    }
    return need & out;
  }
};

constexpr uint64_t kClearBit = 1ull << 63;  // in entryBits only

// Bit v set where rows[v] != 0, v = 0..31.
inline uint32_t NonZeroRows(const uint32_t* rows) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  uint32_t empty = 0;
  for (int i = 0; i < kChunkSize / 4; ++i) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + 4 * i));
    empty |= uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(x, zero)))) << (4 * i);
  }
  return ~empty;
#else
  uint32_t out = 0;
  for (int v = 0; v < kChunkSize; ++v) out |= uint32_t(rows[v] != 0) << v;
  return out;
#endif
}

// Four rows at a time: masks in 32-bit lanes, padded rows in 64-bit ones.
// Plain vector types, so the same code builds for SSE2 and NEON.
typedef uint32_t Rows4 __attribute__((vector_size(16)));
typedef uint64_t PadRows4 __attribute__((vector_size(32)));

inline Rows4 LoadRows(const uint32_t* p) {
  Rows4 r;
  std::memcpy(&r, p, sizeof r);
  return r;
}
// By reference: a 32-byte vector by value would change the ABI with AVX.
inline void LoadPadRows(const uint64_t* p, PadRows4& r) { std::memcpy(&r, p, sizeof r); }
inline void StoreRows(uint32_t* p, Rows4 r) { std::memcpy(p, &r, sizeof r); }
inline bool AllZero(Rows4 r) {
#if defined(__SSE2__)
  const __m128i x = reinterpret_cast<__m128i>(r);
  return _mm_movemask_epi8(_mm_cmpeq_epi32(x, _mm_setzero_si128())) == 0xFFFF;
#else
  uint64_t w[2];
  std::memcpy(w, &r, sizeof w);
  return (w[0] | w[1]) == 0;
#endif
}
// Cells -1..30 of a padded row at bits 0..31 (bit u: the cell before u).
inline Rows4 Narrow(const PadRows4& w) { return __builtin_convertvector(w, Rows4); }

// A corner's occlusion as two bit planes that are equal exactly when the
// occlusion is: s1 and s2 the side cells, c the diagonal one.
struct CornerPlanes {
  Rows4 a, b;
};
inline CornerPlanes Corner(Rows4 s1, Rows4 s2, Rows4 c) {
  const Rows4 both = s1 & s2;
  return {(s1 ^ s2 ^ c) | both, both | (c & (s1 | s2))};
}
inline Rows4 Differ(CornerPlanes p, CornerPlanes q) { return (p.a ^ q.a) | (p.b ^ q.b); }

// Bits < 0: every drawn cell has the one entry src.uniform, so no index is read
// and only occlusion splits merges.
template <int Bits>
class Mesher {
 public:
  Mesher(const Source& src, Scratch& s) : src_(src), s_(s) {
    if constexpr (Bits < 0) {
      uniformBits_ = s.entryBits[src.uniform] & ~kClearBit;
      uniformClear_ = (s.entryBits[src.uniform] & kClearBit) != 0;
    }
  }

  template <int D>
  void Direction() {
    constexpr int kAxis = D / 2;
    constexpr int kDn = (D % 2) == 0 ? 1 : -1;
    // Bit positions of (slice, u, v) in a cell index and in a quad's position.
    constexpr int kCellS = kAxis == 0 ? 0 : (kAxis == 1 ? 10 : 5);
    constexpr int kCellU = kAxis == 0 ? 5 : 0;
    constexpr int kCellV = kAxis == 1 ? 5 : 10;
    constexpr int kPosS = kAxis == 0 ? 0 : (kAxis == 1 ? 5 : 10);
    constexpr int kPosU = kAxis == 0 ? 10 : 0;
    constexpr int kPosV = kAxis == 1 ? 10 : 5;
    // Slices along z are columns of the chunk's (y, z) rows: their masks are
    // kept in that order, [v][slice], and the other axes' as [slice][v].
    constexpr bool kColumns = kAxis == 2;
    constexpr int kStepV = kColumns ? kChunkSize : 1;  // between rows v and v + 1 of a slice
    constexpr int kPadStepV = kColumns ? kPad : 1;     // the same in the padded grid
    const uint64_t* const pad = kAxis == 0 ? s_.padX : src_.pad;
    const uint32_t* const draw = kAxis == 0 ? s_.drawX : src_.content;

    FindFaces<kColumns, kDn>(pad, draw);

    uint32_t* face = s_.face;
    uint32_t* mergeU = s_.mergeU;
    uint32_t* mergeV = s_.mergeV + 1;
    // In locals: stores through the output would otherwise reload them (uint64_t may alias size_t).
    size_t opaqueCount = opaqueCount_, clearCount = clearCount_;
    PackedQuad* opaqueOut = opaqueOut_;
    PackedQuad* clearOut = clearOut_;
    const uint64_t uniformBits = uniformBits_;
    const bool uniformClear = uniformClear_;

    for (int sl = 0; sl < kChunkSize; ++sl) {
      const uint32_t rows = s_.rows[sl];  // bit v: row v has faces
      if (!rows) continue;
      opaqueCount_ = opaqueCount, clearCount_ = clearCount;
      Reserve();
      opaqueOut = opaqueOut_, clearOut = clearOut_;
      const int first = kColumns ? sl : sl * kChunkSize;  // row 0 of the slice in the mask arrays
      // Row v's front row in the padded grid: front[v * kPadStepV], rows v - 1 and v + 1 beside it.
      const uint64_t* front = pad + (kColumns ? kPad + sl + 1 + kDn : (sl + 1 + kDn) * kPad + 1);

      // Rows along x of a 4 or 8 bit index array compare whole words at a
      // time; other faces look up their entries one by one.
      constexpr bool kWordRows = (Bits == 4 || Bits == 8) && kAxis != 0;
      if constexpr (Bits >= 0 && !kWordRows) {
        const uint8_t* index = src_.index;
        for (uint32_t r = rows; r; r &= r - 1) {
          const int v = std::countr_zero(r);
          uint32_t m = s_.faces[first + v * kStepV];
          uint16_t* e = s_.entry[v];
          const int base = sl << kCellS | v << kCellV;
          while (m) {
            const int u = std::countr_zero(m);
            m &= m - 1;
            e[u] = uint16_t(IndexAt<Bits>(index, base | u << kCellU));
          }
        }
      }

      // The slice's rows, and which faces merge with their neighbour at
      // u + 1 (mergeU) and v + 1 (mergeV): both flat that way, same entry.
      const uint64_t below = uint64_t(rows) >> 1;  // bit v: row v + 1 has faces
      for (uint32_t r = rows; r; r &= r - 1) {
        const int v = std::countr_zero(r);
        const int at = first + v * kStepV;
        const uint32_t f = s_.faces[at];
        face[v] = f;
        uint32_t mu = s_.flatU[at];
        uint32_t mv = (below >> v & 1) ? s_.flatV[at] & s_.flatV[at + kStepV] : 0;
        if constexpr (kWordRows) {
          const int cell = sl << kCellS | v << kCellV;
          const IndexRow<(Bits > 0 ? Bits : 4)> here(src_.index, cell);
          if (mu) mu = here.SameAlong(mu);
          if (mv) mv = here.Same(IndexRow<(Bits > 0 ? Bits : 4)>(src_.index, cell + (1 << kCellV)), mv);
        } else if constexpr (Bits >= 0) {
          const uint16_t* e = s_.entry[v];
          const uint16_t* next = s_.entry[v + 1];
          uint32_t su = 0, sv = 0;
          for (uint32_t m = (mu | mv); m; m &= m - 1) {
            const int u = std::countr_zero(m);
            su |= uint32_t(e[u] == e[u + 1]) << u;
            sv |= uint32_t(e[u] == next[u]) << u;
          }
          mu &= su;
          mv &= sv;
        }
        mergeU[v] = mu;
        mergeV[v] = mv;
      }

      // One entry: one list, chosen once per slice.
      PackedQuad* uniformOut = uniformClear ? clearOut : opaqueOut;
      size_t uniformCount = uniformClear ? clearCount : opaqueCount;
      auto emit = [&](uint64_t q, int v, int u0) {
        if constexpr (Bits < 0) {
          uniformOut[uniformCount++].bits = q;
          return;
        } else if constexpr (kWordRows) {
          q |= s_.entryBits[IndexAt<Bits>(src_.index, sl << kCellS | v << kCellV | u0 << kCellU)];
        } else {
          q |= s_.entryBits[s_.entry[v][u0]];
        }
        // Both lists get the quad; only the right one counts it.
        const uint64_t clear = q >> 63;
        opaqueOut[opaqueCount].bits = q;
        clearOut[clearCount].bits = q & ~kClearBit;
        opaqueCount += 1 - clear;
        clearCount += clear;
      };

      // Greedy rectangles: the longest run along u, then as many rows as
      // match it. A rectangle's occlusion is that of its first face; a face's
      // is looked up from the nine cells in front of it.
      for (uint32_t r = rows; r; r &= r - 1) {
        const int v = std::countr_zero(r);
        uint32_t m = face[v];
        if (!m) continue;  // taken by rectangles from above
        const uint64_t* fr = front + v * kPadStepV;
        const uint64_t r0 = fr[-kPadStepV], r1s = fr[0] << 3, r2s = fr[kPadStepV] << 6;
        auto ao = [&](int u) {
          return uint64_t(kCodes.ao[(r0 >> u & 7) | (r1s >> u & 0x38) | (r2s >> u & 0x1C0)]) << 28;
        };
        const uint64_t rowBits = uint64_t(sl << kPosS | v << kPosV) | uint64_t(D) << 25 | uniformBits;
        const uint32_t mu = mergeU[v];
        if ((mu | mergeV[v]) == 0) {
          // Nothing in this row merges (noise, checkerboards): a quad per face.
          do {
            const int u0 = std::countr_zero(m);
            m &= m - 1;
            emit(rowBits | uint64_t(u0) << kPosU | ao(u0), v, u0);
          } while (m);
          continue;
        }
        do {
          const int u0 = std::countr_zero(m);
          const uint32_t grow = mu & (m >> 1);
          const int w = std::countr_zero(~(grow >> u0)) + 1;
          const uint32_t run = uint32_t(((uint64_t(1) << w) - 1) << u0);
          m &= ~run;
          int v1 = v + 1;
          // mergeV implies the faces below exist and are untaken: a rectangle
          // from an earlier row reaching them would have taken this run too.
          while ((mergeV[v1 - 1] & run) == run) {
            face[v1] &= ~run;
            ++v1;
          }
          emit(rowBits | uint64_t(u0) << kPosU | uint64_t(w - 1) << 15 | uint64_t(v1 - v - 1) << 20 | ao(u0), v,
               u0);
        } while (m);
      }
      if constexpr (Bits < 0) (uniformClear ? clearCount : opaqueCount) = uniformCount;
    }
    opaqueCount_ = opaqueCount, clearCount_ = clearCount;
  }

  size_t OpaqueCount() const { return opaqueCount_; }
  size_t ClearCount() const { return clearCount_; }

 private:
  // Visible faces of one direction and whether each is flat (occlusion the
  // same at both ends) along u and v, for every row of every slice, four
  // rows at a time. Rows are [slice][v], or [v][slice] for kColumns; groups
  // of four without faces skip the occlusion.
  template <bool kColumns, int kDn>
  void FindFaces(const uint64_t* pad, const uint32_t* draw) {
    constexpr int kPadStepV = kColumns ? kPad : 1;
    uint32_t* faces = s_.faces;
    uint32_t* flatU = s_.flatU;
    uint32_t* flatV = s_.flatV;
    if constexpr (kColumns) std::memset(s_.rows, 0, sizeof s_.rows);
    const Rows4 zero{};
    for (int a = 0; a < kChunkSize; ++a) {
      // The front rows of rows (a, b): padded row (a + 1 + da, b + 1 + db).
      const uint64_t* front = pad + (a + 1 + (kColumns ? 0 : kDn)) * kPad + 1 + (kColumns ? kDn : 0);
      for (int b = 0; b < kChunkSize; b += 4) {
        const int at = a * kChunkSize + b;
        const Rows4 d = LoadRows(draw + at);
        if (AllZero(d)) {
          StoreRows(faces + at, zero);
          continue;
        }
        PadRows4 p0, p1, p2;
        LoadPadRows(front + b, p1);
        const Rows4 f = d & ~Narrow(p1 >> 1);
        StoreRows(faces + at, f);
        if (AllZero(f)) continue;
        if constexpr (kColumns) {
          const Rows4 has = Rows4(f != zero) & (1u << a);
          StoreRows(s_.rows + b, LoadRows(s_.rows + b) | has);
        }
        LoadPadRows(front + b - kPadStepV, p0);
        LoadPadRows(front + b + kPadStepV, p2);
        const Rows4 l0 = Narrow(p0), m0 = Narrow(p0 >> 1), r0 = Narrow(p0 >> 2);
        const Rows4 l1 = Narrow(p1), r1 = Narrow(p1 >> 2);
        const Rows4 l2 = Narrow(p2), m2 = Narrow(p2 >> 1), r2 = Narrow(p2 >> 2);
        // Corners (-u,-v) (+u,-v) (+u,+v) (-u,+v).
        const CornerPlanes c0 = Corner(l1, m0, l0), c1 = Corner(r1, m0, r0);
        const CornerPlanes c2 = Corner(r1, m2, r2), c3 = Corner(l1, m2, l2);
        const Rows4 fu = f & ~(Differ(c0, c1) | Differ(c3, c2));
        StoreRows(flatU + at, fu & (fu >> 1));
        StoreRows(flatV + at, f & ~(Differ(c0, c3) | Differ(c1, c2)));
      }
      if constexpr (!kColumns) s_.rows[a] = NonZeroRows(faces + a * kChunkSize);
    }
  }

  void Reserve() {
    // A slice holds at most 32 * 32 quads.
    auto grow = [](std::vector<PackedQuad>& v, size_t used) {
      if (used + kChunkRows > v.size()) v.resize(std::max(v.size() * 2, used + kChunkRows));
      return v.data();
    };
    opaqueOut_ = grow(s_.opaque, opaqueCount_);
    clearOut_ = grow(s_.clear, clearCount_);
  }

  const Source& src_;
  Scratch& s_;
  uint64_t uniformBits_ = 0;
  bool uniformClear_ = false;
  PackedQuad* opaqueOut_ = nullptr;
  PackedQuad* clearOut_ = nullptr;
  size_t opaqueCount_ = 0, clearCount_ = 0;
};

template <int Bits>
void RunMesher(const Source& src, Scratch& s, size_t* opaque, size_t* clear) {
  Mesher<Bits> m(src, s);
  m.template Direction<0>();
  m.template Direction<1>();
  m.template Direction<2>();
  m.template Direction<3>();
  m.template Direction<4>();
  m.template Direction<5>();
  *opaque = m.OpaqueCount();
  *clear = m.ClearCount();
}

void MeshSource(const Source& src, Scratch& s, ChunkMesh* out) {
  out->quads.clear();
  out->materials.clear();
  out->opaqueCount = 0;
  if (src.drawn == 0) {
    out->quads.shrink_to_fit();
    out->materials.shrink_to_fit();
    return;
  }
  // Per palette index: the quad's bits that come from the entry.
  s.entryBits.resize(src.paletteSize);
  out->materials.resize(src.paletteSize);
  for (uint32_t i = 0; i < src.paletteSize; ++i) {
    const PaletteEntry& e = src.palette[i];
    const bool clear = e.tint.a < 255 || (e.flags & kVoxelClearDefinition);
    s.entryBits[i] = uint64_t(e.rotation & 3) << 36 | uint64_t(i) << 40 | (clear ? kClearBit : 0);
    out->materials[i] = {e.definition, e.tint};
  }
  BuildLayers(src, s);
  size_t opaque = 0, clear = 0;
  if (src.drawn == 1) {
    RunMesher<-1>(src, s, &opaque, &clear);
  } else {
    switch (src.bits) {
      case 0: RunMesher<0>(src, s, &opaque, &clear); break;
      case 4: RunMesher<4>(src, s, &opaque, &clear); break;
      case 8: RunMesher<8>(src, s, &opaque, &clear); break;
      default: RunMesher<16>(src, s, &opaque, &clear); break;
    }
  }
  // Exactly as many as there are: chunk meshes stay in memory. Inserting
  // into reserved room copies once (resize would zero the quads first).
  const size_t count = opaque + clear;
  if (out->quads.capacity() > 2 * count + 64) out->quads.shrink_to_fit();
  out->quads.reserve(count);
  out->quads.insert(out->quads.end(), s.opaque.data(), s.opaque.data() + opaque);
  out->quads.insert(out->quads.end(), s.clear.data(), s.clear.data() + clear);
  out->opaqueCount = uint32_t(opaque);
}

size_t IndexBytes(int bits) { return size_t(kChunkVolume) * size_t(bits) / 8; }

}  // namespace

void MeshChunk(const VoxelChunk& chunk, const VoxelChunk* const neighbours[27], ChunkMesh* out) {
  if (chunk.NonEmptyCount() == chunk.NoContentCount() && out->quads.empty()) {  // nothing drawn, nor before
    out->materials.clear();
    out->opaqueCount = 0;
    return;
  }
  Scratch& s = GetScratch();
  Source src;
  Summarise(chunk, neighbours, &src);
  if (src.drawn > 0) BuildPad(chunk, neighbours, s.pad);
  src.pad = s.pad;
  src.content = chunk.ContentMask();
  src.index = chunk.IndexData();
  src.bits = chunk.IndexBits();
  src.palette = &chunk.Entry(0);
  src.paletteSize = uint32_t(chunk.PaletteSize());
  MeshSource(src, s, out);
}

struct MeshSnapshot::Data {
  uint64_t pad[kPadRows];
  uint32_t content[kChunkRows];
  std::vector<uint8_t> index;
  std::vector<PaletteEntry> palette;
  Source src;
};

MeshSnapshot::MeshSnapshot() : d_(new Data) {}
MeshSnapshot::~MeshSnapshot() = default;

void MeshSnapshot::Take(const VoxelChunk& chunk, const VoxelChunk* const neighbours[27]) {
  Data& d = *d_;
  Source& src = d.src;
  Summarise(chunk, neighbours, &src);
  if (src.drawn == 0) return;
  BuildPad(chunk, neighbours, d.pad);
  std::memcpy(d.content, chunk.ContentMask(), sizeof d.content);
  src.bits = chunk.IndexBits();
  d.index.assign(chunk.IndexData(), chunk.IndexData() + IndexBytes(src.bits));
  d.palette.assign(&chunk.Entry(0), &chunk.Entry(0) + chunk.PaletteSize());
  src.pad = d.pad;
  src.content = d.content;
  src.index = d.index.data();
  src.palette = d.palette.data();
  src.paletteSize = uint32_t(d.palette.size());
}

void MeshSnapshot::Mesh(ChunkMesh* out) const { MeshSource(d_->src, GetScratch(), out); }

}  // namespace vb
