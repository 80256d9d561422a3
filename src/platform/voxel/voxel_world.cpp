/*
 * Stores voxels in chunks found by coordinate and keeps their meshes up to date. Placing a voxel
 * first resolves its definition to one in the world's own table, then writes a cell holding that
 * definition's id and flags. Changed chunks wait in dirty_ until RemeshDirty meshes them, either
 * at once or from snapshots on worker threads. Serials and tickets decide whether a finished mesh
 * still belongs to its chunk and is newer than the one shown. Reads go through a one-chunk cache
 * that must be reset whenever chunks are removed.
 */
#include "platform/voxel/voxel_world.h"

#include <cmath>

#include "platform/engine/log.h"
#include "platform/voxel/voxel_mesh_workers.h"

namespace vb {
namespace {

inline int LocalCell(Vector3Int c) { return ChunkCellIndex(c.x & kChunkMask, c.y & kChunkMask, c.z & kChunkMask); }

}  // namespace

// Id 0 is taken by the empty entry before anything else is added, so the default voxel gets id 1
// and a zero definition can stand for an empty cell.
VoxelWorld::VoxelWorld() {
  definitions_.emplace_back();  // id 0: empty
  definitions_[0].name.clear();
  VoxelDefinition def;
  def.name = "Default";
  def.colour = Color::White();
  def.texture = 0;
  def.opaque = true;
  def.hasContent = true;
  defaultVoxel_ = AddDefinition(def);
}

// Jobs still on the workers own their data; their results are simply never read.
VoxelWorld::~VoxelWorld() = default;

// --- Definitions -------------------------------------------------------------

const VoxelDefinition* VoxelWorld::AddDefinition(VoxelDefinition def) {
  if (def.name.empty()) def.name = "Voxel" + std::to_string(definitions_.size());
  auto it = byName_.find(def.name);
  // The first definition of a name wins: adding another returns the existing one and ignores the
  // new colour, texture and flags.
  if (it != byName_.end()) return it->second;
  // Ids have 16 bits, so the last one handed out is 65535.
  if (definitions_.size() > 0xFFFF) {
    Debug::LogError("Voxel definition table is full; cannot add \"" + def.name + "\"");
    return nullptr;
  }
  def.id = static_cast<uint16_t>(definitions_.size());
  definitions_.push_back(std::move(def));
  // This address is handed out and kept in byName_, so definitions_ must not move its elements as
  // it grows.
  const VoxelDefinition* added = &definitions_.back();
  byName_.emplace(added->name, added);
  return added;
}

const VoxelDefinition* VoxelWorld::FindDefinition(uint16_t id) const {
  // The empty entry is reported as no definition, just like an unknown id.
  if (id == 0 || id >= definitions_.size()) return nullptr;
  return &definitions_[id];
}

const VoxelDefinition* VoxelWorld::FindDefinition(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

// Calling it again is harmless: AddDefinition returns the entries already there under these names.
StockVoxels VoxelWorld::AddStockDefinitions() {
  auto add = [this](const char* name, Color colour, int texture) {
    VoxelDefinition d;
    d.name = name;
    d.colour = colour;
    d.texture = texture;
    return AddDefinition(d);
  };
  StockVoxels s;
  s.grass = add("Grass", {0.36f, 0.66f, 0.25f}, 1);
  s.dirt = add("Dirt", {0.47f, 0.33f, 0.21f}, 2);
  s.stone = add("Stone", {0.52f, 0.52f, 0.55f}, 3);
  s.wood = add("Wood", {0.45f, 0.31f, 0.17f}, 4);
  s.leaves = add("Leaves", {0.24f, 0.52f, 0.19f}, 5);
  s.sand = add("Sand", {0.87f, 0.80f, 0.56f}, 6);
  return s;
}

// Turns a caller's pointer into one from this world's table, falling back to the default voxel for
// null, for a nameless foreign definition or when the table is full.
const VoxelDefinition* VoxelWorld::Adopt(const VoxelDefinition* def) {
  if (!def) return defaultVoxel_;
  // A foreign definition may carry an id that is also in use here, so the address has to match as
  // well.
  if (def->id < definitions_.size() && &definitions_[def->id] == def && def->id != 0) return def;
  // A definition made elsewhere (a model file): ours is the one of that name.
  if (def->name.empty()) {
    Debug::LogWarning("Voxel definition without a name is not in the world; using the default voxel");
    return defaultVoxel_;
  }
  const VoxelDefinition* ours = FindDefinition(def->name);
  if (ours) return ours;
  // The copy gets an id of its own here; the one it came with is overwritten.
  ours = AddDefinition(*def);
  return ours ? ours : defaultVoxel_;
}

VoxelWorld::Voxel VoxelWorld::MakeVoxel(const VoxelDefinition* def, Color32 tint, int rotation) const {
  uint8_t flags = kVoxelNonEmpty;
  // Opaque is set only together with content, so a voxel without content never hides faces,
  // whatever its definition says.
  if (def->hasContent) flags |= kVoxelContent | (def->opaque ? kVoxelOpaque : 0);
  if (def->hasContent && Color32::FromColor(def->colour).a < 255) flags |= kVoxelClearDefinition;
  // Masking wraps quarter turns: 5 becomes 1 and -1 becomes 3.
  return {PaletteKey(def->id, tint, static_cast<uint8_t>(rotation & 3)), flags};
}

// --- Writes ------------------------------------------------------------------

void VoxelWorld::UseDefinition(const VoxelDefinition* def) {
  const VoxelDefinition* ours = Adopt(def);
  // Only the flags are kept from this voxel, and they do not depend on tint or rotation, so any
  // values will do.
  const Voxel v = MakeVoxel(ours, {}, 0);
  lastDefId_ = ours->id;
  lastDefFlags_ = v.flags;
  // Only our own pointers are remembered: a foreign one may be freed and its
  // address reused for another definition.
  lastDefValid_ = def == nullptr || def == ours;
  lastDef_ = def;
}

// An amount of zero or less leaves the voxel empty and so clears the cell. The result says whether
// pos named a usable cell, not whether anything changed.
bool VoxelWorld::PlaceVoxelSlow(Vector3d pos, const VoxelDefinition* def, bool playSound, Color tint, int amount,
                                int texRotation, bool redrawNow) {
  Vector3Int cell;
  if (!CellFrom(pos, &cell)) return false;
  Voxel voxel;
  const VoxelDefinition* placed = nullptr;
  if (amount > 0) {
    UseDefinition(def);
    // Looked up by id because def may be null or foreign; the sound event then carries the world's
    // own pointer, or null for a removal.
    placed = FindDefinition(lastDefId_);
    // The converted tint is remembered, so a run of placements in one colour converts it once.
    if (!(tint == lastTint_)) {
      lastTint_ = tint;
      lastTint32_ = Color32::FromColor(tint);
    }
    voxel = {PaletteKey(lastDefId_, lastTint32_, static_cast<uint8_t>(texRotation & 3)), lastDefFlags_};
  }
  WriteCell(cell, voxel, redrawNow);
  // Comes after the write, so a hook that reads the world finds the new voxel.
  if (playSound) {
    ++soundCount_;
    lastSound_ = {pos, placed};
    if (soundHook_) soundHook_(lastSound_);
  }
  return true;
}

bool VoxelWorld::ClearVoxel(Vector3d pos, bool redrawNow) {
  Vector3Int cell;
  if (!CellFrom(pos, &cell)) return false;
  return WriteCell(cell, {}, redrawNow);
}

bool VoxelWorld::ClearCell(Vector3Int cell, bool redrawNow) {
  if (!InRange(cell)) return false;
  return WriteCell(cell, {}, redrawNow);
}

VoxelChunk* VoxelWorld::ChunkForWrite(Vector3Int cc, bool creating) {
  // Without creating, the result is null for a missing chunk.
  return creating ? GetOrCreateChunk(cc) : LookupChunk(cc);
}

void VoxelWorld::MarkDirty(VoxelChunk* chunk, bool urgent) {
  // The flag mirrors membership of dirty_, so a chunk is listed once however many of its cells
  // change. Urgency can only be raised here; meshing resets it.
  if (!chunk->dirty_) {
    chunk->dirty_ = true;
    dirty_.push_back(chunk);
  }
  chunk->urgent_ = chunk->urgent_ || urgent;
}

// Each border coordinate points at the chunk beyond it, and every combination of those directions
// is marked. With kChunkMask 31, cell (0, 31, 5) gives sides (-1, 1, 0) and marks three chunks:
// left, above and the one diagonal to both. A corner cell marks up to seven.
void VoxelWorld::MarkNeighbours(VoxelChunk* chunk, int lx, int ly, int lz, bool urgent) {
  auto side = [](int l) { return l == 0 ? -1 : (l == kChunkMask ? 1 : 0); };
  const int sx = side(lx), sy = side(ly), sz = side(lz);
  if ((sx | sy | sz) == 0) return;
  // Faces and corner occlusion of every chunk touching this cell read it.
  const Vector3Int c = chunk->Coord();
  for (int dz = 0; dz <= (sz != 0); ++dz) {
    for (int dy = 0; dy <= (sy != 0); ++dy) {
      for (int dx = 0; dx <= (sx != 0); ++dx) {
        if ((dx | dy | dz) == 0) continue;
        // Searching the table directly leaves the cache on its current chunk.
        auto it = chunks_.find({c.x + dx * sx, c.y + dy * sy, c.z + dz * sz});
        if (it != chunks_.end()) MarkDirty(it->second.get(), urgent);
      }
    }
  }
}

// --- Chunks ------------------------------------------------------------------

VoxelChunk* VoxelWorld::LookupChunk(Vector3Int cc) const {
  // Misses are cached too, as a null chunk, so creating a chunk has to refresh the entry. Even
  // const reads write it, so they must not run on several threads at once.
  if (cacheValid_ && cc == cacheCoord_) return cacheChunk_;
  auto it = chunks_.find(cc);
  cacheCoord_ = cc;
  cacheChunk_ = it == chunks_.end() ? nullptr : it->second.get();
  cacheValid_ = true;
  return cacheChunk_;
}

VoxelChunk* VoxelWorld::GetOrCreateChunk(Vector3Int cc) {
  auto [it, added] = chunks_.try_emplace(cc);
  if (added) {
    it->second = std::make_unique<VoxelChunk>(cc);
    // Tells this chunk from an earlier one at the same coordinate, which ApplyMesh relies on.
    it->second->serial_ = ++chunkSerial_;
    ++chunkSetVersion_;
  }
  cacheCoord_ = cc;
  cacheChunk_ = it->second.get();
  cacheValid_ = true;
  return cacheChunk_;
}

const VoxelChunk* VoxelWorld::FindChunk(Vector3Int chunkCoord) const {
  auto it = chunks_.find(chunkCoord);
  return it == chunks_.end() ? nullptr : it->second.get();
}

void VoxelWorld::ForEachChunk(const std::function<void(const VoxelChunk&)>& fn) const {
  for (const auto& [coord, chunk] : chunks_) fn(*chunk);
}

void VoxelWorld::Neighbours(const VoxelChunk* chunk, const VoxelChunk* around[27]) const {
  const Vector3Int c = chunk->Coord();
  for (int dz = -1; dz <= 1; ++dz) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        // Missing neighbours become nullptr, which the mesher takes as air.
        around[NeighbourSlot(dx, dy, dz)] = (dx | dy | dz) ? FindChunk({c.x + dx, c.y + dy, c.z + dz}) : chunk;
      }
    }
  }
}

// Meshes on the calling thread. The new ticket outranks jobs already in flight for this chunk, so
// their older results are dropped on arrival. The caller must take the chunk out of dirty_.
void VoxelWorld::Remesh(VoxelChunk* chunk) {
  const VoxelChunk* around[27];
  Neighbours(chunk, around);
  MeshChunk(*chunk, around, &chunk->mesh_);
  ++chunk->mesh_.version;
  chunk->meshTicket_ = ++meshTicket_;
  chunk->dirty_ = false;
  chunk->urgent_ = false;
}

VoxelWorld::InFlight VoxelWorld::SubmitMesh(VoxelChunk* chunk) {
  const VoxelChunk* around[27];
  Neighbours(chunk, around);
  InFlight f{std::make_shared<MeshJob>(), chunk->Coord(), chunk->serial_, ++meshTicket_};
  // The snapshot has to be complete before Submit, since a worker may start at once. Flags are
  // cleared for the state just copied, so a later write marks the chunk dirty again.
  f.job->snapshot.Take(*chunk, around);
  chunk->dirty_ = false;
  chunk->urgent_ = false;
  ++chunk->pending_;
  workers_->Submit(f.job);
  return f;
}

int VoxelWorld::ApplyMesh(InFlight& f) {
  auto it = chunks_.find(f.coord);
  // A chunk removed and created again at this coordinate has another serial, so it does not
  // receive its predecessor's mesh.
  if (it == chunks_.end() || it->second->serial_ != f.serial) return 0;  // the chunk is gone
  VoxelChunk* c = it->second.get();
  // Lowered even if the mesh is then dropped, because the job is over either way.
  --c->pending_;
  // If ticket 9 is already shown, a late ticket 7 is dropped rather than bringing old voxels back.
  if (f.ticket < c->meshTicket_) return 0;  // it already shows a newer mesh
  ChunkMesh& m = c->mesh_;
  // Swapping avoids copying the buffers. The version is counted on the chunk instead of being
  // taken from the job, so it keeps rising.
  m.quads.swap(f.job->mesh.quads);
  m.materials.swap(f.job->mesh.materials);
  m.opaqueCount = f.job->mesh.opaqueCount;
  ++m.version;
  c->meshTicket_ = f.ticket;
  return 1;
}

void VoxelWorld::SetMeshWorkers(MeshWorkers* workers) {
  if (workers == workers_) return;
  // Must run before the switch, as it waits on the workers that hold the jobs.
  FinishMeshing();
  workers_ = workers;
}

int VoxelWorld::FinishMeshing() {
  if (inFlight_.empty()) return 0;
  std::vector<std::shared_ptr<MeshJob>> jobs;
  for (const InFlight& f : inFlight_) jobs.push_back(f.job);
  workers_->Wait(jobs);
  int shown = 0;
  for (InFlight& f : inFlight_) shown += ApplyMesh(f);
  inFlight_.clear();
  return shown;
}

// Urgent chunks are meshed whatever the budget, which limits only the others. With workers, those
// others appear at the next call or at FinishMeshing, so the returned count covers earlier jobs
// and this call's urgent ones.
int VoxelWorld::RemeshDirty(int budget) {
  if (workers_) {
    // Last call's meshes first (usually long done), so a result never waits a second frame.
    int done = FinishMeshing();
    std::vector<InFlight> urgent;
    for (VoxelChunk* c : dirty_) {
      if (c->urgent_) urgent.push_back(SubmitMesh(c));
    }
    size_t kept = 0;
    for (VoxelChunk* c : dirty_) {
      // Submitting cleared the flag, so urgent chunks drop out of the list here.
      if (!c->dirty_) continue;
      if (budget > 0) {
        inFlight_.push_back(SubmitMesh(c));
        --budget;
      } else {
        // Compacts the list in place, keeping its order: five ordinary chunks with a budget of 2
        // leave the last three for the next call.
        dirty_[kept++] = c;
      }
    }
    dirty_.resize(kept);
    // Waiting comes last, so the workers already have the budgeted jobs as well.
    if (!urgent.empty()) {
      std::vector<std::shared_ptr<MeshJob>> jobs;
      for (const InFlight& f : urgent) jobs.push_back(f.job);
      workers_->Wait(jobs);
      for (InFlight& f : urgent) done += ApplyMesh(f);
    }
    return done;
  }
  int done = 0;
  for (VoxelChunk* c : dirty_) {
    if (c->urgent_) {
      Remesh(c);
      ++done;
    }
  }
  size_t kept = 0;
  for (VoxelChunk* c : dirty_) {
    // Skips chunks meshed by the urgent pass.
    if (!c->dirty_) continue;
    if (budget > 0) {
      Remesh(c);
      --budget;
      ++done;
    } else {
      dirty_[kept++] = c;
    }
  }
  dirty_.resize(kept);
  return done;
}

void VoxelWorld::Clear() {
  chunks_.clear();
  // The list holds raw pointers into chunks_, so the two must be emptied together. Jobs in flight
  // may remain: ApplyMesh finds no chunk with their serial.
  dirty_.clear();
  cacheValid_ = false;
  cacheChunk_ = nullptr;
  ++chunkSetVersion_;
}

void VoxelWorld::Compact() {
  bool removed = false;
  for (auto it = chunks_.begin(); it != chunks_.end();) {
    VoxelChunk* c = it->second.get();
    c->Compact();
    if (c->NonEmptyCount() == 0) {
      // Has to happen before the erase below frees the chunk. Its neighbours need no remesh, since
      // an empty chunk and a missing one both mesh as air.
      if (c->dirty_) std::erase(dirty_, c);
      it = chunks_.erase(it);
      removed = true;
    } else {
      ++it;
    }
  }
  if (removed) {
    cacheValid_ = false;
    cacheChunk_ = nullptr;
    ++chunkSetVersion_;
  }
}

// An estimate based on a typical hash node layout; definitions and jobs in flight are not counted.
size_t VoxelWorld::MemoryBytes(bool includeMeshes) const {
  // Chunk table: buckets plus one node (key, pointer, hash link) per chunk.
  size_t bytes = chunks_.bucket_count() * sizeof(void*) +
                 chunks_.size() * (sizeof(Vector3Int) + sizeof(void*) * 2 + sizeof(size_t));
  for (const auto& [coord, chunk] : chunks_) bytes += chunk->MemoryBytes(includeMeshes);
  bytes += dirty_.capacity() * sizeof(VoxelChunk*);
  return bytes;
}

// --- Reads -------------------------------------------------------------------

bool VoxelWorld::IsVoxelAt(Vector3d pos, bool createMissingChunks, bool onlyRendered) {
  Vector3Int cell;
  if (!CellFrom(pos, &cell)) return false;
  const Vector3Int cc = ChunkCoordOf(cell);
  VoxelChunk* chunk = LookupChunk(cc);
  if (!chunk) {
    // A chunk created here is empty, so the answer is false either way.
    if (createMissingChunks) GetOrCreateChunk(cc);
    return false;
  }
  if (!chunk->HasContent(LocalCell(cell))) return false;
  // With onlyRendered, a voxel counts only once its chunk has no change waiting and no mesh job
  // outstanding.
  return !(onlyRendered && (chunk->dirty_ || chunk->pending_));
}

bool VoxelWorld::HasVoxel(Vector3Int cell) const {
  if (!InRange(cell)) return false;
  const VoxelChunk* chunk = LookupChunk(ChunkCoordOf(cell));
  return chunk && chunk->HasContent(LocalCell(cell));
}

VoxelData VoxelWorld::GetVoxel(Vector3d pos) const {
  Vector3Int cell;
  if (!CellFrom(pos, &cell)) return {};
  return GetCell(cell);
}

VoxelData VoxelWorld::GetCell(Vector3Int cell) const {
  if (!InRange(cell)) return {};
  const VoxelChunk* chunk = LookupChunk(ChunkCoordOf(cell));
  if (!chunk) return {};
  const PaletteEntry& e = chunk->At(LocalCell(cell));
  // Only empty cells give an empty result: a voxel without content is returned here although
  // HasVoxel denies it.
  if (e.definition == 0) return {};
  return {&definitions_[e.definition], e.tint, e.rotation};
}

}  // namespace vb
