// The pthread build of voxel_web_check.cpp.
// sources: src/platform/voxel/voxel_world.cpp src/platform/voxel/voxel_world_file.cpp src/platform/voxel/voxel_chunk.cpp src/platform/voxel/voxel_mesher.cpp src/platform/voxel/voxel_mesh_workers.cpp src/platform/voxel/voxel_terrain.cpp src/platform/voxel/voxel_raycast.cpp src/platform/storage/persistent_data_web.cpp src/platform/engine/log.cpp
// flags: -lidbfs.js -pthread -sPTHREAD_POOL_SIZE=4
#include "voxel_web_check.cpp"
