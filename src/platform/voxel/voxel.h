// voxel.h: the voxel world engine: what the game builds into and walks on.
//
//   auto* env = go->AddComponent<vb::VoxelEnvironment>();   // the world in a scene
//   env->world().PlaceVoxel(...);                             // voxel_world.h: cells, ray casts, saves
//   auto model = vb::LoadVoxFile("assets/models/House.vox", &error);  // vox_reader.h
//   auto shared = vb::Resources::Load<vb::ModelDefinition>("models/House");  // model_resource.h
//   GameObject* bp = vb::CreateModelHighlight(*model, pivot);  // a translucent blueprint
//
// Also here: chunks and their meshes (voxel_chunk.h, voxel_mesher.h: 8-byte
// packed quads), the worker pool that remeshes off the main thread
// (voxel_mesh_workers.h), the terrain generators, the third-person character
// controller and the default inventory window. Positions are doubles; cells are integer triples.
#pragma once

#include "platform/voxel/character_controller.h"
#include "platform/voxel/inventory_window.h"
#include "platform/voxel/model_highlight.h"
#include "platform/voxel/model_resource.h"
#include "platform/voxel/vox_reader.h"
#include "platform/voxel/vox_writer.h"
#include "platform/voxel/voxel_environment.h"
#include "platform/voxel/voxel_mesh_workers.h"
#include "platform/voxel/voxel_model.h"
#include "platform/voxel/voxel_terrain.h"
#include "platform/voxel/voxel_world.h"
