// voxel_chunk.h: one 32x32x32 block of the voxel world and how it stores cells.
//
// A chunk keeps a small palette of distinct voxels (definition id, tint, texture
// rotation) and, per cell, an index into that palette packed 0, 4, 8 or 16 bits
// wide. A chunk of one kind of voxel has no index array at all; the width grows
// as the palette grows. Each palette entry is reference counted, and entries
// nobody uses any more are handed out again, so churn does not grow the palette.
//
// Beside the palette the chunk keeps two occupancy bit masks that every write
// updates: "content" (the cell holds a voxel that is drawn and read as a voxel)
// and "opaque" (the cell hides the faces of its neighbours). Each mask is one
// uint32 per (y, z) row with bit x set: word index y * 32 + z. The mesher and the
// ray cast read these masks instead of the palette.
//
// Cell index within a chunk: x + z * 32 + y * 1024 (see ChunkCellIndex).
//
// VoxelWorld owns chunks and is the normal way to touch them; the mesher and
// the save file read them directly.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/math.h"
#include "platform/voxel/voxel_mesher.h"

#if defined(__GNUC__)
#define VB_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define VB_ALWAYS_INLINE inline
#endif

namespace vb {

inline constexpr int kChunkSize = 32;
inline constexpr int kChunkShift = 5;
inline constexpr int kChunkMask = kChunkSize - 1;
inline constexpr int kChunkVolume = kChunkSize * kChunkSize * kChunkSize;
inline constexpr int kChunkRows = kChunkSize * kChunkSize;  // mask words

inline constexpr int ChunkCellIndex(int x, int y, int z) { return x | z << 5 | y << 10; }

// What a palette entry's definition says about its cells.
enum VoxelFlag : uint8_t {
  kVoxelNonEmpty = 1,  // a definition is set
  kVoxelContent = 2,   // drawn, read as a voxel, hit by ray casts as content
  kVoxelOpaque = 4,    // hides neighbouring faces (only together with content)
  kVoxelClearDefinition = 8,  // the definition's colour is translucent (drawn in the translucent pass)
};

struct PaletteEntry {
  uint16_t definition = 0;  // 0 = empty
  uint8_t rotation = 0;     // texture rotation, quarter turns 0..3
  uint8_t flags = 0;        // VoxelFlag bits
  Color32 tint{0, 0, 0, 0};
};

// The identity of a palette entry: definition, rotation and tint in one word.
inline constexpr uint64_t PaletteKey(uint16_t definition, Color32 tint, uint8_t rotation) {
  return uint64_t(definition) | uint64_t(rotation) << 16 | uint64_t(tint.Packed()) << 32;
}

class VoxelChunk {
 public:
  explicit VoxelChunk(Vector3Int coord);
  VoxelChunk(const VoxelChunk&) = delete;
  VoxelChunk& operator=(const VoxelChunk&) = delete;

  // Chunk coordinate: the chunk covers cells coord * 32 .. coord * 32 + 31.
  Vector3Int Coord() const { return coord_; }
  Vector3Int Origin() const { return {coord_.x * kChunkSize, coord_.y * kChunkSize, coord_.z * kChunkSize}; }

  // Reads.
  uint32_t EntryIndex(int cell) const {
    const uint8_t* b = Bytes();
    switch (bits_) {
      case 0: return 0;
      case 4: return (b[cell >> 1] >> ((cell & 1) << 2)) & 15u;
      case 8: return b[cell];
      default: return data_[cell];
    }
  }
  const PaletteEntry& Entry(uint32_t index) const { return palette_[index]; }
  const PaletteEntry& At(int cell) const { return palette_[EntryIndex(cell)]; }
  bool HasContent(int cell) const { return content_[cell >> 5] >> (cell & 31) & 1u; }
  bool IsOpaque(int cell) const { return opaque_[cell >> 5] >> (cell & 31) & 1u; }
  const uint32_t* ContentMask() const { return content_.data(); }
  const uint32_t* OpaqueMask() const { return opaque_.data(); }
  int NonEmptyCount() const { return nonEmpty_; }
  // Cells holding a definition without content (invisible, not read as voxels).
  int NoContentCount() const { return noContent_; }

  // Writes the entry with this key into a cell. flags must be the ones of the
  // key's definition (VoxelWorld derives them). A write of the value already
  // there changes nothing.
  struct WriteResult {
    bool changed = false;
    bool opaqueChanged = false;  // the neighbours' view of this cell changed: its opacity, or a see-through voxel
  };
  VB_ALWAYS_INLINE WriteResult Write(int cell, uint64_t key, uint8_t flags) {
    const uint32_t e = key == lastKey_ ? lastEntry_ : FindOrAdd(key, flags);
    // Everything the update needs, read before the index store: a byte store
    // may alias anything, so the compiler would reload it all afterwards.
    PaletteEntry* const palette = palette_.data();
    uint32_t* const counts = counts_.data();
    uint8_t* const b = Bytes();
    uint32_t old;
    switch (bits_) {
      case 0: return {};  // one entry only, so e is already there
      case 4: {
        const int s = (cell & 1) << 2;
        const uint8_t byte = b[cell >> 1];
        old = (byte >> s) & 15u;
        if (old == e) return {};
        b[cell >> 1] = uint8_t((byte & ~(15 << s)) | e << s);
        break;
      }
      case 8:
        old = b[cell];
        if (old == e) return {};
        b[cell] = uint8_t(e);
        break;
      default:
        old = data_[cell];
        if (old == e) return {};
        data_[cell] = uint16_t(e);
        break;
    }
    const uint8_t oldFlags = palette[old].flags;
    if (--counts[old] == 0) Release(old);
    const uint32_t n = ++counts[e];
    nonEmpty_ += int(flags & kVoxelNonEmpty) - int(oldFlags & kVoxelNonEmpty);
    noContent_ += NoContent(flags) - NoContent(oldFlags);
    const uint32_t row = uint32_t(cell) >> 5, bit = 1u << (cell & 31);
    content_[row] = (flags & kVoxelContent) ? content_[row] | bit : content_[row] & ~bit;
    opaque_[row] = (flags & kVoxelOpaque) ? opaque_[row] | bit : opaque_[row] & ~bit;
    if (n == uint32_t(kChunkVolume)) CollapseTo(e);
    // Neighbours hide their faces against a see-through voxel of their own kind.
    return {true, ((flags ^ oldFlags) & kVoxelOpaque) != 0 || SeeThrough(flags) || SeeThrough(oldFlags)};
  }

  // Palette statistics.
  size_t PaletteSize() const { return palette_.size(); }  // dead entries included
  size_t LiveEntries() const;
  uint32_t EntryRefCount(uint32_t index) const { return counts_[index]; }
  int IndexBits() const { return bits_; }
  // The packed index array (nullptr while IndexBits() is 0), for the mesher.
  const uint8_t* IndexData() const { return Bytes(); }
  // Drops dead entries and narrows the index array as far as it goes.
  void Compact();
  size_t MemoryBytes(bool includeMesh) const;

  const ChunkMesh& Mesh() const { return mesh_; }

 private:
  friend class VoxelWorld;

  static constexpr uint8_t kFreeListed = 0x80;  // entry sits in free_

  static bool SeeThrough(uint8_t f) { return (f & (kVoxelContent | kVoxelOpaque)) == kVoxelContent; }
  static int NoContent(uint8_t f) { return (f & (kVoxelNonEmpty | kVoxelContent)) == kVoxelNonEmpty; }
  const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(data_.get()); }
  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(data_.get()); }
  uint32_t FindOrAdd(uint64_t key, uint8_t flags);
  void Release(uint32_t index);
  void CollapseTo(uint32_t index);
  void Repack(int bits);

  Vector3Int coord_;
  int bits_ = 0;
  std::unique_ptr<uint16_t[]> data_;  // packed indices; none while bits_ == 0
  std::vector<PaletteEntry> palette_;
  std::vector<uint64_t> keys_;
  std::vector<uint32_t> counts_;
  std::vector<uint32_t> free_;  // dead entries to hand out again
  std::array<uint16_t, 64> lookup_{};  // key hash -> entry guess, for big palettes
  uint64_t lastKey_ = 0;
  uint32_t lastEntry_ = 0;
  int nonEmpty_ = 0;
  int noContent_ = 0;
  std::array<uint32_t, kChunkRows> content_{};
  std::array<uint32_t, kChunkRows> opaque_{};

  // Mesh and redraw state, kept by VoxelWorld.
  ChunkMesh mesh_;
  bool dirty_ = false;
  bool urgent_ = false;
  int pending_ = 0;          // meshes of it still on the workers
  uint64_t serial_ = 0;      // tells a chunk from a later one at the same place
  uint64_t meshTicket_ = 0;  // of the mesh it shows; older results are dropped
};

}  // namespace vb
