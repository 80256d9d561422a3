// voxel_world.h: the voxel world the game builds into.
//
// A sparse world of unit cells in double-precision world positions. A position
// belongs to the cell that contains it (floor on each axis, see CellOf); a cell's
// centre ends in .5. Cells live in 32^3 chunks (voxel_chunk.h) created on demand
// when first written and keyed by chunk coordinate (cell >> 5, floor division).
//
//   vb::VoxelWorld world;                                   // has the "Default" voxel
//   vb::StockVoxels stock = world.AddStockDefinitions();    // grass, dirt, ...
//   world.PlaceVoxel({0.5, 8.5, 0.5}, stock.stone, false, vb::Color::White(), 1, 0, true);
//   world.IsVoxelAt({0.2, 8.9, 0.7});                       // true
//   vb::RaycastHit hit = world.Raycast(eye, forward, 1000);
//   world.RemeshDirty();       // once per frame, before drawing
//   world.ForEachChunk([&](const vb::VoxelChunk& c) { ... c.Mesh() ... });
//   world.SaveToFile(path, &error);  world.LoadFromFile(path, &error);
//
// Definitions: the world owns a table of VoxelDefinition; ids start at 1 (0 is
// empty) and pointers stay valid for the world's life. Names are unique: adding
// a name that exists gives back the existing definition. Definition pointers
// from elsewhere are matched by name (and added when unknown).
//
// Voxels: a cell holds a definition, a tint (Color32) and a texture rotation
// (0..3 quarter turns). A definition without content is stored and read back by
// GetVoxel but is not drawn, is not "a voxel" for IsVoxelAt, and does not hide
// neighbours; ray casts hit it with hasContent false (when minOpacity is 0).
//
// Redraw: writes mark their chunk dirty, and the neighbour chunks too when a
// border cell's opacity changed (their faces and occlusion read it).
// RemeshDirty(budget) meshes every chunk written with redraw now, then up to
// budget others; each chunk at most once per call. ChunkMesh::version tells the
// renderer when to upload again; ChunkSetVersion() when chunks came or went.
// With SetMeshWorkers the meshing runs on worker threads from snapshots taken
// in RemeshDirty: redraw-now chunks are meshed in parallel and shown when the
// call returns, the others are handed back by the next RemeshDirty (always
// then, so runs stay deterministic). A result older than the mesh a chunk
// already shows, or for a chunk since removed, is dropped.
//
// Saving (voxel_world_file.cpp): binary, checksummed, written atomically. A
// corrupt save is moved aside to "<path>.corrupt" (or ".corrupt-N") and the
// world starts empty; a missing save is a fresh world and not an error.
//
// Not thread safe: the game touches the world from the main thread only.
#pragma once

#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/math.h"
#include "platform/voxel/voxel_chunk.h"
#include "platform/voxel/voxel_model.h"

namespace vb {

class MeshWorkers;
struct MeshJob;

// What a cell holds; def == nullptr means empty.
struct VoxelData {
  const VoxelDefinition* def = nullptr;
  Color32 tint{0, 0, 0, 0};
  uint8_t rotation = 0;
  bool IsEmpty() const { return def == nullptr; }
};

struct RaycastHit {
  bool hit = false;
  Vector3d voxelCenter;
  Vector3Int cell;
  bool hasContent = false;
  Vector3Int normal;      // outward normal of the face the ray entered; (0,0,0) when it started inside
  double distance = 0;    // along the ray, from the origin to the entry point
};

// The definitions AddStockDefinitions provides (the terrain uses them).
struct StockVoxels {
  const VoxelDefinition* grass = nullptr;
  const VoxelDefinition* dirt = nullptr;
  const VoxelDefinition* stone = nullptr;
  const VoxelDefinition* wood = nullptr;
  const VoxelDefinition* leaves = nullptr;
  const VoxelDefinition* sand = nullptr;
};

struct PlaceSoundRequest {
  Vector3d position;
  const VoxelDefinition* def = nullptr;  // nullptr when the cell was cleared
};

enum class WorldLoadResult {
  Loaded,     // the world now holds the save
  Missing,    // no save at that path: a fresh, empty world; not an error
  Corrupt,    // bad save: moved aside to <path>.corrupt*, fresh world, error set
  ReadError,  // the file could not be read (left where it is), fresh world, error set
};

class VoxelWorld {
 public:
  // Cells beyond this distance from the origin on any axis are refused.
  static constexpr int kMaxCoordinate = 1 << 30;

  VoxelWorld();
  ~VoxelWorld();
  VoxelWorld(const VoxelWorld&) = delete;
  VoxelWorld& operator=(const VoxelWorld&) = delete;

  // --- Definitions ---------------------------------------------------------
  // Adds a definition (its id is assigned; an empty name becomes "Voxel<id>").
  // A name already in the table gives back that entry unchanged. nullptr when
  // the table is full (65535 definitions).
  const VoxelDefinition* AddDefinition(VoxelDefinition def);
  // The plain white opaque voxel named "Default", made with the world.
  const VoxelDefinition* DefaultVoxel() const { return defaultVoxel_; }
  const VoxelDefinition* FindDefinition(uint16_t id) const;  // nullptr for 0 or unknown
  const VoxelDefinition* FindDefinition(const std::string& name) const;
  // "Grass", "Dirt", "Stone", "Wood", "Leaves", "Sand"; safe to call again.
  StockVoxels AddStockDefinitions();
  // Definitions in the table, the default voxel included.
  size_t DefinitionCount() const { return definitions_.size() - 1; }

  // --- Writes --------------------------------------------------------------
  // The cell containing pos then holds def (nullptr = the default voxel) with
  // that tint and texture rotation (wrapped into 0..3), replacing its content.
  // amount <= 0 clears the cell instead. playSound reports a PlaceSoundRequest
  // to the hook. redrawNow: the next RemeshDirty draws the change whatever its
  // budget. false only for a position out of range (or NaN).
  bool PlaceVoxel(Vector3d pos, const VoxelDefinition* def, bool playSound, Color tint, int amount,
                  int texRotation, bool redrawNow);
  bool ClearVoxel(Vector3d pos, bool redrawNow);
  // The same by cell, for generators and loaders (no sound).
  bool SetVoxel(Vector3Int cell, const VoxelDefinition* def, Color32 tint = {255, 255, 255, 255},
                int texRotation = 0, bool redrawNow = false);
  bool ClearCell(Vector3Int cell, bool redrawNow = false);

  void SetPlaceSoundHook(std::function<void(const PlaceSoundRequest&)> hook) { soundHook_ = std::move(hook); }
  int PlaceSoundCount() const { return soundCount_; }
  const PlaceSoundRequest& LastPlaceSound() const { return lastSound_; }

  // --- Reads ---------------------------------------------------------------
  // Whether the cell holds a voxel with content. createMissingChunks makes the
  // (empty) chunk when there is none; otherwise nothing is allocated.
  // onlyRendered: count it only while its chunk's mesh is up to date.
  bool IsVoxelAt(Vector3d pos, bool createMissingChunks = false, bool onlyRendered = false);
  bool HasVoxel(Vector3Int cell) const;
  VoxelData GetVoxel(Vector3d pos) const;
  VoxelData GetCell(Vector3Int cell) const;

  // Walks the cells along the ray (Amanatides-Woo) and reports the first
  // non-empty cell whose opacity (1 for opaque definitions, else colour alpha
  // times tint alpha, 0 without content) is at least minOpacity, within
  // maxDistance. A ray starting inside such a cell hits at distance 0 with
  // normal (0,0,0). Creates no chunks unless createMissingChunks.
  RaycastHit Raycast(Vector3d origin, Vector3 direction, float maxDistance, float minOpacity = 0,
                     bool createMissingChunks = false);

  // --- Chunks and meshes ---------------------------------------------------
  // Meshes every dirty chunk written with redraw now, then up to budget other
  // dirty chunks (the rest wait for later calls). Returns how many it meshed.
  int RemeshDirty(int budget = std::numeric_limits<int>::max());
  // nullptr (the default): meshing happens inside RemeshDirty on this thread.
  // The pool must outlive the world's use of it.
  void SetMeshWorkers(MeshWorkers* workers);
  // Waits for the meshes still on the workers and shows them; how many were shown.
  int FinishMeshing();
  size_t DirtyChunkCount() const { return dirty_.size(); }
  size_t ChunkCount() const { return chunks_.size(); }
  const VoxelChunk* FindChunk(Vector3Int chunkCoord) const;
  void ForEachChunk(const std::function<void(const VoxelChunk&)>& fn) const;
  // Bumped whenever a chunk is created or removed (renderers drop stale buffers).
  uint64_t ChunkSetVersion() const { return chunkSetVersion_; }
  static Vector3Int ChunkCoordOf(Vector3Int cell) { return {cell.x >> kChunkShift, cell.y >> kChunkShift, cell.z >> kChunkShift}; }

  // Removes every chunk; definitions stay.
  void Clear();
  // Narrows every chunk's palette and index array; drops chunks left empty.
  void Compact();
  // Heap bytes held by chunks (and their meshes) and the chunk table.
  size_t MemoryBytes(bool includeMeshes = true) const;

  // --- Saving (voxel_world_file.cpp) ---------------------------------------
  // Writes the world atomically: a crash keeps the previous save.
  bool SaveToFile(const std::string& path, std::string* error) const;
  // true when the save was loaded. A missing file gives false with an empty
  // error and a fresh world; see Load for the distinct results. Definitions
  // are matched by name; the world's own win over the file's. error may be
  // nullptr; failures are also logged as errors.
  bool LoadFromFile(const std::string& path, std::string* error);
  WorldLoadResult Load(const std::string& path, std::string* error);
  // Removes the save at path; true when a file was removed.
  static bool DeleteSavedFile(const std::string& path);
  // How Load reads a file: 0 and the bytes, or an errno value (ENOENT:
  // missing). Tests swap it to fail reads that root would pass; empty
  // restores the real one.
  using FileReader = std::function<int(const std::string& path, std::string* data)>;
  static void SetFileReader(FileReader reader);

 private:
  struct Voxel {
    uint64_t key = 0;
    uint8_t flags = 0;
  };

  const VoxelDefinition* Adopt(const VoxelDefinition* def);
  Voxel MakeVoxel(const VoxelDefinition* def, Color32 tint, int rotation) const;
  // The id and flags of def (nullptr = default voxel), remembered for the next write.
  void UseDefinition(const VoxelDefinition* def);
  bool PlaceVoxelSlow(Vector3d pos, const VoxelDefinition* def, bool playSound, Color tint, int amount,
                      int texRotation, bool redrawNow);
  VB_ALWAYS_INLINE bool WriteCell(Vector3Int cell, Voxel voxel, bool redrawNow);
  VoxelChunk* ChunkForWrite(Vector3Int chunkCoord, bool creating);
  VoxelChunk* LookupChunk(Vector3Int chunkCoord) const;
  VoxelChunk* GetOrCreateChunk(Vector3Int chunkCoord);
  void MarkDirty(VoxelChunk* chunk, bool urgent);
  void MarkNeighbours(VoxelChunk* chunk, int lx, int ly, int lz, bool urgent);
  void Remesh(VoxelChunk* chunk);
  struct InFlight {
    std::shared_ptr<MeshJob> job;
    Vector3Int coord;
    uint64_t serial = 0, ticket = 0;
  };
  void Neighbours(const VoxelChunk* chunk, const VoxelChunk* around[27]) const;
  InFlight SubmitMesh(VoxelChunk* chunk);
  int ApplyMesh(InFlight& done);
  bool CellHit(Vector3Int cell, float minOpacity, bool createMissingChunks, RaycastHit* hit);
  float Opacity(const PaletteEntry& e) const;
  bool Stops(const VoxelChunk& chunk, int local, float minOpacity, bool* hasContent) const;

  // The cell holding p; false when p is out of range or NaN.
  static bool CellFrom(Vector3d p, Vector3Int* cell) {
    constexpr double kLimit = kMaxCoordinate;
    if (!(std::fabs(p.x) < kLimit && std::fabs(p.y) < kLimit && std::fabs(p.z) < kLimit)) return false;
    // floor() without a library call; exact in this range.
    auto floorInt = [](double v) {
      int t = static_cast<int>(v);
      return t - (v < t);
    };
    *cell = {floorInt(p.x), floorInt(p.y), floorInt(p.z)};
    return true;
  }
  static bool InRange(Vector3Int c) {
    return c.x > -kMaxCoordinate && c.x < kMaxCoordinate && c.y > -kMaxCoordinate && c.y < kMaxCoordinate &&
           c.z > -kMaxCoordinate && c.z < kMaxCoordinate;
  }

  std::deque<VoxelDefinition> definitions_;  // [0] is the empty slot
  std::unordered_map<std::string, const VoxelDefinition*> byName_;
  const VoxelDefinition* defaultVoxel_ = nullptr;

  std::unordered_map<Vector3Int, std::unique_ptr<VoxelChunk>, Vector3IntHash> chunks_;
  // The last chunk looked up; chunk == nullptr with cacheValid_ caches a missing chunk.
  mutable Vector3Int cacheCoord_;
  mutable VoxelChunk* cacheChunk_ = nullptr;
  mutable bool cacheValid_ = false;
  // The last definition written, as passed in (only our own pointers or nullptr).
  const VoxelDefinition* lastDef_ = nullptr;
  uint16_t lastDefId_ = 0;
  uint8_t lastDefFlags_ = 0;
  bool lastDefValid_ = false;
  std::vector<VoxelChunk*> dirty_;
  uint64_t chunkSetVersion_ = 0;
  uint64_t chunkSerial_ = 0, meshTicket_ = 0;
  MeshWorkers* workers_ = nullptr;
  std::vector<InFlight> inFlight_;  // handed back by the next RemeshDirty

  // The last tint converted by PlaceVoxel; most writes reuse it.
  Color lastTint_ = Color::White();
  Color32 lastTint32_{255, 255, 255, 255};

  std::function<void(const PlaceSoundRequest&)> soundHook_;
  int soundCount_ = 0;
  PlaceSoundRequest lastSound_;
};

// --- Write fast paths: a write into a chunk that exists, with a palette entry
// it already has, stays in these few lines. -------------------------------

VB_ALWAYS_INLINE bool VoxelWorld::PlaceVoxel(Vector3d pos, const VoxelDefinition* def, bool playSound, Color tint,
                                             int amount, int texRotation, bool redrawNow) {
  Vector3Int cell;
  if (!CellFrom(pos, &cell)) return false;
  if (amount <= 0 || playSound || !lastDefValid_ || def != lastDef_ || !(tint == lastTint_)) {
    return PlaceVoxelSlow(pos, def, playSound, tint, amount, texRotation, redrawNow);
  }
  return WriteCell(cell, {PaletteKey(lastDefId_, lastTint32_, uint8_t(texRotation & 3)), lastDefFlags_}, redrawNow);
}

VB_ALWAYS_INLINE bool VoxelWorld::SetVoxel(Vector3Int cell, const VoxelDefinition* def, Color32 tint,
                                           int texRotation, bool redrawNow) {
  if (!InRange(cell)) return false;
  if (!lastDefValid_ || def != lastDef_) UseDefinition(def);
  return WriteCell(cell, {PaletteKey(lastDefId_, tint, uint8_t(texRotation & 3)), lastDefFlags_}, redrawNow);
}

VB_ALWAYS_INLINE bool VoxelWorld::WriteCell(Vector3Int cell, Voxel voxel, bool redrawNow) {
  const Vector3Int cc = ChunkCoordOf(cell);
  VoxelChunk* chunk = (cacheChunk_ && cc == cacheCoord_) ? cacheChunk_ : ChunkForWrite(cc, voxel.key != 0);
  if (!chunk) return true;  // clearing where nothing was
  const int lx = cell.x & kChunkMask, ly = cell.y & kChunkMask, lz = cell.z & kChunkMask;
  const VoxelChunk::WriteResult r = chunk->Write(ChunkCellIndex(lx, ly, lz), voxel.key, voxel.flags);
  if (!r.changed) {
    // The same voxel again: only a pending redraw may become urgent.
    if (redrawNow && chunk->dirty_) chunk->urgent_ = true;
    return true;
  }
  if (!chunk->dirty_ || (redrawNow && !chunk->urgent_)) MarkDirty(chunk, redrawNow);
  if (r.opaqueChanged && (((lx + 1) & kChunkMask) <= 1 || ((ly + 1) & kChunkMask) <= 1 || ((lz + 1) & kChunkMask) <= 1)) {
    MarkNeighbours(chunk, lx, ly, lz, redrawNow);
  }
  return true;
}

}  // namespace vb
