// Keys, sorts and duplicate checks for the build queue.
#include "build/BuildQueuePlan.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "build/VP1_ModelDefinitionBitByBitBuilder.h"

using namespace vb;

namespace {
struct KeyedBit {
  uint64_t key;
  uint32_t bit;
};

constexpr int kAxisBits = 21;
constexpr int kAxisBias = 1 << (kAxisBits - 1);

bool Packable(Vector3Int c) {
  auto ok = [](int v) { return v >= -kAxisBias && v < kAxisBias; };
  return ok(c.x) && ok(c.y) && ok(c.z);
}

uint64_t PackCell(Vector3Int c) {
  auto u = [](int v) { return static_cast<uint64_t>(static_cast<uint32_t>(v + kAxisBias)) & ((1u << kAxisBits) - 1); };
  return u(c.y) << (2 * kAxisBits) | u(c.z) << kAxisBits | u(c.x);
}

Vector3Int UnpackCell(uint64_t key) {
  auto v = [](uint64_t u) { return static_cast<int>(u & ((1u << kAxisBits) - 1)) - kAxisBias; };
  return {v(key), v(key >> (2 * kAxisBits)), v(key >> kAxisBits)};
}

bool CellLess(Vector3Int a, Vector3Int b) {
  if (a.y != b.y) return a.y < b.y;
  if (a.z != b.z) return a.z < b.z;
  return a.x < b.x;
}

// Decodes voxel indices to turned cells for one build: the divisors and the
// turn are fixed, so the divisions become multiplications.
struct CellDecoder {
  int sx, sz, layer, ox, oy, oz, rot;
  __uint128_t layerMagic, sxMagic;
  CellDecoder(int sx_, int sz_, int ox_, int oy_, int oz_, int rot_)
      : sx(sx_), sz(sz_), layer(sx_ * sz_), ox(ox_), oy(oy_), oz(oz_), rot(rot_) {
    layerMagic = Magic(static_cast<uint32_t>(layer));
    sxMagic = Magic(static_cast<uint32_t>(sx));
  }
  // ceil(2^64 / d), Lemire's fastdiv constant. It needs 65 bits: for d = 1 it
  // is 2^64, which a 64-bit constant would wrap to 0.
  static __uint128_t Magic(uint32_t d) { return (static_cast<__uint128_t>(1) << 64) / d + (d & (d - 1) ? 1 : 0); }
  // Exact for 0 <= n < 2^32 and divisors from 1 to 2^32 - 1.
  static uint32_t Div(uint32_t n, __uint128_t magic) { return static_cast<uint32_t>((magic * n) >> 64); }
  Vector3Int Decode(int index) const {
    int dy, dz, dx;
    if (index >= 0) {
      uint32_t u = static_cast<uint32_t>(index);
      uint32_t q = Div(u, layerMagic);
      uint32_t rem = u - q * static_cast<uint32_t>(layer);
      uint32_t qz = Div(rem, sxMagic);
      dy = static_cast<int>(q);
      dz = static_cast<int>(qz);
      dx = static_cast<int>(rem - qz * static_cast<uint32_t>(sx));
    } else {
      dy = index / layer;
      int rem = index % layer;
      dz = rem / sx;
      dx = rem % sx;
    }
    int x = ox - sx / 2 + dx;
    int z = oz - sz / 2 + dz;
    int y = oy + dy;
    switch (rot) {
      case 90: return {z, y, -x};
      case 180: return {-x, y, -z};
      case 270: return {-z, y, x};
      default: return {x, y, z};
    }
  }
};

// Stable sort by key. Models in their own order at rotation 0 are sorted
// already; a dense box of cells is counted into place in one pass; anything
// else goes through an LSD radix sort on 8-bit digits.
void RadixSortByKey(std::vector<KeyedBit>& v) {
  if (std::is_sorted(v.begin(), v.end(), [](const KeyedBit& a, const KeyedBit& b) { return a.key < b.key; })) return;
  if (v.size() >= 64) {
    Vector3Int lo = UnpackCell(v[0].key), hi = lo;
    for (const KeyedBit& k : v) {
      Vector3Int c = UnpackCell(k.key);
      lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
      hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
    }
    uint64_t w = static_cast<uint64_t>(hi.x - lo.x) + 1, d = static_cast<uint64_t>(hi.z - lo.z) + 1,
             h = static_cast<uint64_t>(hi.y - lo.y) + 1;
    uint64_t volume = w * d * h;
    if (volume <= std::max<uint64_t>(4 * v.size(), 1 << 16) && volume < (1u << 26)) {
      auto slot = [&](uint64_t key) {
        Vector3Int c = UnpackCell(key);
        return (static_cast<uint64_t>(c.y - lo.y) * d + static_cast<uint64_t>(c.z - lo.z)) * w +
               static_cast<uint64_t>(c.x - lo.x);
      };
      thread_local std::vector<uint32_t> start;
      start.assign(volume + 1, 0);
      for (const KeyedBit& k : v) ++start[slot(k.key) + 1];
      for (uint64_t i = 0; i < volume; ++i) start[i + 1] += start[i];
      thread_local std::vector<KeyedBit> out;
      out.resize(v.size());
      for (const KeyedBit& k : v) out[start[slot(k.key)]++] = k;
      v.swap(out);
      return;
    }
  }
  if (v.size() < 64) {
    std::stable_sort(v.begin(), v.end(), [](const KeyedBit& a, const KeyedBit& b) { return a.key < b.key; });
    return;
  }
  uint64_t all = 0, any = ~0ull;
  for (const KeyedBit& k : v) {
    all |= k.key;
    any &= k.key;
  }
  uint64_t varying = all ^ any;
  // Scratch kept between builds, one per thread: a big model's first build
  // pays for the pages once.
  thread_local std::vector<KeyedBit> tmp;
  tmp.resize(v.size());
  for (int shift = 0; shift < 64; shift += 8) {
    if (((varying >> shift) & 0xff) == 0) continue;
    size_t count[257] = {};
    for (const KeyedBit& k : v) ++count[((k.key >> shift) & 0xff) + 1];
    for (int d = 0; d < 256; ++d) count[d + 1] += count[d];
    for (const KeyedBit& k : v) tmp[count[(k.key >> shift) & 0xff]++] = k;
    v.swap(tmp);
  }
}
}  // namespace

Vector3Int PlainTargetCell(int voxelIndex, const BuildQueueSettings& s) {
  int layer = s.sx * s.sz;
  int dy = voxelIndex / layer;
  int rem = voxelIndex % layer;
  int dz = rem / s.sx;
  int dx = rem % s.sx;
  int x = s.ox - s.sx / 2 + dx;
  int z = s.oz - s.sz / 2 + dz;
  int y = s.oy + dy;
  VP1_ModelDefinitionBitByBitBuilder::Rotate90Grid(s.rotation, x, z);
  return {x, y, z};
}

bool SameBits(const std::vector<ModelBit>& a, const std::vector<ModelBit>& b) {
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  // Copies of trivial records carry their bytes over, padding and all, so the
  // quick byte compare settles the usual case; only a miss compares fields.
  static_assert(std::is_trivially_copyable_v<ModelBit>);
  if (std::memcmp(a.data(), b.data(), a.size() * sizeof(ModelBit)) == 0) return true;
  for (size_t i = 0; i < a.size(); ++i) {
    const ModelBit &p = a[i], &q = b[i];
    if (p.voxelIndex != q.voxelIndex || p.voxelDefinition != q.voxelDefinition || p.isEmpty != q.isEmpty ||
        !(p.color == q.color) || !(p.rotation == q.rotation))
      return false;
  }
  return true;
}

void PlanBuildQueue(const std::vector<ModelBit>& bits, const BuildQueueSettings& s, BuildQueuePlan& out) {
  using B = VP1_ModelDefinitionBitByBitBuilder;
  // Steps are keyed by their cell, y then z then x, and radix sorted: a
  // stable sort, so steps of one cell stay in the model's order and the
  // first of them is the one that is not a duplicate.
  thread_local std::vector<KeyedBit> keyed;
  keyed.clear();
  keyed.reserve(bits.size());
  bool packable = true;
  const CellDecoder decoder(s.sx, s.sz, s.ox, s.oy, s.oz, s.rotation);
  for (size_t i = 0; i < bits.size(); ++i) {
    const ModelBit& bit = bits[i];
    if (s.skipEmptyBits && bit.isEmpty) continue;
    Vector3Int cell = decoder.Decode(bit.voxelIndex);
    packable = packable && Packable(cell);
    keyed.push_back({packable ? PackCell(cell) : 0, static_cast<uint32_t>(i)});
  }
  // Cells too far out to pack (absurd model offsets) take the slow path.
  auto cellOf = [&](const KeyedBit& k) {
    return packable ? UnpackCell(k.key) : PlainTargetCell(bits[k.bit].voxelIndex, s);
  };
  if (packable)
    RadixSortByKey(keyed);
  else
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&](const KeyedBit& a, const KeyedBit& b) { return CellLess(cellOf(a), cellOf(b)); });

  out.duplicates.clear();
  if (s.trackDuplicates) {
    if (out.usedCells)
      out.usedCells->clear();
    else
      out.usedCells.emplace();
    out.usedCells->reserve(keyed.size());
    for (size_t k = 0; k < keyed.size(); ++k) {
      Vector3Int cell = cellOf(keyed[k]);
      if (k > 0 && cell == out.usedCells->back())
        out.duplicates.emplace_back(keyed[k].bit, cell);
      else
        out.usedCells->push_back(cell);
    }
    // Reported in the model's order, as the bits are met.
    std::sort(out.duplicates.begin(), out.duplicates.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
  } else {
    out.usedCells.reset();
  }

  out.steps.clear();
  out.steps.reserve(bits.size());
  for (const KeyedBit& kb : keyed) {
    const ModelBit& bit = bits[kb.bit];
    Vector3Int cell = cellOf(kb);
    StepBit step;
    step.localOffset = Vector3d(cell.x, cell.y, cell.z);
    step.targetCell = cell;
    step.voxelDef = bit.voxelDefinition;
    step.tint = B::MultiplyBrightness(bit.color, s.brightness);
    step.texRotation = B::TextureRotationOf(bit.rotation);
    out.steps.push_back(step);
  }
}
