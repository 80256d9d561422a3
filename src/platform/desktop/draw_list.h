// draw_list.h: what the renderer draws of the game's objects, worked out on the CPU.
//
//   std::vector<vb::DrawItem> items = vb::CollectDrawItems(engine.FindObjectsOfType<vb::MeshRenderer>(), eye);
//   vb::SortForDrawing(items);   // opaque, then translucent back to front
//   for (auto& it : items) ... it.transform is camera-relative ...
//
// Every enabled MeshRenderer on an active object with a MeshFilter gives one
// item per material: Cube a unit cube centred on the transform (scaled and
// turned by it), VoxelModel the model's blueprint (always shaded by the sun,
// so its shape reads through the translucency), Character a small voxel
// figure made of boxes (each box its own item). A material's shader name
// picks the style: "Standard" lit, "Unlit/Color" and "Sprites/Default"
// plain colour, "Voxel/Edge Highlight" the cube's edges only; anything else
// draws lit.
//
// Order: opaque items (render queue below 2500 and colour alpha 1) by queue,
// near to far; then translucent ones by queue and, within a queue, far to
// near. Depth writes are off for translucent items.
//
// Blueprint placement matches the builder: a bit's cell (x, y, z), decoded
// from its voxel index (x + z * sizeX + y * sizeX * sizeZ) as
// x = offsetX - sizeX / 2 + dx, y = offsetY + dy, z = offsetZ - sizeZ / 2 + dz
// (integer halves), is centred at Snap(position) + rotation * (x, y, z), where
// Snap floors each axis and adds 0.5: the object's position is the
// footprint's pivot at its bottom, and that cell centre is exactly where a
// build started from that pivot puts the voxel.
// A filter with snapToCells off (character figures, weapons) draws the same
// cells at the object's own position, turn and scale, without the snap.
#pragma once

#include <vector>

#include "platform/desktop/render_math.h"
#include "platform/render/render.h"
#include "platform/voxel/voxel_model.h"

namespace vb {

enum class DrawStyle { Lit, Unlit, EdgeHighlight };

struct DrawItem {
  MeshKind mesh = MeshKind::Cube;              // Cube or VoxelModel (characters become cubes)
  const ModelDefinition* model = nullptr;      // for VoxelModel
  Mat4 transform;                              // local to camera-relative world
  DrawStyle style = DrawStyle::Lit;
  Color color = Color::White();
  float edgeWidth = 0.1f;                      // for EdgeHighlight, 0.01..0.5 of the cube
  int queue = 2000;
  bool translucent = false;
  float distance = 0;                          // eye to the object's position
  int order = 0;                               // collection order, the last tie break
};

DrawStyle StyleOf(const Material* material);
bool IsTranslucent(const Material& material);

std::vector<DrawItem> CollectDrawItems(const std::vector<MeshRenderer*>& renderers, Vector3d eye);
void SortForDrawing(std::vector<DrawItem>& items);

// Where a blueprint's cell (0, 0, 0) sits: floor + 0.5 per axis.
Vector3 BlueprintOrigin(Vector3 pivot);

struct BlueprintCell {
  Vector3Int cell;  // relative to BlueprintOrigin, before the object's rotation
  Color color;      // the bit's voxel colour times its tint
};
// The model's drawn cells in bit order; empty bits are left out and a cell
// named twice keeps its last bit.
std::vector<BlueprintCell> BlueprintCells(const ModelDefinition& model);

// The boxes of the character figure: centre and size in the object's space
// (feet at the origin, facing +z, about 1.8 tall) and their colour.
struct CharacterBox {
  Vector3 center;
  Vector3 size;
  Color color;
};
std::vector<CharacterBox> CharacterBoxes(Color bodyColor);

}  // namespace vb
