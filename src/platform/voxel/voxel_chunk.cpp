/*
 * Stores a chunk's cells as packed indices into a reference-counted palette, and changes the index
 * width as the palette grows or is compacted. The header's Write calls FindOrAdd for the new
 * entry, Release when the old entry's count reaches zero, and CollapseTo when one entry fills the
 * chunk. palette_, keys_ and counts_ run in parallel, and between writes the counts add up to
 * kChunkVolume. The occupancy masks are not touched here.
 */
#include "platform/voxel/voxel_chunk.h"

#include <algorithm>

namespace vb {
namespace {

inline uint32_t LookupSlot(uint64_t key) {
  return uint32_t((key * 0x9E3779B97F4A7C15ull) >> 58);  // 64 slots
}

int BitsFor(size_t entries) {
  // The 17th entry needs 8 bits and the 257th needs 16.
  return entries <= 1 ? 0 : entries <= 16 ? 4 : entries <= 256 ? 8 : 16;
}

size_t IndexWords(int bits) { return bits == 0 ? 0 : size_t(kChunkVolume) * size_t(bits) / 16; }

uint32_t ReadPacked(const uint16_t* data, int bits, int cell) {
  const uint8_t* b = reinterpret_cast<const uint8_t*>(data);
  switch (bits) {
    case 0: return 0;
    // Even cells use the low half of a byte: cell 5 is byte 2, shifted by 4.
    case 4: return (b[cell >> 1] >> ((cell & 1) << 2)) & 15u;
    case 8: return b[cell];
    default: return data[cell];
  }
}

void WritePacked(uint16_t* data, int bits, int cell, uint32_t e) {
  uint8_t* b = reinterpret_cast<uint8_t*>(data);
  switch (bits) {
    case 0: return;
    case 4: {
      int s = (cell & 1) << 2;
      // e must be below 16 here, or it would spill into the cell sharing the byte.
      b[cell >> 1] = uint8_t((b[cell >> 1] & ~(15 << s)) | e << s);
      return;
    }
    case 8: b[cell] = uint8_t(e); return;
    default: data[cell] = uint16_t(e); return;
  }
}

}  // namespace

VoxelChunk::VoxelChunk(Vector3Int coord) : coord_(coord) {
  // Entry 0 is empty with key 0, which matches the initial lastKey_ and lastEntry_, so Write can
  // use them at once.
  palette_.push_back(PaletteEntry{});
  keys_.push_back(0);
  counts_.push_back(kChunkVolume);
}

uint32_t VoxelChunk::FindOrAdd(uint64_t key, uint8_t flags) {
  const size_t n = keys_.size();
  const uint32_t slot = LookupSlot(key);
  uint32_t found = UINT32_MAX;
  if (n > 8) {
    uint32_t guess = lookup_[slot];
    // A slot may be stale or shared by several keys, so the guess counts only if the key matches;
    // otherwise the scan decides.
    if (guess < n && keys_[guess] == key) found = guess;
  }
  if (found == UINT32_MAX) {
    for (size_t i = 0; i < n; ++i) {
      if (keys_[i] == key) {
        found = uint32_t(i);
        break;
      }
    }
  }
  if (found == UINT32_MAX) {
    // A new voxel kind: take a dead entry before growing the palette, so churn
    // keeps the palette (and the index width) bounded.
    while (!free_.empty()) {
      uint32_t i = free_.back();
      free_.pop_back();
      // A listed entry may have been found by its key and used again since. Clearing the flag lets
      // Release list it once more later.
      palette_[i].flags &= uint8_t(~kFreeListed);
      if (counts_[i] == 0) {
        found = i;
        break;
      }
    }
    if (found == UINT32_MAX) {
      found = uint32_t(n);
      palette_.emplace_back();
      keys_.push_back(0);
      counts_.push_back(0);
      int need = BitsFor(palette_.size());
      // The 17th entry widens 4 bits to 8 here, before the caller stores an index that would not
      // fit.
      if (need > bits_) Repack(need);
    }
    PaletteEntry& p = palette_[found];
    p.definition = uint16_t(key);
    p.rotation = uint8_t(key >> 16);
    p.flags = flags;
    uint32_t t = uint32_t(key >> 32);
    p.tint = Color32(uint8_t(t), uint8_t(t >> 8), uint8_t(t >> 16), uint8_t(t >> 24));
    keys_[found] = key;
  }
  lookup_[slot] = uint16_t(found);
  // Write trusts lastKey_ without checking, so it must not keep naming the key a recycled entry
  // held before.
  lastKey_ = key;
  lastEntry_ = found;
  return found;
}

void VoxelChunk::Release(uint32_t index) {
  // The flag keeps an entry that dies, revives and dies again from being listed twice.
  if (palette_[index].flags & kFreeListed) return;
  palette_[index].flags |= kFreeListed;
  free_.push_back(index);
}

void VoxelChunk::CollapseTo(uint32_t index) {
  // Copied first, because assign overwrites the palette. Entry numbers held from before are
  // invalid afterwards.
  PaletteEntry p = palette_[index];
  p.flags &= uint8_t(~kFreeListed);
  uint64_t k = keys_[index];
  palette_.assign(1, p);
  keys_.assign(1, k);
  counts_.assign(1, kChunkVolume);
  free_.clear();
  palette_.shrink_to_fit();
  keys_.shrink_to_fit();
  counts_.shrink_to_fit();
  free_.shrink_to_fit();
  data_.reset();
  bits_ = 0;
  lookup_.fill(0);
  lastKey_ = k;
  lastEntry_ = 0;
}

void VoxelChunk::Repack(int bits) {
  std::unique_ptr<uint16_t[]> next;
  if (bits > 0) next.reset(new uint16_t[IndexWords(bits)]());
  // Coming from 0 bits there is nothing to copy: the zeroed array already points every cell at
  // entry 0.
  if (bits > 0 && bits_ > 0) {
    for (int c = 0; c < kChunkVolume; ++c) WritePacked(next.get(), bits, c, ReadPacked(data_.get(), bits_, c));
  }
  data_ = std::move(next);
  bits_ = bits;
}

size_t VoxelChunk::LiveEntries() const {
  return size_t(std::count_if(counts_.begin(), counts_.end(), [](uint32_t c) { return c > 0; }));
}

void VoxelChunk::Compact() {
  const size_t n = palette_.size();
  std::vector<uint32_t> remap(n, UINT32_MAX);
  uint32_t live = 0;
  for (size_t i = 0; i < n; ++i) {
    // Live entries keep their order: counts {32000, 0, 768} map entry 0 to 0 and entry 2 to 1.
    if (counts_[i] > 0) remap[i] = live++;
  }
  if (live == 1) {
    for (size_t i = 0; i < n; ++i) {
      if (counts_[i] > 0) CollapseTo(uint32_t(i));
    }
    return;
  }
  if (live == n && BitsFor(live) == bits_ && free_.empty()) return;

  std::vector<PaletteEntry> palette;
  std::vector<uint64_t> keys;
  std::vector<uint32_t> counts;
  palette.reserve(live);
  keys.reserve(live);
  counts.reserve(live);
  for (size_t i = 0; i < n; ++i) {
    if (remap[i] == UINT32_MAX) continue;
    PaletteEntry p = palette_[i];
    p.flags &= uint8_t(~kFreeListed);
    palette.push_back(p);
    keys.push_back(keys_[i]);
    counts.push_back(counts_[i]);
  }
  int bits = BitsFor(live);
  std::unique_ptr<uint16_t[]> next(new uint16_t[IndexWords(bits)]());
  // Reads with the old bits_, so this comes before the members change. Cells hold only live
  // entries, so each remap is set.
  for (int c = 0; c < kChunkVolume; ++c) WritePacked(next.get(), bits, c, remap[ReadPacked(data_.get(), bits_, c)]);
  data_ = std::move(next);
  bits_ = bits;
  palette_ = std::move(palette);
  keys_ = std::move(keys);
  counts_ = std::move(counts);
  free_.clear();
  free_.shrink_to_fit();
  lookup_.fill(0);
  // Entries were renumbered, so the remembered pair must be reset too.
  lastKey_ = keys_[0];
  lastEntry_ = 0;
}

size_t VoxelChunk::MemoryBytes(bool includeMesh) const {
  // Capacities, not sizes, so spare room in the vectors counts as well.
  size_t bytes = sizeof(*this) + IndexWords(bits_) * sizeof(uint16_t) +
                 palette_.capacity() * sizeof(PaletteEntry) + keys_.capacity() * sizeof(uint64_t) +
                 counts_.capacity() * sizeof(uint32_t) + free_.capacity() * sizeof(uint32_t);
  if (includeMesh) bytes += mesh_.quads.capacity() * sizeof(PackedQuad) + mesh_.materials.capacity() * sizeof(ChunkMaterial);
  return bytes;
}

}  // namespace vb
