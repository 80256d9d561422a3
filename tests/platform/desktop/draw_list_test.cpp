// What the renderer makes of the game's objects, checked without a GPU.
#include "platform/desktop/draw_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "build/builder_fixture.h"
#include "engine_fixture.h"

namespace {

using vb::DrawItem;
using vb::Vector3;

// Checks the list of draw items that the renderer builds from mesh renderers: where each item
// stands, how it is styled and in which order it is drawn. CollectDrawItems turns renderers into
// items relative to a camera position, and SortForDrawing then orders them; tests that skip the
// sort rely on items coming in the order of the renderers given. Blueprint tests push each model
// cell through an item's transform and compare the result with the cells the builder queues.
// Positions become cells by floor, not by truncation, so that -0.5 falls in cell -1 and not in
// cell 0.
std::tuple<int, int, int> Cell(Vector3 centre) {
  return {int(std::floor(centre.x)), int(std::floor(centre.y)), int(std::floor(centre.z))};
}

// The blueprint must show each voxel exactly where the build will put it,
// whatever the rotation, odd or even footprint, and model offsets.
class BlueprintPlacementTest : public BuilderTest, public ::testing::WithParamInterface<int> {};

TEST_P(BlueprintPlacementTest, CellsCoincideWithTheBuiltVoxels) {
  // 3 x 2 x 4 with a gap pattern so every rotation is told apart.
  const vb::ModelDefinition* m = Bits(3, 2, 4, {0, 1, 2, 4, 7, 11, 13, 17, 22, 23}, 1);
  // Uneven offsets of opposite sign show up a swapped axis or an offset that is not turned with
  // the model.
  Editable(m).offsetX = 1;
  Editable(m).offsetZ = -2;
  builder->rotationDegrees = GetParam();
  builder->model = m;
  builder->UI_ShowPreview();
  ASSERT_TRUE(builder->previewValid);
  ASSERT_TRUE(builder->highlightGO);
  auto* r = builder->highlightGO->GetComponent<vb::MeshRenderer>();
  // With the camera at the origin, camera-relative positions are world positions and can be
  // compared with the build's.
  std::vector<DrawItem> items = vb::CollectDrawItems({r}, vb::Vector3d(0, 0, 0));
  ASSERT_EQ(items.size(), 1u);
  ASSERT_EQ(items[0].mesh, vb::MeshKind::VoxelModel);
  std::set<std::tuple<int, int, int>> drawn;
  for (const vb::BlueprintCell& c : vb::BlueprintCells(*m)) {
    // A cell's whole-number coordinates map to its centre, so the transform itself has to carry
    // the half-cell shift.
    Vector3 centre = items[0].transform.TransformPoint({float(c.cell.x), float(c.cell.y), float(c.cell.z)});
    // A cell centre, not a corner.
    EXPECT_NEAR(centre.x - std::floor(centre.x), 0.5f, 1e-3f);
    // Floor alone would hide a small shift within the cell; asking for a fraction of 0.5 catches
    // it.
    EXPECT_NEAR(centre.y - std::floor(centre.y), 0.5f, 1e-3f);
    drawn.insert(Cell(centre));
  }

  builder->BeginBuildFromPreview();
  ASSERT_TRUE(builder->queue);
  std::set<std::tuple<int, int, int>> built;
  for (const StepBit& s : *builder->queue) built.insert(Cell(WorldOf(s).ToFloat()));
  // Sets ignore the order of building and count a repeated cell once, so this compares places
  // only.
  EXPECT_EQ(drawn, built);
}

INSTANTIATE_TEST_SUITE_P(QuarterTurns, BlueprintPlacementTest, ::testing::Values(0, 90, 180, 270));

TEST(BlueprintCells, DecodeSkipEmptyBitsAndKeepTheLastBitOfACell) {
  vb::VoxelDefinition red;
  red.colour = {1, 0, 0, 1};
  vb::ModelDefinition m;
  m.sizeX = 4, m.sizeY = 2, m.sizeZ = 2;
  m.offsetY = 3;
  // The index counts x first, then z, then y: x + z * 4 + y * 8 here. So 4 + 2 * 8 = 20 decodes to
  // y 2, although sizeY is 2; the height does not limit it.
  m.bits = {{0, nullptr, false, {255, 255, 255, 255}, 0},
            {4 + 2 * 8, &red, false, {255, 255, 255, 128}, 0},  // x 0, z 1, y 2
            {5, nullptr, true, {255, 255, 255, 255}, 0},        // empty
            {0, nullptr, false, {0, 0, 255, 255}, 0}};          // cell 0 again
  auto cells = vb::BlueprintCells(m);
  // Four bits give two cells: one is empty and two share index 0.
  ASSERT_EQ(cells.size(), 2u);
  // The footprint is centred and the offset added: x 0 - 4 / 2 = -2, y 0 + 3 = 3, z 0 - 2 / 2 =
  // -1.
  EXPECT_EQ(cells[0].cell, (vb::Vector3Int{-2, 3, -1}));
  // The later blue bit replaces the white one, and without a voxel definition the bit's own colour
  // is used.
  EXPECT_EQ(cells[0].color, (vb::Color{0, 0, 1, 1}));
  EXPECT_EQ(cells[1].cell, (vb::Vector3Int{-2, 5, 0}));
  // The definition's red survives the bit's white tint, while the alpha of 128 comes from the bit.
  EXPECT_NEAR(cells[1].color.r, 1, 1e-6);
  EXPECT_NEAR(cells[1].color.g, 0, 1e-6);
  EXPECT_NEAR(cells[1].color.a, 128 / 255.0, 1e-6);
}

TEST(CharacterBoxes, StandOnTheOriginAboutOnePointEightTallFacingForward) {
  auto boxes = vb::CharacterBoxes(vb::Color::Red());
  float lo = 1e9f, hi = -1e9f, front = -1e9f;
  bool bodyInMaterialColour = false;
  for (auto& b : boxes) {
    lo = std::min(lo, b.center.y - b.size.y / 2);
    hi = std::max(hi, b.center.y + b.size.y / 2);
    // The count below computes the same sum again, so comparing it with == finds the boxes that
    // reach this front.
    front = std::max(front, b.center.z + b.size.z / 2);
    bodyInMaterialColour |= b.color == vb::Color::Red();
  }
  EXPECT_FLOAT_EQ(lo, 0);
  EXPECT_NEAR(hi, 1.8f, 0.05f);
  EXPECT_TRUE(bodyInMaterialColour);
  // The face (the boxes furthest along +z) is in front, the hair behind.
  auto eyes = std::count_if(boxes.begin(), boxes.end(), [&](auto& b) { return b.center.z + b.size.z / 2 == front; });
  EXPECT_EQ(eyes, 2);
}

class DrawListTest : public EngineTest {
 protected:
  vb::MeshRenderer* Cube(Vector3 p, const char* shader, vb::Color c, int queue) {
    vb::GameObject* g = vb::CreatePrimitive(vb::PrimitiveType::Cube);
    g->transform()->set_position(p);
    // Each cube gets its own material, so one cube's colour and queue do not reach another.
    auto m = vb::Material::Create(vb::Shader::Find(shader));
    m->set_color(c);
    m->renderQueue = queue;
    auto* r = g->GetComponent<vb::MeshRenderer>();
    r->set_sharedMaterial(m);
    return r;
  }
};

TEST_F(DrawListTest, OpaqueFirstNearToFarThenTranslucentByQueueFarToNear) {
  vb::Color solid{1, 1, 1, 1}, clear{1, 1, 1, 0.5f};
  std::vector<vb::MeshRenderer*> rs = {
      Cube({0, 0, 9}, "Standard", solid, 2000),            // 0 opaque far
      Cube({0, 0, 2}, "Standard", solid, 2000),            // 1 opaque near
      Cube({0, 0, 3}, "Unlit/Color", solid, 3001),         // 2 queue 3001
      Cube({0, 0, 8}, "Unlit/Color", solid, 3000),         // 3 queue 3000 far
      Cube({0, 0, 4}, "Unlit/Color", solid, 3000),         // 4 queue 3000 near
      Cube({0, 0, 5}, "Unlit/Color", clear, 2000),         // 5 see-through in the opaque queue
  };
  auto items = vb::CollectDrawItems(rs, vb::Vector3d(0, 0, 0));
  vb::SortForDrawing(items);
  std::vector<float> order;
  for (auto& it : items) order.push_back(it.distance);
  // The distances are all different and so name the cubes. Opaque ones come first, 2 then 9. Then
  // the translucent ones go by queue: 2000 gives 5, 3000 gives 8 before 4, and 3001 gives 3,
  // although it is nearer than both.
  EXPECT_EQ(order, (std::vector<float>{2, 9, 5, 8, 4, 3}));
  EXPECT_FALSE(items[1].translucent);
  // Alpha 0.5 makes this cube translucent even in queue 2000, where the solid cubes stay opaque.
  EXPECT_TRUE(items[2].translucent);
}

TEST_F(DrawListTest, EveryMaterialDrawsAndHiddenRenderersDoNot) {
  auto* twoMaterials = Cube({0, 0, 5}, "Unlit/Color", {1, 0, 0, 0.28f}, 3001);
  auto edge = vb::Material::Create(vb::Shader::Find("Voxel/Edge Highlight"));
  edge->SetFloat("_Width", 0.9f);  // beyond the range: clamped
  // A second material on the same renderer adds a second item, after the first one's.
  twoMaterials->sharedMaterials.push_back(edge);
  auto* disabled = Cube({0, 0, 6}, "Standard", {1, 1, 1, 1}, 2000);
  disabled->enabled = false;
  auto* inactive = Cube({0, 0, 7}, "Standard", {1, 1, 1, 1}, 2000);
  // Hides through the object, where the cube before is hidden by the renderer's own flag.
  inactive->gameObject()->SetActive(false);

  auto items = vb::CollectDrawItems({twoMaterials, disabled, inactive}, vb::Vector3d(0, 0, 0));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].style, vb::DrawStyle::Unlit);
  EXPECT_EQ(items[1].style, vb::DrawStyle::EdgeHighlight);
  EXPECT_FLOAT_EQ(items[1].edgeWidth, 0.5f);
}

TEST_F(DrawListTest, TransformsAreCameraRelativeAndFollowTheObject) {
  auto* r = Cube({1000.5f, 2, 2000}, "Standard", {1, 1, 1, 1}, 2000);
  r->transform()->set_localScale({2, 1, 1});
  r->transform()->set_rotation(vb::Quaternion::AngleAxis(90, {0, 1, 0}));
  auto items = vb::CollectDrawItems({r}, vb::Vector3d(1000, 0, 2000));
  ASSERT_EQ(items.size(), 1u);
  // The cube's +x face centre: scaled by 2, then turned onto -z.
  Vector3 p = items[0].transform.TransformPoint({0.5f, 0, 0});
  // The object stands at 1000.5 - 1000 = 0.5 from the camera. The face centre, 0.5 * 2 = 1 along
  // x, turns onto -z, so x stays 0.5 and z becomes -1.
  EXPECT_NEAR(p.x, 0.5f, 1e-4f);
  EXPECT_NEAR(p.y, 2, 1e-4f);
  EXPECT_NEAR(p.z, -1, 1e-4f);
}

// A figure stands where its object is, turned and scaled with it; a
// blueprint at the same place snaps to the cell centre.
TEST_F(DrawListTest, UnsnappedVoxelModelsDrawAtTheirOwnTransform) {
  vb::ModelDefinition model;
  model.sizeX = model.sizeY = model.sizeZ = 1;
  model.bits.push_back({});
  model.bits.back().voxelIndex = 0;
  std::vector<vb::MeshRenderer*> rs;
  for (bool snap : {true, false}) {
    vb::GameObject* g = vb::GameObject::Create("Figure");
    auto* f = g->AddComponent<vb::MeshFilter>();
    f->kind = vb::MeshKind::VoxelModel;
    // The filter points at the local model, which has to outlive the items' use here.
    f->model = &model;
    f->snapToCells = snap;
    g->transform()->set_position({3.27f, 1.04f, -2.61f});
    g->transform()->set_rotation(vb::Quaternion::AngleAxis(90, {0, 1, 0}));
    g->transform()->set_localScale({0.1f, 0.1f, 0.1f});
    auto* r = g->AddComponent<vb::MeshRenderer>();
    r->set_sharedMaterial(vb::Material::Create(vb::Shader::Find("Standard")));
    rs.push_back(r);
  }
  auto items = vb::CollectDrawItems(rs, vb::Vector3d(1, 0, 0));
  ASSERT_EQ(items.size(), 2u);
  Vector3 snapped = items[0].transform.TransformPoint({0, 0, 0});
  // The position 3.27 lies in cell 3, whose centre is 3.5, less the camera's 1. Likewise z -2.61
  // lies in cell -3, with its centre at -2.5.
  EXPECT_NEAR(snapped.x, 2.5f, 1e-4f);
  EXPECT_NEAR(snapped.y, 1.5f, 1e-4f);
  EXPECT_NEAR(snapped.z, -2.5f, 1e-4f);
  Vector3 own = items[1].transform.TransformPoint({0, 0, 0});
  // Without snapping only the camera is taken off: 3.27 - 1 = 2.27.
  EXPECT_NEAR(own.x, 2.27f, 1e-4f);
  EXPECT_NEAR(own.y, 1.04f, 1e-4f);
  EXPECT_NEAR(own.z, -2.61f, 1e-4f);
  // One cell along +x is a tenth of a unit along -z after the quarter turn.
  Vector3 next = items[1].transform.TransformPoint({1, 0, 0});
  EXPECT_NEAR(next.x - own.x, 0, 1e-4f);
  EXPECT_NEAR(next.z - own.z, -0.1f, 1e-4f);
}

}  // namespace
