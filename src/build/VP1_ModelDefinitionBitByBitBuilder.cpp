// The model, the grid arithmetic and the build queue.
#include "build/VP1_ModelDefinitionBitByBitBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"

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
      static std::vector<uint32_t> start;
      start.assign(volume + 1, 0);
      for (const KeyedBit& k : v) ++start[slot(k.key) + 1];
      for (uint64_t i = 0; i < volume; ++i) start[i + 1] += start[i];
      static std::vector<KeyedBit> out;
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
  // Scratch kept between builds: a big model's first build pays for the pages once.
  static std::vector<KeyedBit> tmp;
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

int VP1_ModelDefinitionBitByBitBuilder::ResolveSize(SizeOption opt, int modelValue) {
  return opt == SizeOption::UseModel ? modelValue : static_cast<int>(opt);
}

void VP1_ModelDefinitionBitByBitBuilder::GetResolvedModelSizes(int& sx, int& sy, int& sz) const {
  sx = ResolveSize(sizeX, model ? model->sizeX : 1);
  sy = ResolveSize(sizeY, model ? model->sizeY : 1);
  sz = ResolveSize(sizeZ, model ? model->sizeZ : 1);
  // Decoding divides by these.
  sx = std::max(sx, 1);
  sy = std::max(sy, 1);
  sz = std::max(sz, 1);
}

int VP1_ModelDefinitionBitByBitBuilder::NormalizeRot(int deg) {
  int d = deg % 360;
  if (d < 0) d += 360;
  int n = d + 45;
  return (n - n % 90) % 360;
}

void VP1_ModelDefinitionBitByBitBuilder::Rotate90Grid(int rotDeg, int& x, int& z) {
  int r = NormalizeRot(rotDeg);
  int ox = x, oz = z;
  if (r == 90) {
    x = oz;
    z = -ox;
  } else if (r == 180) {
    x = -ox;
    z = -oz;
  } else if (r == 270) {
    x = -oz;
    z = ox;
  }
}

Color VP1_ModelDefinitionBitByBitBuilder::MultiplyBrightness(Color32 c, float b) {
  auto ch = [b](uint8_t v) { return std::clamp(v / 255.0f * b, 0.0f, 1.0f); };
  return {ch(c.r), ch(c.g), ch(c.b), c.a / 255.0f};
}

Vector3 VP1_ModelDefinitionBitByBitBuilder::SnapToVoxelCenter(Vector3d p) {
  Vector3 f = p.ToFloat();
  return {std::floor(f.x) + 0.5f, std::floor(f.y) + 0.5f, std::floor(f.z) + 0.5f};
}

int VP1_ModelDefinitionBitByBitBuilder::TextureRotationOf(float degrees) {
  if (degrees == 90.0f) return 1;
  if (degrees == 180.0f) return 2;
  if (degrees == 270.0f) return 3;
  return 0;
}

Vector3Int VP1_ModelDefinitionBitByBitBuilder::TargetCellOf(const ModelBit& bit, int sx, int sz) const {
  int layer = sx * sz;
  int dy = bit.voxelIndex / layer;
  int rem = bit.voxelIndex % layer;
  int dz = rem / sx;
  int dx = rem % sx;
  int x = model->offsetX - sx / 2 + dx;
  int z = model->offsetZ - sz / 2 + dz;
  int y = model->offsetY + dy;
  Rotate90Grid(resolvedRotation, x, z);
  return {x, y, z};
}

void VP1_ModelDefinitionBitByBitBuilder::ComputeFootprintPivot() {
  int sx, sy, sz;
  GetResolvedModelSizes(sx, sy, sz);
  int ax = -(sx / 2), az = -(sz / 2);
  Rotate90Grid(resolvedRotation, ax, az);
  int ex = sx - 1, ez = sz - 1;
  Rotate90Grid(resolvedRotation, ex, ez);
  int bx = ax + ex, bz = az + ez;
  previewPivotPos = Vector3d(originVoxelCenter.x + (ax + bx) / 2.0, originVoxelCenter.y - 0.5,
                             originVoxelCenter.z + (az + bz) / 2.0) +
                    Vector3d(blueprintOffset.x, blueprintOffset.y, blueprintOffset.z);
}

void VP1_ModelDefinitionBitByBitBuilder::PrepareBuildOrigin() {
  Vector3 s = SnapToVoxelCenter(previewPivotPos);
  buildOriginCenter = Vector3d(s.x, s.y, s.z);
}

void VP1_ModelDefinitionBitByBitBuilder::BeginBuildFromPreview() {
  completionTriggered = false;
  building = true;
  HidePreviewOverlaysForBuild();
  PrepareBuildOrigin();
  int sx, sy, sz;
  GetResolvedModelSizes(sx, sy, sz);
  static const ModelDefinition kEmpty;
  const ModelDefinition& m = model ? *model : kEmpty;

  // Steps are keyed by their cell, y then z then x, and radix sorted: a
  // stable sort, so steps of one cell stay in the model's order and the
  // first of them is the one that is not a duplicate.
  static std::vector<KeyedBit> keyed;
  keyed.clear();
  keyed.reserve(m.bits.size());
  bool packable = true;
  const CellDecoder decoder(sx, sz, m.offsetX, m.offsetY, m.offsetZ, NormalizeRot(resolvedRotation));
  for (size_t i = 0; i < m.bits.size(); ++i) {
    const ModelBit& bit = m.bits[i];
    if (skipEmptyBits && bit.isEmpty) continue;
    Vector3Int cell = decoder.Decode(bit.voxelIndex);
    packable = packable && Packable(cell);
    keyed.push_back({packable ? PackCell(cell) : 0, static_cast<uint32_t>(i)});
  }
  // Cells too far out to pack (absurd model offsets) take the slow path.
  auto cellOf = [&](const KeyedBit& k) { return packable ? UnpackCell(k.key) : TargetCellOf(m.bits[k.bit], sx, sz); };
  if (packable)
    RadixSortByKey(keyed);
  else
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&](const KeyedBit& a, const KeyedBit& b) { return CellLess(cellOf(a), cellOf(b)); });

  int duplicates = 0;
  std::vector<uint32_t> duplicateBits;
  if (logDuplicateTargets) {
    if (usedCells)
      usedCells->clear();
    else
      usedCells.emplace();
    usedCells->reserve(keyed.size());
    for (size_t k = 0; k < keyed.size(); ++k) {
      Vector3Int cell = cellOf(keyed[k]);
      if (k > 0 && cell == usedCells->back())
        duplicateBits.push_back(keyed[k].bit);
      else
        usedCells->push_back(cell);
    }
    duplicates = static_cast<int>(duplicateBits.size());
  } else {
    usedCells.reset();
  }
  if (debugLogs && !duplicateBits.empty()) {
    // Reported in the model's order, as the bits are met.
    std::sort(duplicateBits.begin(), duplicateBits.end());
    for (uint32_t i : duplicateBits) {
      const ModelBit& bit = m.bits[i];
      Debug::LogWarning("[VP1] Duplicate target cell: " + TargetCellOf(bit, sx, sz).ToString() + " (bit#" +
                        std::to_string(i) + ", voxelIndex=" + std::to_string(bit.voxelIndex) + ")");
    }
  }

  // A new build replaces the queue; its storage is kept for the next one.
  if (queue)
    queue->clear();
  else
    queue.emplace();
  queue->reserve(m.bits.size());
  for (const KeyedBit& kb : keyed) {
    const ModelBit& bit = m.bits[kb.bit];
    Vector3Int cell = cellOf(kb);
    StepBit step;
    step.localOffset = Vector3d(cell.x, cell.y, cell.z);
    step.targetCell = cell;
    step.voxelDef = bit.voxelDefinition;
    step.tint = MultiplyBrightness(bit.color, colorBrightness);
    step.texRotation = TextureRotationOf(bit.rotation);
    queue->push_back(step);
  }
  queueIndex = 0;
  AutoTuneRefreshEvery();
  if (debugLogs)
    Debug::Log("[VP1] Build started. queued=" + std::to_string(queue->size()) + ", rot=" +
               std::to_string(resolvedRotation) + ", duplicates=" + std::to_string(duplicates) +
               " | sizes sx=" + std::to_string(sx) + " sy=" + std::to_string(sy) + " sz=" + std::to_string(sz) +
               " | mapping=XZY");
  UpdateNextGhost();
}

void VP1_ModelDefinitionBitByBitBuilder::AutoTuneRefreshEvery() {
  int n = queue ? static_cast<int>(queue->size()) : 0;
  refreshEvery = n < 200 ? 8 : (n < 800 ? 16 : 32);
  if (debugLogs)
    Debug::Log("[VP1] Auto refreshEvery set to " + std::to_string(refreshEvery) + " (queued=" + std::to_string(n) +
               ")");
}
