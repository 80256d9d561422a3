// model_highlight.h: a model shown as a translucent blueprint in the world.
//
//   GameObject* bp = vb::CreateModelHighlight(model, pivot);  // pivot: footprint centre, bottom
//   bp->SetActive(false);  bp->transform()->set_localRotation(...);
//
// The object carries a MeshFilter of kind VoxelModel and a renderer with a
// translucent material; the renderer draws each bit where a build started
// at this pivot would put it.
#pragma once

#include "platform/render/render.h"
#include "platform/voxel/voxel_model.h"

namespace vb {

GameObject* CreateModelHighlight(const ModelDefinition* model, Vector3d position);

}  // namespace vb
