#include "platform/voxel/voxel_mesher.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__SSE2__)
#include <immintrin.h>
#endif
#if defined(__aarch64__)
#include <arm_neon.h>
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
// The table holds them where a quad keeps them (bits 28-35), ready to or in.
struct FaceCodes {
  std::array<uint64_t, 512> ao{};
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
    table.ao[code] = uint64_t(ao[0] | ao[1] << 2 | ao[2] << 4 | ao[3] << 6) << 28;
  }
  return table;
}
constexpr FaceCodes kCodes = MakeCodes();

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
  // Kinds of see-through entries (definition and tint), numbered from 1,
  // set when !allOpaque: per palette index (0 for other entries), how many,
  // and those of the cells beside the chunk by face direction D, [D * 1024 +
  // i]: i = y * 32 + z for x, z * 32 + x for y, y * 32 + x for z.
  const uint16_t* kindOf = nullptr;
  int kinds = 0;
  const uint16_t* rim = nullptr;
  // Bit y: layer y has drawn cells; bit x: some cell at x is drawn. Faces
  // read the occluders next to drawn cells only, so padded rows away from
  // them may be left stale (see ReadLayers).
  uint32_t layers = ~0u, columns = ~0u;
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

// The see-through kinds of a chunk and of the cells beside it (see Source).
struct Kinds {
  std::vector<uint64_t> keys;  // sorted: kind k is keys[k - 1]
  std::vector<uint16_t> of;    // per palette index
  std::vector<uint16_t> rim;   // 6 x kChunkRows
  std::vector<uint16_t> map;   // a neighbour's palette in our kinds
};

// Drawn and hiding nothing, with cells left.
bool SeeThrough(const VoxelChunk& c, uint32_t i) {
  return c.EntryRefCount(i) > 0 && (c.Entry(i).flags & (kVoxelContent | kVoxelOpaque)) == kVoxelContent;
}
uint64_t KindKey(const PaletteEntry& e) { return uint64_t(e.definition) | uint64_t(e.tint.Packed()) << 16; }

// For a chunk with see-through entries: their kinds, and the kinds of the
// neighbours' cells in front of its own see-through cells (others stay 0).
void TakeKinds(const VoxelChunk& chunk, const VoxelChunk* const neighbours[27], Kinds* k, Source* src) {
  k->keys.clear();
  const uint32_t size = uint32_t(chunk.PaletteSize());
  for (uint32_t i = 0; i < size; ++i)
    if (SeeThrough(chunk, i)) k->keys.push_back(KindKey(chunk.Entry(i)));
  std::sort(k->keys.begin(), k->keys.end());
  k->keys.erase(std::unique(k->keys.begin(), k->keys.end()), k->keys.end());
  auto kindOf = [k](const PaletteEntry& e) -> uint16_t {
    auto it = std::lower_bound(k->keys.begin(), k->keys.end(), KindKey(e));
    return it != k->keys.end() && *it == KindKey(e) ? uint16_t(it - k->keys.begin() + 1) : 0;
  };
  k->of.assign(size, 0);
  for (uint32_t i = 0; i < size; ++i)
    if (SeeThrough(chunk, i)) k->of[i] = kindOf(chunk.Entry(i));
  k->rim.assign(6 * kChunkRows, 0);
  const uint32_t* const content = chunk.ContentMask();
  const uint32_t* const opaque = chunk.OpaqueMask();
  for (int d = 0; d < 6; ++d) {
    const Vector3Int n = kFaceNormals[d];
    const VoxelChunk* nb = neighbours[NeighbourSlot(n.x, n.y, n.z)];
    if (!nb || nb->NonEmptyCount() == nb->NoContentCount()) continue;
    const uint32_t nbSize = uint32_t(nb->PaletteSize());
    k->map.assign(nbSize, 0);
    bool any = false;
    for (uint32_t j = 0; j < nbSize; ++j)
      if (SeeThrough(*nb, j)) any |= (k->map[j] = kindOf(nb->Entry(j))) != 0;
    if (!any) continue;
    const uint32_t* const nbContent = nb->ContentMask();
    const uint32_t* const nbOpaque = nb->OpaqueMask();
    auto see = [](const uint32_t* c, const uint32_t* o, int r) { return c[r] & ~o[r]; };
    uint16_t* const rim = k->rim.data() + d * kChunkRows;
    const bool up = d % 2 == 0;
    if (d < 2) {
      // Rows (y, z): our cell at x = 31 or 0 against the neighbour's at 0 or 31.
      const int ours = up ? kChunkMask : 0, theirs = kChunkMask - ours;
      for (int r = 0; r < kChunkRows; ++r)
        if ((see(content, opaque, r) >> ours & see(nbContent, nbOpaque, r) >> theirs & 1) != 0)
          rim[r] = k->map[nb->EntryIndex(r * kChunkSize + theirs)];
      continue;
    }
    // Rows along x in the last or first layer along y or z.
    for (int a = 0; a < kChunkSize; ++a) {
      const int edge = up ? kChunkMask : 0;
      const int ours = d < 4 ? edge * kChunkSize + a : a * kChunkSize + edge;
      const int theirs = d < 4 ? (kChunkMask - edge) * kChunkSize + a : a * kChunkSize + kChunkMask - edge;
      for (uint32_t m = see(content, opaque, ours) & see(nbContent, nbOpaque, theirs); m; m &= m - 1) {
        const int x = std::countr_zero(m);
        rim[a * kChunkSize + x] = k->map[nb->EntryIndex(theirs * kChunkSize + x)];
      }
    }
  }
  src->kindOf = k->of.data();
  src->kinds = int(k->keys.size());
  src->rim = k->rim.data();
}

// The rows of a padded grid split by neighbour (see SplitRows).
struct NearRows {
  uint32_t before[kPadRows], at[kPadRows], after[kPadRows];
};

struct Scratch {
  uint64_t pad[kPadRows];      // for meshing straight from a chunk
  uint64_t padX[kPadRows];     // occluders by x layer: [(x + 1) * kPad + y + 1], bit z + 1
  uint32_t drawX[kChunkRows];  // drawn cells by x layer: [x * 32 + y], bit z
  NearRows near[2];            // pad (or the source's), then padX
  // One direction's faces and their flatness, by row of every slice (see FindFaces).
  uint32_t faces[kChunkRows], flatU[kChunkRows], mergeV[kChunkRows];
  uint32_t rows[kChunkSize];       // per slice, bit v: row v has faces
  uint32_t mergeRows[kChunkSize];  // the same for rows with faces that may merge
  uint16_t entry[kChunkSize + 1][kChunkSize + 1];  // palette index of each face
  std::vector<uint64_t> entryBits;                 // per palette index: rotation, index, translucency
  std::vector<PackedQuad> opaque, clear;
  std::vector<PackedQuad> bounce;  // see AppendQuads
  Kinds kindsTaken;                // for meshing straight from a chunk
  // Faces between see-through cells of one kind (see HideSameKinds).
  uint32_t seeThrough[kChunkRows];
  uint32_t seeDraw[6][kChunkRows], seeDrawX[2][kChunkRows];
  uint32_t seeDirs = 0;         // directions drawn from seeDraw or seeDrawX
  std::vector<uint16_t> kinds;  // per cell, for chunks of several kinds
};

Scratch& GetScratch() {
  thread_local std::unique_ptr<Scratch> scratch(new Scratch{});
  return *scratch;
}

constexpr uint64_t kClearBit = 1ull << 63;  // in entryBits only

// The mesher's kernels, built twice: for any CPU of the target, and a wide
// one: on x86-64 for CPUs with AVX2 and BMI2 (eight rows a step, shifts by a
// register without moving the count), chosen when the first chunk is meshed;
// on ARM64 with NEON, which every such CPU has.
#define VB_MESHER_AVX2 0
#define VB_MESHER_NEON 0
namespace portable {
constexpr int kLanes = 4;
#include "platform/voxel/voxel_mesher_kernel.inc"
}  // namespace portable
#undef VB_MESHER_AVX2
#undef VB_MESHER_NEON

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VB_MESHER_HAS_AVX2 1
#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2,lzcnt,popcnt")
namespace avx2 {
constexpr int kLanes = 8;
#define VB_MESHER_AVX2 1
#define VB_MESHER_NEON 0
#include "platform/voxel/voxel_mesher_kernel.inc"
#undef VB_MESHER_AVX2
#undef VB_MESHER_NEON
}  // namespace avx2
#pragma GCC pop_options
#else
#define VB_MESHER_HAS_AVX2 0
#endif

#if defined(__aarch64__) && defined(__ARM_NEON)
#define VB_MESHER_HAS_NEON 1
namespace neon {
constexpr int kLanes = 4;
#define VB_MESHER_AVX2 0
#define VB_MESHER_NEON 1
#include "platform/voxel/voxel_mesher_kernel.inc"
#undef VB_MESHER_AVX2
#undef VB_MESHER_NEON
}  // namespace neon
#else
#define VB_MESHER_HAS_NEON 0
#endif

std::atomic<int> gKernel{int(MesherKernel::kBest)};

#if VB_MESHER_HAS_NEON
bool UseNeon() { return gKernel.load(std::memory_order_relaxed) == int(MesherKernel::kBest); }
#endif

#if VB_MESHER_HAS_AVX2
bool UseAvx2() {
  static const bool supported = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
  return supported && gKernel.load(std::memory_order_relaxed) == int(MesherKernel::kBest);
}
#endif

// The padded grid and, with near, its split rows, in the layers around
// those set in layers.
void BuildPad(const VoxelChunk& self, const VoxelChunk* const neighbours[27], uint32_t layers, uint64_t* pad,
              NearRows* near) {
#if VB_MESHER_HAS_AVX2
  if (UseAvx2()) return avx2::BuildPad(self, neighbours, layers, pad, near);
#endif
#if VB_MESHER_HAS_NEON
  if (UseNeon()) return neon::BuildPad(self, neighbours, layers, pad, near);
#endif
  portable::BuildPad(self, neighbours, layers, pad, near);
}

// Source::layers and columns from the chunk's drawn cells.
void Occupancy(const uint32_t* content, Source* src) {
#if VB_MESHER_HAS_AVX2
  if (UseAvx2()) return avx2::Occupancy(content, src);
#endif
#if VB_MESHER_HAS_NEON
  if (UseNeon()) return neon::Occupancy(content, src);
#endif
  portable::Occupancy(content, src);
}

void MeshSource(const Source& src, Scratch& s, ChunkMesh* out, bool nearReady) {
  if (src.drawn == 0) {  // nothing to show: no kernel to choose
    out->quads.clear();
    out->materials.clear();
    out->opaqueCount = 0;
    out->quads.shrink_to_fit();
    out->materials.shrink_to_fit();
    return;
  }
#if VB_MESHER_HAS_AVX2
  if (UseAvx2()) return avx2::MeshSource(src, s, out, nearReady);
#endif
#if VB_MESHER_HAS_NEON
  if (UseNeon()) return neon::MeshSource(src, s, out, nearReady);
#endif
  portable::MeshSource(src, s, out, nearReady);
}

size_t IndexBytes(int bits) { return size_t(kChunkVolume) * size_t(bits) / 8; }

}  // namespace

void SetMesherKernel(MesherKernel kernel) { gKernel.store(int(kernel), std::memory_order_relaxed); }

bool MesherHasWideKernel() {
#if VB_MESHER_HAS_AVX2
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
#else
  return VB_MESHER_HAS_NEON;
#endif
}

void MeshChunk(const VoxelChunk& chunk, const VoxelChunk* const neighbours[27], ChunkMesh* out) {
  if (chunk.NonEmptyCount() == chunk.NoContentCount() && out->quads.empty()) {  // nothing drawn, nor before
    out->materials.clear();
    out->opaqueCount = 0;
    return;
  }
  Scratch& s = GetScratch();
  Source src;
  Summarise(chunk, neighbours, &src);
  if (src.drawn > 0) {
    Occupancy(chunk.ContentMask(), &src);
    BuildPad(chunk, neighbours, src.layers, s.pad, &s.near[0]);
    if (!src.allOpaque) TakeKinds(chunk, neighbours, &s.kindsTaken, &src);
  }
  src.pad = s.pad;
  src.content = chunk.ContentMask();
  src.index = chunk.IndexData();
  src.bits = chunk.IndexBits();
  src.palette = &chunk.Entry(0);
  src.paletteSize = uint32_t(chunk.PaletteSize());
  MeshSource(src, s, out, true);
}

struct MeshSnapshot::Data {
  uint64_t pad[kPadRows];
  uint32_t content[kChunkRows];
  std::vector<uint8_t> index;
  std::vector<PaletteEntry> palette;
  Kinds kinds;
  Source src;
};

MeshSnapshot::MeshSnapshot() : d_(new Data()) {}  // zeroed: rows no face reads are never written
MeshSnapshot::~MeshSnapshot() = default;

void MeshSnapshot::Take(const VoxelChunk& chunk, const VoxelChunk* const neighbours[27]) {
  Data& d = *d_;
  Source& src = d.src;
  Summarise(chunk, neighbours, &src);
  if (src.drawn == 0) return;
  Occupancy(chunk.ContentMask(), &src);
  BuildPad(chunk, neighbours, src.layers, d.pad, nullptr);
  if (!src.allOpaque) TakeKinds(chunk, neighbours, &d.kinds, &src);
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

void MeshSnapshot::Mesh(ChunkMesh* out) const { MeshSource(d_->src, GetScratch(), out, false); }

}  // namespace vb
