// The blueprint: aiming, moving, turning, the overlap overlay, the next-bit
// ghost, the player nudge and the shader fallbacks.
#include <algorithm>
#include <functional>
#include <set>
#include <tuple>

#include "build/builder_fixture.h"
#include "platform/engine/collider.h"

using namespace vb;
using B = VP1_ModelDefinitionBitByBitBuilder;

namespace {

// Adds read-only views of the overlay cubes and the next-step ghost to the shared fixture. The
// tests reach straight into the builder's fields, so renaming or repurposing a pool or counter
// there breaks them here.
class BuilderPreviewTest : public BuilderTest {
 public:
  // Walks only the first overlapUsed pool entries, because later ones are spare cubes left over
  // from larger overlaps. Results come in pool order, one per cube, so duplicates are kept. The
  // check inside is EXPECT rather than ASSERT because gtest's ASSERT macros cannot be used in a
  // function that returns a value.
  std::vector<Vector3> OverlayPositions() const {
    std::vector<Vector3> out;
    for (int i = 0; i < builder->overlapUsed; ++i) {
      GameObject* c = builder->overlapPool[static_cast<size_t>(i)].get();
      EXPECT_TRUE(c->activeSelf());
      out.push_back(c->transform()->position());
    }
    return out;
  }
  // Counts by object name and not through overlapUsed, so a cube left active outside the used
  // range would show up as a mismatch between the two numbers.
  int ActiveOverlayCubes() const { return CountActive("[VP1] OverlapVoxel"); }
  // Needs an existing ghost object, as it dereferences it unchecked. The position can still be
  // read while the ghost is hidden.
  Vector3 GhostPosition() const { return builder->nextGhostGO->transform()->position(); }
  // A missing ghost object counts as not shown, so this can be asked before any ghost has been
  // made.
  bool GhostShown() const { return builder->nextGhostGO && builder->nextGhostGO->activeSelf(); }
};

// --- aiming and the blueprint object -----------------------------------------------

TEST_F(BuilderPreviewTest, ShowAimsThroughTheScreenCentreOnceAndPlacesTheBlueprint) {
  builder->model = Box(4, 1, 3, 1);
  builder->rotationDegrees = 90;
  builder->UI_ShowPreview();
  EXPECT_TRUE(builder->previewShown);
  EXPECT_TRUE(builder->previewValid);
  EXPECT_EQ(builder->originVoxelCenter, kHit);
  GameObject* bp = builder->highlightGO.get();
  ASSERT_NE(bp, nullptr);
  EXPECT_TRUE(bp->activeSelf());
  EXPECT_EQ(bp->GetComponent<MeshFilter>()->model, builder->model);
  // The model is 4 wide and 3 deep. Unturned, its pivot would be (10, 5, 20.5): the even width
  // shifts x by -0.5 from the hit centre, while the odd depth leaves z alone. The quarter turn
  // carries that -0.5 on x to +0.5 on z, which gives (10.5, 5, 21).
  EXPECT_EQ(bp->transform()->position(), Vector3(10.5f, 5.0f, 21.0f));
  Quaternion want = Quaternion::AngleAxis(90, Vector3::Up());
  // Turning a vector and comparing the result avoids comparing quaternions directly, where q and
  // -q stand for the same turn.
  Vector3 turned = bp->transform()->localRotation() * Vector3::Right();
  EXPECT_NEAR(turned.z, (want * Vector3::Right()).z, 1e-5f);
  EXPECT_NEAR(turned.z, -1, 1e-5f) << "a quarter turn carries +x onto -z";
  EXPECT_TRUE(log.Contains("Renderers in highlight: 1"));

  // Once aimed it stays put while the camera looks elsewhere.
  AimAt(0.5, 0.5);
  Frames(3);
  EXPECT_EQ(builder->originVoxelCenter, kHit);
  EXPECT_EQ(builder->highlightGO.get(), bp);
}

// The first object is still alive when the second one is made, so the two pointers are sure to
// differ and the old object can still be asked for its state.
TEST_F(BuilderPreviewTest, EveryShowAsksForAFreshBlueprintAndForgetsTheOld) {
  builder->UI_ShowPreview();
  GameObject* first = builder->highlightGO.get();
  builder->UI_ShowPreview();
  GameObject* second = builder->highlightGO.get();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_FALSE(first->destroyPending()) << "hidden, not destroyed";
  EXPECT_TRUE(second->activeSelf());
}

// Shown and valid are separate states: asking for the blueprint sets the first at once, while the
// second waits for a hit. Until then no blueprint object exists, and a later frame aims again
// without another call to UI_ShowPreview.
TEST_F(BuilderPreviewTest, WithoutAHitTheBlueprintWaitsAndIsAimedEveryFrame) {
  AimAtSky();
  builder->UI_ShowPreview();
  EXPECT_TRUE(builder->previewShown);
  EXPECT_FALSE(builder->previewValid);
  EXPECT_EQ(builder->highlightGO.get(), nullptr);
  builder->UI_StartPlacing();
  EXPECT_FALSE(builder->building) << "no build without a valid blueprint";
  Frames(3);
  EXPECT_FALSE(builder->previewValid);
  AimAt(kHit.x, kHit.z);
  engine.Step();
  EXPECT_TRUE(builder->previewValid);
  EXPECT_EQ(builder->originVoxelCenter, kHit);
  ASSERT_NE(builder->highlightGO.get(), nullptr);
  EXPECT_TRUE(builder->highlightGO->activeSelf());
}

// The contentless voxel hangs at y 9, in the aimed column above the floor. With the surface rule
// on, the hit is refused outright and the ray does not go on to the floor below. With the rule
// off, the same voxel is accepted and its centre (10.5, 9.5, 20.5) becomes the origin.
TEST_F(BuilderPreviewTest, PlaceOnTerrainSurfaceRejectsVoxelsWithoutContent) {
  VoxelDefinition ghost;
  ghost.name = "Mist";
  ghost.hasContent = false;
  env->world.SetVoxel({10, 9, 20}, env->world.AddDefinition(ghost));
  struct Case {
    bool onSurface, valid;
  } cases[] = {{true, false}, {false, true}};
  for (const Case& c : cases) {
    builder->placeOnTerrainSurface = c.onSurface;
    builder->UI_ShowPreview();
    EXPECT_EQ(builder->previewValid, c.valid) << c.onSurface;
    if (c.valid) {
      EXPECT_EQ(builder->originVoxelCenter, Vector3d(10.5, 9.5, 20.5));
    }
  }
}

TEST_F(BuilderPreviewTest, FollowingTheMouseReaimsEveryFrame) {
  builder->blueprintFollowMouse = true;
  // The position is queued input, so a frame has to run before UI_ShowPreview can aim with it.
  // Moving from x 640 to x 800 shifts the hit by six cells, from 10.5 to 16.5.
  Input::QueueMouseMove({800, 360, 0}, {});
  engine.Step();
  builder->UI_ShowPreview();
  EXPECT_EQ(builder->originVoxelCenter, Vector3d(16.5, 5.5, 20.5));
  Input::QueueMouseMove({640, 360, 0}, {});
  engine.Step();
  EXPECT_EQ(builder->originVoxelCenter, kHit);
  EXPECT_EQ(builder->highlightGO->transform()->position(), Vector3(10.0f, 5.0f, 20.0f));
}

// The hidden state is enforced by the frame update and not only by HidePreview. The test switches
// the objects back on by hand and expects one frame to hide them and reset the counter.
TEST_F(BuilderPreviewTest, WhileNotShownTheBlueprintAndOverlayAreHiddenEveryFrame) {
  env->world.SetVoxel({9, 6, 20}, env->stock.wood);
  builder->UI_ShowPreview();
  ASSERT_EQ(builder->overlapUsed, 1);
  builder->HidePreview();
  builder->highlightGO->SetActive(true);
  builder->overlapPool[0]->SetActive(true);
  builder->overlapUsed = 1;
  engine.Step();
  EXPECT_FALSE(builder->highlightGO->activeSelf());
  EXPECT_FALSE(builder->overlapPool[0]->activeSelf());
  EXPECT_EQ(builder->overlapUsed, 0);
}

// Pivot and resolved rotation are worked out as part of drawing the blueprint. With drawing off
// they keep their initial values even though rotationDegrees is 90, and the build starts from the
// pivot (0, 0, 0) snapped to its cell centre, (0.5, 0.5, 0.5).
TEST_F(BuilderPreviewTest, ShowHighlightPreviewOffDrawsNothingAndKeepsTheOldPivot) {
  builder->showHighlightPreview = false;
  env->world.SetVoxel({10, 6, 20}, env->stock.wood);
  builder->rotationDegrees = 90;
  builder->UI_StartPlacing();
  builder->UI_StartPlacing();
  EXPECT_EQ(builder->highlightGO.get(), nullptr);
  EXPECT_EQ(builder->overlapUsed, 0);
  EXPECT_EQ(builder->resolvedRotation, 0);
  EXPECT_EQ(builder->previewPivotPos, Vector3d(0, 0, 0));
  ASSERT_TRUE(builder->building);
  EXPECT_EQ(builder->buildOriginCenter, Vector3d(0.5, 0.5, 0.5));
}

// --- moving and turning ---------------------------------------------------------------------

TEST_F(BuilderPreviewTest, MovesShiftByTheStepAlongWorldAxesAndUndo) {
  // A step other than 1 shows that the offset is scaled by the setting and does not simply count
  // button presses.
  builder->blueprintMoveStep = 2;
  builder->UI_ShowPreview();
  const Vector3d pivot = builder->previewPivotPos;
  const Vector3 placed = builder->highlightGO->transform()->position();
  struct Case {
    std::function<void(B&)> move, undo;
    Vector3Int offset;
  } cases[] = {
      {[](B& b) { b.UI_BlueprintUp(); }, [](B& b) { b.UI_BlueprintDown(); }, {0, 2, 0}},
      {[](B& b) { b.UI_BlueprintRight(); }, [](B& b) { b.UI_BlueprintLeft(); }, {2, 0, 0}},
      {[](B& b) { b.UI_BlueprintForward(); }, [](B& b) { b.UI_BlueprintBackward(); }, {0, 0, 2}},
  };
  // Each case undoes its own move, so the next one starts from a zero offset and each expected
  // offset can be written without adding up earlier ones.
  for (const Case& c : cases) {
    c.move(*builder);
    EXPECT_EQ(builder->blueprintOffset, c.offset);
    EXPECT_EQ(builder->previewPivotPos, pivot + Vector3d(c.offset.x, c.offset.y, c.offset.z));
    // The pivot is kept in doubles and the transform in floats, so the pivot is narrowed before
    // the two are compared.
    EXPECT_EQ(builder->highlightGO->transform()->position(), builder->previewPivotPos.ToFloat());
    c.undo(*builder);
    EXPECT_EQ(builder->blueprintOffset, Vector3Int(0, 0, 0));
    EXPECT_EQ(builder->previewPivotPos, pivot);
    EXPECT_EQ(builder->highlightGO->transform()->position(), placed);
  }
}

TEST_F(BuilderPreviewTest, MovesAndTurnsDuringABuildChangeNothing) {
  builder->UI_ShowPreview();
  builder->UI_StartPlacing();
  const Vector3d pivot = builder->previewPivotPos;
  builder->UI_BlueprintUp();
  builder->UI_BlueprintDown();
  builder->UI_BlueprintLeft();
  builder->UI_BlueprintRight();
  builder->UI_BlueprintForward();
  builder->UI_BlueprintBackward();
  builder->UI_RotateShape();
  // The six moves above cancel out in pairs and would leave a zero offset even if they were
  // obeyed. This single unpaired move is the one that would show.
  builder->UI_BlueprintUp();
  EXPECT_EQ(builder->blueprintOffset, Vector3Int(0, 0, 0));
  EXPECT_EQ(builder->rotationDegrees, 0);
  EXPECT_EQ(builder->previewPivotPos, pivot);
  EXPECT_FALSE(builder->highlightGO->activeSelf());
}

TEST_F(BuilderPreviewTest, RotateStepsAQuarterTurnAndEndsTheRandomChoice) {
  // Each pair is the angle before and after one turn. 270 + 90 wraps to 0, 360 counts as no turn
  // and so gives 90, and 45, which is not a quarter turn, still ends on a multiple of 90, here
  // 180.
  const std::pair<int, int> cases[] = {{0, 90}, {90, 180}, {180, 270}, {270, 0}, {360, 90}, {45, 180}};
  builder->UI_ShowPreview();
  for (auto [from, to] : cases) {
    builder->rotationDegrees = from;
    builder->UI_RotateShape();
    EXPECT_EQ(builder->rotationDegrees, to) << from;
    EXPECT_EQ(builder->resolvedRotation, to) << "redrawn at once";
  }
  // The last pair left both angles at 180. With the refresh off, the setting moves on to 270 while
  // resolvedRotation keeps the 180 of the last drawing.
  builder->refreshBlueprintOnRotate = false;
  builder->UI_RotateShape();
  EXPECT_EQ(builder->rotationDegrees, 270);
  EXPECT_EQ(builder->resolvedRotation, 180) << "not redrawn";
}

// The queue holds target cells fixed when the build began. A turn in mid-build changes the setting
// and the drawn blueprint but must not move steps already queued, so the cells are copied before
// and after and compared in order.
TEST_F(BuilderPreviewTest, TurningDuringABuildWhenAllowedShowsTheBlueprintButKeepsTheQueue) {
  builder->rotateOnlyWhenNotBuilding = false;
  builder->model = Box(3, 1, 2, 1);
  builder->UI_ShowPreview();
  builder->UI_StartPlacing();
  std::vector<Vector3Int> before;
  for (auto& s : *builder->queue) before.push_back(s.targetCell);
  builder->UI_RotateShape();
  EXPECT_EQ(builder->rotationDegrees, 90);
  EXPECT_TRUE(builder->highlightGO->activeSelf());
  EXPECT_EQ(builder->overlapUsed, 0) << "no overlay while building";
  std::vector<Vector3Int> after;
  for (auto& s : *builder->queue) after.push_back(s.targetCell);
  EXPECT_EQ(after, before);
}

// --- the player nudge ---------------------------------------------------------------------

TEST_F(BuilderPreviewTest, ShowingPushesAPlayerNearThePreviousPivotFiveUnitsAway) {
  // The push applies within 15 units of the pivot and adds 5 units along the line from pivot to
  // player. For (0, -6, 8) the distance is 10 and the direction (0, -0.6, 0.8), so the push is (0,
  // -3, 4) and the player lands on (0, -9, 12).
  struct Case {
    bool after;  // after a first blueprint, whose pivot is (10, 5, 20.5)
    Vector3 at, want;
  } cases[] = {
      {false, {10, 0, 0}, {15, 0, 0}},           // before any blueprint the pivot is the origin
      {false, {0, 0, 0}, {0, 0, 0}},             // on the pivot: no direction, no push
      {false, {0, 15, 0}, {0, 15, 0}},           // 15 is not less than 15
      {false, {0, -6, 8}, {0, -9, 12}},          // all three axes
      {true, {10, 5, 10.5f}, {10, 5, 5.5f}},     // 10 from the previous pivot
      {true, {10, 5, 20.5f}, {10, 5, 20.5f}},    // on it
  };
  for (const Case& c : cases) {
    builder->model = Box(4, 1, 3, 1);
    // Each show leaves its own pivot behind, so it is put back to the origin for the rows that
    // expect no earlier blueprint.
    builder->previewPivotPos = {0, 0, 0};
    if (c.after) builder->UI_ShowPreview();
    // The player is placed after the optional first show, so only the second show can push it.
    // That push measures from the pivot of the first show, not from the one it is about to
    // compute.
    player->transform()->set_position(c.at);
    builder->UI_ShowPreview();
    Vector3 got = player->transform()->position();
    EXPECT_NEAR(Distance(got, c.want), 0, 1e-4f) << c.at.x << "," << c.at.y << "," << c.at.z << " after=" << c.after;
  }
}

// --- the overlap overlay ---------------------------------------------------------------------

TEST_F(BuilderPreviewTest, OverlayMarksExactlyTheOccupiedCells) {
  // With the pivot at x 10 and z 20.5, the 4 by 3 footprint covers x 8 to 11 and z 19 to 21. So x
  // 9 is inside and x 12 is the first cell beyond it. Without the offset all 4 * 1 * 3 = 12 cells
  // fall on solid floor.
  struct Case {
    const char* name;
    int offsetY;
    std::vector<Vector3Int> extra;  // terrain voxels added above the floor
    size_t cubes;
  } cases[] = {
      {"standing on flat ground", 1, {}, 0},
      {"one voxel in the footprint", 1, {{9, 6, 20}}, 1},
      {"one voxel beside it", 1, {{12, 6, 20}}, 0},
      // Without an offset the bottom layer takes the cells of the voxel that was hit.
      {"sunk into the floor", 0, {}, 12},
  };
  for (const Case& c : cases) {
    // The extra voxels stand outside the aimed column at x 10, z 20, so the ray still hits the
    // floor and the footprint is the same for each row.
    for (auto cell : c.extra) env->world.SetVoxel(cell, env->stock.wood);
    builder->model = Box(4, 1, 3, c.offsetY);
    builder->UI_ShowPreview();
    EXPECT_EQ(static_cast<size_t>(builder->overlapUsed), c.cubes) << c.name;
    EXPECT_EQ(static_cast<size_t>(ActiveOverlayCubes()), c.cubes) << c.name;
    if (c.cubes == 1) {
      EXPECT_EQ(OverlayPositions()[0], Vector3(9.5f, 6.5f, 20.5f)) << c.name;
    }
    for (auto cell : c.extra) env->world.ClearCell(cell);
  }
}

// Overlay and build queue each derive world cells from model, rotation and offsets. Uneven sizes,
// a model offset, a quarter turn and a blueprint offset are combined so that a change to only one
// of the two derivations shows up as a differing cell.
TEST_F(BuilderPreviewTest, OverlayAndQueueAgreeOnEveryCellWhenTurnedAndMoved) {
  for (int y = 6; y < 12; ++y)
    for (int z = 14; z < 28; ++z)
      for (int x = 4; x < 18; ++x) env->world.SetVoxel({x, y, z}, env->stock.dirt);
  // A shaft for the camera down to y = 8, and one hole inside the footprint.
  for (int y = 9; y < 12; ++y) env->world.ClearCell({10, y, 20});
  // The hit voxel is at y 8 and the model is raised by one, so its two layers lie at y 9 and 10.
  // This hole is in the upper one.
  env->world.ClearCell({11, 10, 18});
  AimAt(10.5, 20.5, 11.5);
  ModelDefinition& m = Editable(Box(3, 2, 4, 1));
  m.offsetX = 1;
  builder->model = &m;
  builder->rotationDegrees = 90;
  builder->blueprintOffset = {1, 0, -1};
  builder->UI_ShowPreview();
  ASSERT_TRUE(builder->previewValid);
  ASSERT_EQ(builder->originVoxelCenter, Vector3d(10.5, 8.5, 20.5));
  // Read before the build begins, because starting a build empties the overlay.
  auto overlay = OverlayPositions();
  builder->BeginBuildFromPreview();
  std::vector<Vector3> steps;
  // The queue also holds the step for the hole, which has no overlay cube. Only steps whose cell
  // is solid are kept for the comparison.
  for (const StepBit& s : *builder->queue)
    if (Solid(WorldOf(s))) steps.push_back(B::SnapToVoxelCenter(WorldOf(s)));
  // Sorting makes the comparison independent of the order in which the two lists were filled,
  // while duplicates still count.
  auto order = [](const Vector3& a, const Vector3& b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); };
  std::sort(overlay.begin(), overlay.end(), order);
  std::sort(steps.begin(), steps.end(), order);
  EXPECT_EQ(overlay.size(), 24u - 1u) << "every cell but the hole";
  EXPECT_EQ(overlay, steps);
}

// The voxel at z 23 lies outside the unturned row, which runs along x at z 20. After a quarter
// turn the row runs along z and reaches it, so the overlay must be recomputed by the turn itself.
TEST_F(BuilderPreviewTest, OverlayTurnsWithTheBlueprint) {
  env->world.SetVoxel({10, 6, 23}, env->stock.wood);
  builder->model = Box(4, 1, 1, 1);
  builder->UI_ShowPreview();
  EXPECT_EQ(builder->overlapUsed, 0);
  builder->UI_RotateShape();
  ASSERT_EQ(builder->overlapUsed, 1);
  EXPECT_EQ(OverlayPositions()[0], Vector3(10.5f, 6.5f, 23.5f));
}

TEST_F(BuilderPreviewTest, OverlayCountsSharedCellsAndFollowsSkipEmptyBits) {
  // Two bits share index 0 and a third sits at index 3, all inside the solid floor layer. The
  // third is marked empty, so two cubes appear while empty bits are skipped and three once they
  // are not.
  ModelDefinition& m = Editable(Bits(2, 1, 2, {0, 0, 3}));
  m.bits[2].isEmpty = true;
  builder->model = &m;
  builder->UI_ShowPreview();
  EXPECT_EQ(builder->overlapUsed, 2) << "each bit of a shared cell has its own cube";
  auto p = OverlayPositions();
  EXPECT_EQ(p[0], p[1]);
  builder->skipEmptyBits = false;
  builder->UI_ShowPreview();
  EXPECT_EQ(builder->overlapUsed, 3);
}

TEST_F(BuilderPreviewTest, OverlayCubesArePooledAndClearedWhenTheBuildStarts) {
  builder->model = Box(4, 1, 3, 1);
  env->world.SetVoxel({9, 6, 20}, env->stock.wood);
  env->world.SetVoxel({8, 6, 19}, env->stock.wood);
  builder->UI_ShowPreview();
  ASSERT_EQ(builder->overlapPool.size(), 2u);
  GameObject* first = builder->overlapPool[0].get();
  // Removing a collider takes effect only when a frame has run, so the check for its absence needs
  // this step.
  engine.Step();
  EXPECT_EQ(first->name(), "[VP1] OverlapVoxel");
  EXPECT_EQ(first->GetComponent<BoxCollider>(), nullptr);
  auto* r = first->GetComponent<MeshRenderer>();
  ASSERT_EQ(r->sharedMaterials.size(), 2u);
  EXPECT_EQ(r->sharedMaterials[0], builder->overlapFillMat);
  EXPECT_EQ(r->sharedMaterials[1], builder->overlapEdgeMat);
  EXPECT_EQ(r->shadowCastingMode, ShadowCastingMode::Off);
  EXPECT_FALSE(r->receiveShadows);
  EXPECT_EQ(first->transform()->localScale(), builder->ghostScale);
  EXPECT_EQ(builder->overlapFillMat->shader->name, "Unlit/Color");
  EXPECT_EQ(builder->overlapFillMat->color(), Color(1, 0, 0, 0.28f));
  // Higher render queues draw later: the fill at 3001, the next-step ghost at 3002 and the overlay
  // edges at 3005. Keep this order when changing any of them, or outlines may end up beneath the
  // fill.
  EXPECT_EQ(builder->overlapFillMat->renderQueue, 3001);
  EXPECT_EQ(builder->overlapEdgeMat->shader->name, "Voxel/Edge Highlight");
  EXPECT_EQ(builder->overlapEdgeMat->GetColor("_Color"), Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(builder->overlapEdgeMat->GetFloat("_Width"), 0.14f);
  EXPECT_EQ(builder->overlapEdgeMat->renderQueue, 3005);

  // Fewer overlaps reuse the pool, which never shrinks; more only add the shortfall.
  env->world.ClearCell({8, 6, 19});
  // Up and then down returns the blueprint to the same place. The pair is there to force a redraw,
  // since changing a voxel in the world does not by itself update the overlay here.
  builder->UI_BlueprintUp();
  builder->UI_BlueprintDown();
  EXPECT_EQ(builder->overlapUsed, 1);
  EXPECT_EQ(builder->overlapPool.size(), 2u);
  EXPECT_EQ(builder->overlapPool[0].get(), first);
  EXPECT_FALSE(builder->overlapPool[1]->activeSelf());
  env->world.SetVoxel({8, 6, 19}, env->stock.wood);
  env->world.SetVoxel({11, 6, 21}, env->stock.wood);
  builder->overlapFillColor = {0, 0, 1, 0.5f};
  // Four quarter turns bring back the starting footprint, now with three occupied cells. The pool
  // ends at exactly three, so the turned states in between did not need more cubes than that.
  builder->UI_RotateShape();
  builder->UI_RotateShape();
  builder->UI_RotateShape();
  builder->UI_RotateShape();
  EXPECT_EQ(builder->overlapUsed, 3);
  EXPECT_EQ(builder->overlapPool.size(), 3u);
  EXPECT_EQ(builder->overlapPool[0].get(), first);
  EXPECT_EQ(builder->overlapFillMat->color(), Color(0, 0, 1, 0.5f)) << "settings applied on every render";

  builder->UI_StartPlacing();
  EXPECT_EQ(builder->overlapUsed, 0);
  EXPECT_EQ(ActiveOverlayCubes(), 0);
  EXPECT_FALSE(builder->highlightGO->activeSelf());
}

TEST_F(BuilderPreviewTest, OverlayOffShowsNoCubes) {
  builder->showOverlapOverlay = false;
  // Without an offset this model would overlap the floor in 12 cells, so the empty pool shows that
  // cubes are not even created when the overlay is off.
  builder->model = Box(4, 1, 3);
  builder->UI_ShowPreview();
  EXPECT_EQ(builder->overlapUsed, 0);
  EXPECT_TRUE(builder->overlapPool.empty());
}

// --- the next-bit ghost ------------------------------------------------------------------------

TEST_F(BuilderPreviewTest, GhostMarksTheNextStepAndSkipsOccupiedCells) {
  // The columns are queue indices of the step the ghost should mark. Without replacement it passes
  // over the two floor steps and stays on step 2, both before and after the tap. With replacement
  // those steps count, so it goes from 0 to 1.
  struct Case {
    bool replace;
    size_t atStart, afterTap;
  } cases[] = {{false, 2, 2}, {true, 0, 1}};
  for (const Case& c : cases) {
    builder->replaceIfOccupied = c.replace;
    builder->model = Box(2, 2, 1);  // steps 0 and 1 lie in the floor
    builder->UI_ShowPreview();
    builder->UI_StartPlacing();
    // The tap filled step 0 at once; the ghost was placed at build start.
    ASSERT_TRUE(GhostShown());
    EXPECT_EQ(GhostPosition(), B::SnapToVoxelCenter(WorldOf((*builder->queue)[c.atStart]))) << c.replace;
    StepUntil([&] { return !builder->placingAnimBusy; });
    EXPECT_EQ(builder->queueIndex, 1) << "the ghost does not move the index";
    EXPECT_EQ(GhostPosition(), B::SnapToVoxelCenter(WorldOf((*builder->queue)[c.afterTap]))) << c.replace;
    // The model reaches into the floor, so clearing its cells also removes two floor voxels. They
    // are put back after the cancel so that the next pass aims at and overlaps the same ground.
    for (const StepBit& s : *builder->queue) env->world.ClearCell(CellOf(WorldOf(s)));
    builder->UI_CancelPlacing();
    for (int x = 9; x < 11; ++x) env->world.SetVoxel({x, kFloorY, 20}, env->stock.stone);
  }
}

TEST_F(BuilderPreviewTest, GhostCubeAndItsMaterial) {
  builder->UI_ShowPreview();
  builder->UI_StartPlacing();
  GameObject* g = builder->nextGhostGO.get();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->name(), "[VP1] NextBitGhost");
  // Slightly more than one unit, so the faces stand 0.01 outside the cell on each side and do not
  // coincide with those of neighbouring voxels.
  EXPECT_EQ(g->transform()->localScale(), Vector3(1.02f, 1.02f, 1.02f));
  EXPECT_EQ(g->GetComponent<MeshRenderer>()->sharedMaterial(), builder->nextGhostMat);
  EXPECT_EQ(builder->nextGhostMat->shader->name, "Voxel/Edge Highlight");
  EXPECT_EQ(builder->nextGhostMat->GetColor("_Color"), Color(0, 1, 0, 1));
  EXPECT_FLOAT_EQ(builder->nextGhostMat->GetFloat("_Width"), 0.1f);
  EXPECT_EQ(builder->nextGhostMat->renderQueue, 3002);
  engine.Step();
  EXPECT_EQ(g->GetComponent<BoxCollider>(), nullptr);
}

// The model has two steps. After the first tap the ghost marks step 1, and after the second there
// is nothing left to mark: it then either hides or stays where it was, and its position is
// unchanged in both cases.
TEST_F(BuilderPreviewTest, GhostAfterTheLastStepHidesOnlyWhenAsked) {
  for (bool hide : {true, false}) {
    builder->ghostHideWhenComplete = hide;
    builder->model = Box(2, 1, 1, 1);
    builder->UI_ShowPreview();
    builder->UI_StartPlacing();
    StepUntil([&] { return !builder->placingAnimBusy; });
    Vector3 last = B::SnapToVoxelCenter(WorldOf((*builder->queue)[1]));
    EXPECT_EQ(GhostPosition(), last);
    builder->UI_StartPlacing();
    // The frame in which the last cube has grown, before the finish routine ends the build.
    StepUntil([&] { return !builder->placingAnimBusy; });
    ASSERT_TRUE(builder->building);
    EXPECT_EQ(GhostShown(), !hide) << hide;
    EXPECT_EQ(GhostPosition(), last);
    engine.Step();
    EXPECT_FALSE(builder->building);
    EXPECT_FALSE(GhostShown()) << "the end of the build hides it anyway";
    // The finished cubes stay in the world, so they are removed to give the second pass empty
    // cells again.
    for (const StepBit& s : *builder->queue) env->world.ClearCell(CellOf(WorldOf(s)));
  }
}

TEST_F(BuilderPreviewTest, GhostOffIsNeverShownAndPlaceAllDoesNotMoveIt) {
  builder->showNextBitGhost = false;
  builder->UI_ShowPreview();
  builder->UI_StartPlacing();
  EXPECT_FALSE(GhostShown());
  builder->UI_CancelPlacing();
  // Cancelling does not stop a cube that is still growing, so its animation is allowed to finish
  // before the next build.
  StepUntil([&] { return !builder->placingAnimBusy; });

  builder->showNextBitGhost = true;
  // A hundred steps give the queue index plenty of room to pass 10 while the ghost is watched for
  // movement.
  builder->model = Box(10, 1, 10, 1);
  builder->UI_ShowPreview();
  builder->UI_PlaceAll();
  Vector3 first = GhostPosition();
  Frames(60);
  EXPECT_GT(builder->queueIndex, 10);
  EXPECT_EQ(GhostPosition(), first);
}

// --- shader fallbacks ---------------------------------------------------------------------------

TEST_F(BuilderPreviewTest, MissingShadersFallBackToPlainColourThenSprite) {
  // The ghost and the overlay edge try the edge shader, then the plain one, and otherwise have
  // none. The fill tries the plain shader and then the sprite one, so it has a shader in each row.
  struct Case {
    bool edge, plain;
    const char *ghost, *fill, *overlayEdge;  // shader names; "" = none
  } cases[] = {
      {true, true, "Voxel/Edge Highlight", "Unlit/Color", "Voxel/Edge Highlight"},
      {false, true, "Unlit/Color", "Unlit/Color", "Unlit/Color"},
      {true, false, "Voxel/Edge Highlight", "Sprites/Default", "Voxel/Edge Highlight"},
      {false, false, "", "Sprites/Default", ""},
  };
  // Gives the blueprint an overlapped cell, so that showing it has an overlay to draw.
  env->world.SetVoxel({9, 6, 20}, env->stock.wood);
  for (const Case& c : cases) {
    Shader::SetAvailable("Voxel/Edge Highlight", c.edge);
    Shader::SetAvailable("Unlit/Color", c.plain);
    // Materials are kept between shows, so shader availability matters only when they are created.
    // Dropping the ghost object and the fill material makes the builder choose again, for
    // nextGhostMat and overlapEdgeMat as well.
    builder->nextGhostGO.reset();
    builder->overlapFillMat.reset();
    builder->overlapPool.clear();
    builder->UI_ShowPreview();
    builder->UI_StartPlacing();
    // A material without a shader yields an empty string, which matches the "" entries of the
    // table instead of dereferencing null.
    auto name = [](const std::shared_ptr<Material>& m) { return m->shader ? m->shader->name : std::string(); };
    EXPECT_EQ(name(builder->nextGhostMat), c.ghost) << c.edge << c.plain;
    EXPECT_EQ(name(builder->overlapFillMat), c.fill) << c.edge << c.plain;
    EXPECT_EQ(name(builder->overlapEdgeMat), c.overlayEdge) << c.edge << c.plain;
    EXPECT_EQ(builder->nextGhostMat->renderQueue, 3002);
    EXPECT_EQ(builder->overlapFillMat->renderQueue, 3001);
    EXPECT_EQ(builder->overlapEdgeMat->renderQueue, 3005);
    // Wrapped in std::string to compare the text. Comparing two const char pointers would compare
    // addresses.
    if (c.ghost == std::string("Unlit/Color")) {
      EXPECT_EQ(builder->nextGhostMat->color(), Color(0, 1, 0, 1)) << "plain colour, no width";
      EXPECT_FALSE(builder->nextGhostMat->HasProperty("_Width"));
    }
    if (c.fill == std::string("Sprites/Default")) {
      EXPECT_EQ(builder->overlapFillMat->color(), Color(1, 0, 0, 0.28f));
    }
    builder->UI_CancelPlacing();
    StepUntil([&] { return !builder->placingAnimBusy; });
    // Empties the cell filled by the tap, so that each row starts from the same world.
    env->world.ClearCell({9, 6, 19});
  }
}

}  // namespace
