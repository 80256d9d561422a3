/*
 * Turns mesh renderers into a flat list of draw items on the CPU and puts that list in drawing
 * order, without any GL call. CollectDrawItems reads each usable renderer's filter, transform and
 * materials, gets style and blending from StyleOf and IsTranslucent, and breaks characters into
 * cubes with CharacterBoxes. SortForDrawing then needs only the queue, distance and order stored
 * in the items. BlueprintCells stands apart from that path: it decodes a model's bits into
 * coloured cells for building a mesh.
 */
#include "platform/desktop/draw_list.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace vb {

DrawStyle StyleOf(const Material* material) {
  if (!material || !material->shader) return DrawStyle::Lit;
  const std::string& n = material->shader->name;
  if (n == "Unlit/Color" || n == "Sprites/Default") return DrawStyle::Unlit;
  if (n == "Voxel/Edge Highlight") return DrawStyle::EdgeHighlight;
  return DrawStyle::Lit;
}

bool IsTranslucent(const Material& material) {
  return material.renderQueue >= 2500 || material.color().a < 1.0f;
}

// Floor, unlike truncation, keeps the cells even across zero: 2.7 gives 2.5 and -0.2 gives -0.5,
// where truncation would give 0.5.
Vector3 BlueprintOrigin(Vector3 pivot) {
  return {std::floor(pivot.x) + 0.5f, std::floor(pivot.y) + 0.5f, std::floor(pivot.z) + 0.5f};
}

std::vector<BlueprintCell> BlueprintCells(const ModelDefinition& model) {
  std::vector<BlueprintCell> out;
  // Sizes below 1 count as 1, so the divisions by layer and sx below cannot be by zero.
  int sx = std::max(model.sizeX, 1), sz = std::max(model.sizeZ, 1);
  int layer = sx * sz;
  // Maps a cell to its index in out, so a repeated cell recolours its first entry and the order of
  // first appearance stays.
  std::unordered_map<Vector3Int, size_t, Vector3IntHash> seen;
  out.reserve(model.bits.size());
  for (const ModelBit& bit : model.bits) {
    if (bit.isEmpty || bit.voxelIndex < 0) continue;
    // With sizeX 3 and sizeZ 2 a layer holds 6 cells, so index 10 gives dy 1 and rem 4, then dx 1
    // and dz 1. The halves are 1 and 1, which puts the cell at (offsetX, offsetY + 1, offsetZ).
    int dy = bit.voxelIndex / layer, rem = bit.voxelIndex % layer;
    Vector3Int cell{model.offsetX - sx / 2 + rem % sx, model.offsetY + dy, model.offsetZ - sz / 2 + rem / sx};
    Color base = bit.voxelDefinition ? bit.voxelDefinition->colour : Color::White();
    Color tint = bit.color.ToColor();
    Color c{base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a};
    auto [it, fresh] = seen.emplace(cell, out.size());
    if (fresh)
      out.push_back({cell, c});
    else
      out[it->second].color = c;
  }
  return out;
}

// The boxes stack without gaps: legs 0 to 0.8, torso to 1.4, head to 1.8. Hair is slightly wider
// than the head and the eyes stand 0.015 out of its face, so their surfaces don't coincide. Each
// colour takes the body's alpha, so the figure fades as a whole.
std::vector<CharacterBox> CharacterBoxes(Color body) {
  Color arms{body.r * 0.85f, body.g * 0.85f, body.b * 0.85f, body.a};
  Color legs{0.22f, 0.24f, 0.36f, body.a};
  Color skin{0.96f, 0.80f, 0.65f, body.a};
  Color dark{0.08f, 0.08f, 0.1f, body.a};
  Color hair{0.30f, 0.19f, 0.10f, body.a};
  return {
      {{-0.16f, 0.40f, 0}, {0.28f, 0.80f, 0.30f}, legs},
      {{0.16f, 0.40f, 0}, {0.28f, 0.80f, 0.30f}, legs},
      {{0, 1.10f, 0}, {0.60f, 0.60f, 0.34f}, body},
      {{-0.42f, 1.09f, 0}, {0.20f, 0.62f, 0.24f}, arms},
      {{0.42f, 1.09f, 0}, {0.20f, 0.62f, 0.24f}, arms},
      {{0, 1.60f, 0}, {0.40f, 0.40f, 0.40f}, skin},
      {{0, 1.765f, -0.01f}, {0.42f, 0.08f, 0.43f}, hair},
      {{0, 1.60f, -0.185f}, {0.42f, 0.30f, 0.06f}, hair},
      {{-0.09f, 1.64f, 0.2f}, {0.08f, 0.08f, 0.03f}, dark},
      {{0.09f, 1.64f, 0.2f}, {0.08f, 0.08f, 0.03f}, dark},
  };
}

std::vector<DrawItem> CollectDrawItems(const std::vector<MeshRenderer*>& renderers, Vector3d eye) {
  std::vector<DrawItem> items;
  int order = 0;
  for (MeshRenderer* r : renderers) {
    if (!r || !r->enabled || !r->gameObject()->activeInHierarchy()) continue;
    auto* filter = r->GetComponent<MeshFilter>();
    if (!filter || filter->kind == MeshKind::None) continue;
    if (filter->kind == MeshKind::VoxelModel && !filter->model) continue;
    Transform* t = r->transform();
    Vector3 pos = t->position();
    Quaternion rot = t->rotation();
    Vector3 scale = t->lossyScale();
    // Subtracting in double before narrowing to float keeps precision far from the world's origin.
    Vector3d rel = Vector3d(pos) - eye;
    float distance = static_cast<float>(rel.Magnitude());

    for (const auto& mat : r->sharedMaterials) {
      if (!mat) continue;
      DrawItem base;
      base.style = StyleOf(mat.get());
      base.color = mat->color();
      base.queue = mat->renderQueue;
      base.translucent = IsTranslucent(*mat);
      base.distance = distance;
      if (base.style == DrawStyle::EdgeHighlight) base.edgeWidth = std::clamp(mat->GetFloat("_Width"), 0.01f, 0.5f);

      switch (filter->kind) {
        case MeshKind::Cube:
          base.transform = Mat4::TRS(rel.ToFloat(), rot, scale);
          base.order = order++;
          items.push_back(base);
          break;
        case MeshKind::VoxelModel: {
          // Snap in world space, then go camera-relative in double.
          Vector3d origin = filter->snapToCells ? Vector3d(BlueprintOrigin(pos)) : Vector3d(pos);
          base.mesh = MeshKind::VoxelModel;
          base.model = filter->model;
          base.transform = Mat4::TRS((origin - eye).ToFloat(), rot, scale);
          // Shaded whatever the material: a flat translucent silhouette would hide the shape.
          base.style = DrawStyle::Lit;
          base.order = order++;
          items.push_back(base);
          break;
        }
        case MeshKind::Character: {
          Mat4 object = Mat4::TRS(rel.ToFloat(), rot, scale);
          if (base.style == DrawStyle::EdgeHighlight) base.style = DrawStyle::Lit;
          for (const CharacterBox& box : CharacterBoxes(base.color)) {
            DrawItem part = base;
            part.color = box.color;
            // Read right to left: the unit cube is sized, moved to its place in the figure, then
            // placed by the object.
            part.transform = object * Mat4::Translate(box.center) * Mat4::Scale(box.size);
            part.order = order++;
            items.push_back(part);
          }
          break;
        }
        case MeshKind::None: break;
      }
    }
  }
  return items;
}

// Parts of one object share queue and distance, so order decides between them and they keep the
// sequence they were collected in.
void SortForDrawing(std::vector<DrawItem>& items) {
  std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.translucent != b.translucent) return !a.translucent;
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.distance != b.distance) return a.translucent ? a.distance > b.distance : a.distance < b.distance;
    return a.order < b.order;
  });
}

}  // namespace vb
