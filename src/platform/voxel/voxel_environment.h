// voxel_environment.h: the voxel world as a scene component.
//
//   auto* env = go->AddComponent<vb::VoxelEnvironment>();
//   env->world.PlaceVoxel(...);
//   env->savePath = dataDir + "/world.vxw";
//   if (!env->LoadWorld()) ...make a fresh world...;   // saved on pause and quit
//
// A save that cannot be read (permissions, a bad disk) is never saved over:
// that session goes to "<savePath>.fresh" (or ".fresh-N", a name not taken
// yet; when none is free it is not saved), and the next start tries the
// player's file again. A corrupt save is
// moved aside by the world (voxel_world.h) and the path is used as usual.
//
// DeleteSavedWorld removes the save, and the automatic saves on pause and
// quit then wait until the world changes again: otherwise the next pause
// would write back the very world the player just deleted. An explicit
// SaveWorld always writes.
//
// It remeshes the world once per frame before anything is drawn, so "redraw
// now" changes are visible in the frame that made them; other changes are
// meshed on worker threads and shown a frame later. The renderer finds
// it with FindObjectOfType.
#pragma once

#include <string>

#include "platform/engine/engine.h"
#include "platform/voxel/voxel_world.h"

namespace vb {

class VoxelEnvironment : public MonoBehaviour {
 public:
  VoxelWorld world;
  StockVoxels stock = world.AddStockDefinitions();
  // Empty: nothing is loaded or saved.
  std::string savePath;
  // How many chunks without redraw now are meshed per frame.
  int remeshBudget = 64;
  // Mesh on the shared worker pool (voxel_mesh_workers.h); false meshes on the main thread.
  bool meshOnWorkers = true;
  int remeshedLastFrame = 0;

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Loads the save; gives false when there was none or it was unusable (then the world is empty).
  bool LoadWorld();
  bool SaveWorld();
  void DeleteSavedWorld();
  // Deleted, and nothing written into the world since.
  bool saveDeleted() const;
  // Where SaveWorld writes: savePath, or the file beside it after a read
  // error (empty, and nothing is saved, when no name beside it was free).
  const std::string& savingTo() const { return readFailed_ ? savingTo_ : savePath; }

 private:
  void AutoSave();

  int system_ = 0;
  bool readFailed_ = false;
  std::string savingTo_;
  bool deleted_ = false;
  uint64_t chunkSetAtDelete_ = 0;
};

}  // namespace vb
