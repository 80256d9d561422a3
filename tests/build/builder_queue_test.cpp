// The build queue: grid arithmetic, decoding, order, tint and the log lines.
#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>

#include "build/builder_fixture.h"

using namespace vb;
using B = VP1_ModelDefinitionBitByBitBuilder;

namespace {

// Halves go up below zero as well: -45 is -0.5 quarter turns and rounds to 0, and -315 is -3.5,
// rounds to -3 and wraps to 90. A full turn comes back as 0, which is why 315 gives 0.
TEST(BuilderQueueMath, NormalizeRotRoundsToTheNearestQuarterHalvesUp) {
  const std::pair<int, int> cases[] = {{0, 0},     {44, 0},   {45, 90},  {134, 90}, {135, 180}, {315, 0},
                                       {359, 0},   {-90, 270}, {-45, 0}, {450, 90}, {270, 270}, {360, 0},
                                       {-359, 0},  {-315, 90}, {720, 0}};
  for (auto [deg, want] : cases) EXPECT_EQ(B::NormalizeRot(deg), want) << deg;
}

// A turn of 90 maps (x, z) to (z, -x), and 270 maps it to (-z, x). Other angles follow the
// NormalizeRot rounding first: 44 leaves the cell alone, 45 turns it like 90 and -90 like 270.
TEST(BuilderQueueMath, Rotate90GridTurnsPlusXOntoMinusZ) {
  struct Case {
    int rot, x, z, wantX, wantZ;
  } cases[] = {
      {0, 2, 3, 2, 3}, {90, 2, 3, 3, -2}, {180, 2, 3, -2, -3}, {270, 2, 3, -3, 2},
      {44, 2, 3, 2, 3}, {45, 1, 0, 0, -1}, {-90, 1, 0, 0, 1}, {450, 0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    int x = c.x, z = c.z;
    B::Rotate90Grid(c.rot, x, z);
    EXPECT_EQ(std::make_pair(x, z), std::make_pair(c.wantX, c.wantZ)) << c.rot;
  }
}

// Channels go from 0..255 to 0..1, are scaled and then cut at 1: 200 / 255 * 2 is about 1.57 and
// ends at 1. Alpha skips the factor, so 128 remains 0.502 at a brightness of 2.
TEST(BuilderQueueMath, MultiplyBrightnessClampsColourButNotAlpha) {
  Color c = B::MultiplyBrightness({200, 100, 0, 128}, 2);
  EXPECT_FLOAT_EQ(c.r, 1);
  EXPECT_NEAR(c.g, 0.784f, 5e-4f);
  EXPECT_FLOAT_EQ(c.b, 0);
  EXPECT_NEAR(c.a, 0.502f, 5e-4f);
  Color d = B::MultiplyBrightness({255, 51, 0, 255}, 0.5f);
  EXPECT_NEAR(d.r, 0.5f, 1e-6f);
  EXPECT_NEAR(d.g, 0.1f, 1e-6f);
  EXPECT_FLOAT_EQ(d.a, 1);
}

// Only the exact values 90, 180 and 270 give a turn. Unlike NormalizeRot, nothing is rounded or
// wrapped, so 89.9, -90, 360 and 450 all mean 0.
TEST(BuilderQueueMath, TextureRotationOnlyForExactQuarterTurns) {
  const std::pair<float, int> cases[] = {{0, 0},    {90, 1},    {180, 2},  {270, 3},   {90.5f, 0},
                                         {89.9f, 0}, {-90, 0},  {360, 0},  {450, 0}};
  for (auto [deg, want] : cases) EXPECT_EQ(B::TextureRotationOf(deg), want) << deg;
}

TEST(BuilderQueueMath, SnapToVoxelCenterFloorsInSinglePrecision) {
  EXPECT_EQ(B::SnapToVoxelCenter({10.0, 5.0, 20.5}), Vector3(10.5f, 5.5f, 20.5f));
  EXPECT_EQ(B::SnapToVoxelCenter({-0.2, 0, 3.99}), Vector3(-0.5f, 0.5f, 3.5f));
  // Just below a boundary in double precision, on it in single precision.
  EXPECT_EQ(B::SnapToVoxelCenter({0.99999999, 0, 0}).x, 1.5f);
}

TEST(BuilderQueueMath, ResolveSizeOverrideWinsAndModelSizesNeverGoBelowOne) {
  EXPECT_EQ(B::ResolveSize(SizeOption::UseModel, 7), 7);
  EXPECT_EQ(B::ResolveSize(SizeOption::Size16, 7), 16);
  // A model size of 0 passes through ResolveSize as it is; the lift to 1 shows in what
  // GetResolvedModelSizes returns.
  EXPECT_EQ(B::ResolveSize(SizeOption::UseModel, 0), 0);
}

class BuilderQueueTest : public BuilderTest {
 protected:
  std::vector<Vector3Int> Cells() const {
    std::vector<Vector3Int> out;
    for (const StepBit& s : *builder->queue) out.push_back(s.targetCell);
    return out;
  }
};

TEST_F(BuilderQueueTest, ResolvedSizesTakeOverridesAndLiftZeroToOne) {
  ModelDefinition& m = Editable(Bits(4, 0, -3, {}));
  builder->model = &m;
  builder->sizeY = SizeOption::Size8;
  int sx, sy, sz;
  builder->GetResolvedModelSizes(sx, sy, sz);
  EXPECT_EQ(std::make_tuple(sx, sy, sz), std::make_tuple(4, 8, 1));
}

// A layer holds 4 * 3 = 12 cells, so 13 / 12 gives dy 1 and leaves 1, which rows of 4 split into
// dz 0 and dx 1. Centring then takes off half of each horizontal size in integer division, 2 from
// x and 1 from z.
TEST_F(BuilderQueueTest, WorkedDecodingExampleAtZeroAndNinety) {
  // 4 x 2 x 3, index 13: dy 1, dz 0, dx 1 -> (-1, 1, -1); turned 90 -> (-1, 1, 1).
  for (auto [rot, want] : {std::make_pair(0, Vector3Int{-1, 1, -1}), std::make_pair(90, Vector3Int{-1, 1, 1})}) {
    builder->rotationDegrees = rot;
    ShowAndBegin(Bits(4, 2, 3, {13}));
    ASSERT_EQ(builder->queue->size(), 1u);
    const StepBit& s = builder->queue->front();
    EXPECT_EQ(s.targetCell, want) << rot;
    EXPECT_EQ(s.localOffset, Vector3d(want.x, want.y, want.z)) << rot;
    builder->UI_CancelPlacing();
  }
}

// Order matters here: adding the offsets after the turn would move (-1, 1, 1) to (4, 3, 0) instead
// of (-2, 3, -4).
TEST_F(BuilderQueueTest, OffsetsShiftTheCellBeforeTheTurn) {
  ModelDefinition& m = Editable(Bits(4, 2, 3, {13}));
  m.offsetX = 5;
  m.offsetY = 2;
  m.offsetZ = -1;
  builder->rotationDegrees = 90;
  ShowAndBegin(&m);
  // (5 - 2 + 1, 2 + 1, -1 - 1 + 0) = (4, 3, -2), turned: (-2, 3, -4).
  EXPECT_EQ(builder->queue->front().targetCell, Vector3Int(-2, 3, -4));
}

// An even side puts the pivot on a voxel edge, an odd side leaves it at the centre: the width of 4
// moves x from 10.5 to 10.0, the depth of 3 keeps z at 20.5. The half step turns with the model,
// so at 90 (-0.5, 0) becomes (0, 0.5) and z goes to 21.0.
TEST_F(BuilderQueueTest, FootprintPivotAndBuildOriginPerRotation) {
  // 4 x 3 footprint on the voxel centred at (10.5, 5.5, 20.5).
  struct Case {
    int rot;
    // Each origin is its pivot floored and raised by a half. An edge belongs to the voxel above
    // it, so the origins at 90 and 180 lie one voxel away from the hit.
    Vector3d pivot, origin;
  } cases[] = {
      {0, {10.0, 5.0, 20.5}, {10.5, 5.5, 20.5}},
      {90, {10.5, 5.0, 21.0}, {10.5, 5.5, 21.5}},
      {180, {11.0, 5.0, 20.5}, {11.5, 5.5, 20.5}},
      {270, {10.5, 5.0, 20.0}, {10.5, 5.5, 20.5}},
  };
  for (const Case& c : cases) {
    builder->rotationDegrees = c.rot;
    ShowAndBegin(Box(4, 1, 3));
    EXPECT_EQ(builder->originVoxelCenter, kHit);
    EXPECT_EQ(builder->resolvedRotation, c.rot);
    EXPECT_EQ(builder->previewPivotPos, c.pivot) << c.rot;
    EXPECT_EQ(builder->buildOriginCenter, c.origin) << c.rot;
    builder->UI_CancelPlacing();
  }
}

TEST_F(BuilderQueueTest, BlueprintOffsetMovesThePivotOnAllAxes) {
  builder->blueprintOffset = {2, -1, 3};
  ShowAndBegin(Box(4, 1, 3));
  EXPECT_EQ(builder->previewPivotPos, Vector3d(12.0, 4.0, 23.5));
  EXPECT_EQ(builder->buildOriginCenter, Vector3d(12.5, 4.5, 23.5));
}

// The first column sits at -(width / 2) in integer division: -2 for both 4 and 5, so the odd width
// reaches one cell further on the plus side. A forced 16 starts at -8 although the model has only
// four cells.
TEST_F(BuilderQueueTest, EvenAndOddWidthsAndTheSize16Override) {
  struct Case {
    int sx;
    SizeOption overrideX;
    int minX, maxX;
  } cases[] = {
      {4, SizeOption::UseModel, -2, 1},
      {5, SizeOption::UseModel, -2, 2},
      // Rows of 16 whatever the model says: index 0..3 sit at -8..-5.
      {4, SizeOption::Size16, -8, -5},
  };
  for (const Case& c : cases) {
    builder->sizeX = c.overrideX;
    ShowAndBegin(Box(c.sx, 1, 1));
    // Kept in a variable because Cells() returns a new vector and lo and hi are iterators into it.
    auto cells = Cells();
    auto [lo, hi] = std::minmax_element(cells.begin(), cells.end(),
                                        [](const Vector3Int& a, const Vector3Int& b) { return a.x < b.x; });
    EXPECT_EQ(lo->x, c.minX) << c.sx;
    EXPECT_EQ(hi->x, c.maxX) << c.sx;
    builder->UI_CancelPlacing();
  }
}

TEST_F(BuilderQueueTest, Size16OverrideDecodesWiderRows) {
  // Model says 4 x 1 x 3; with x forced to 16 index 17 is dx 1, dz 1.
  builder->sizeX = SizeOption::Size16;
  ShowAndBegin(Bits(4, 1, 3, {17}));
  EXPECT_EQ(builder->queue->front().targetCell, Vector3Int(-7, 0, 0));
  EXPECT_TRUE(log.Contains("[VP1] Build started. queued=1, rot=0, duplicates=0 | sizes sx=16 sy=1 sz=3 | mapping=XZY"));
}

TEST_F(BuilderQueueTest, QueueRunsBottomUpThenByZThenX) {
  // Bits in reverse so the order comes from the sort, not the model.
  ShowAndBegin(Bits(2, 2, 2, {7, 6, 5, 4, 3, 2, 1, 0}));
  std::vector<Vector3Int> want = {{-1, 0, -1}, {0, 0, -1}, {-1, 0, 0}, {0, 0, 0},
                                  {-1, 1, -1}, {0, 1, -1}, {-1, 1, 0}, {0, 1, 0}};
  EXPECT_EQ(Cells(), want);
  EXPECT_EQ(builder->queueIndex, 0);
  EXPECT_TRUE(builder->building);
  EXPECT_FALSE(builder->completionTriggered);
}

// Sorting comes after the turn. A sort done before it would leave the turned cells, as (x, z), in
// the order (-1, 1), (-1, 0), (0, 1), (0, 0).
TEST_F(BuilderQueueTest, QueueOrderFollowsTheTurnedWorldAxes) {
  builder->rotationDegrees = 90;
  ShowAndBegin(Box(2, 1, 2));
  // Turned cells sorted by world z, then x.
  std::vector<Vector3Int> want = {{-1, 0, 0}, {0, 0, 0}, {-1, 0, 1}, {0, 0, 1}};
  EXPECT_EQ(Cells(), want);
}

// The first bit on a cell is no duplicate, only a later one is. It gets a warning and a count but
// keeps its own step, so three bits give three steps on two cells.
TEST_F(BuilderQueueTest, DuplicatesAreCountedWarnedAndKept) {
  ShowAndBegin(Bits(2, 1, 2, {0, 3, 0}));
  EXPECT_EQ(builder->queue->size(), 3u);
  auto cells = Cells();
  EXPECT_EQ(std::count(cells.begin(), cells.end(), Vector3Int(-1, 0, -1)), 2);
  ASSERT_TRUE(builder->usedCells.has_value());
  EXPECT_EQ(builder->usedCells->size(), 2u);
  int warnings = 0;
  for (const LogLine& l : log.Lines())
    if (l.level == LogLevel::Warning) {
      ++warnings;
      EXPECT_EQ(l.text, "[VP1] Duplicate target cell: (-1, 0, -1) (bit#2, voxelIndex=0)");
    }
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(log.Contains("[VP1] Build started. queued=3, rot=0, duplicates=1 | sizes sx=2 sy=1 sz=2 | mapping=XZY"));
}

TEST_F(BuilderQueueTest, WithTrackingOffDuplicatesAreNeitherCountedNorWarned) {
  builder->logDuplicateTargets = false;
  ShowAndBegin(Bits(2, 1, 2, {0, 0}));
  EXPECT_EQ(builder->queue->size(), 2u);
  EXPECT_FALSE(builder->usedCells.has_value());
  for (const LogLine& l : log.Lines()) EXPECT_NE(l.level, LogLevel::Warning) << l.text;
  EXPECT_TRUE(log.Contains("[VP1] Build started. queued=2, rot=0, duplicates=0 | sizes sx=2 sy=1 sz=2 | mapping=XZY"));
}

TEST_F(BuilderQueueTest, DebugLogsOffWritesNoBuilderLines) {
  builder->debugLogs = false;
  ShowAndBegin(Bits(2, 1, 2, {0, 0}));
  for (const LogLine& l : log.Lines()) EXPECT_EQ(l.text.rfind("[VP1]", 0), std::string::npos) << l.text;
}

TEST_F(BuilderQueueTest, EmptyBitsAreSkippedUnlessAskedAndThenPlacedWithTheDefaultVoxel) {
  for (bool skip : {true, false}) {
    ModelDefinition& m = Editable(Bits(2, 1, 1, {0, 1}, 1));
    m.bits[1].isEmpty = true;
    builder->skipEmptyBits = skip;
    builder->animateEachPlacedVoxel = false;
    ShowAndBegin(&m);
    ASSERT_EQ(builder->queue->size(), skip ? 1u : 2u);
    while (builder->building) builder->PlaceNextBit();
    // Index 1 of a 2-wide row is x = 1 - 1 = 0, and the last argument of Bits lifts the model by
    // one, so the empty bit belongs one above the build origin. Its neighbour is at x -1.
    Vector3d emptyCell = builder->buildOriginCenter + Vector3d(0, 1, 0);
    EXPECT_EQ(env->world.GetVoxel(emptyCell).def, skip ? nullptr : env->world.DefaultVoxel()) << skip;
    // Both passes use one world, so the cells are freed for the second pass, which would otherwise
    // meet voxels of the first.
    env->world.ClearVoxel(emptyCell, true);
    env->world.ClearVoxel(emptyCell + Vector3d(-1, 0, 0), true);
  }
}

TEST_F(BuilderQueueTest, StepsCarryDefinitionTintAndTextureRotation) {
  ModelDefinition& m = Editable(Bits(2, 1, 1, {0, 1}));
  m.bits[0].voxelDefinition = env->stock.wood;
  m.bits[0].color = {200, 100, 0, 128};
  m.bits[0].rotation = 270;
  m.bits[1].rotation = 90.5f;
  builder->colorBrightness = 2;
  ShowAndBegin(&m);
  const StepBit& a = (*builder->queue)[0];
  const StepBit& b = (*builder->queue)[1];
  EXPECT_EQ(a.voxelDef, env->stock.wood);
  EXPECT_EQ(a.tint, B::MultiplyBrightness({200, 100, 0, 128}, 2));
  EXPECT_EQ(a.texRotation, 3);
  EXPECT_EQ(b.voxelDef, nullptr);
  EXPECT_EQ(b.texRotation, 0);
  EXPECT_EQ(b.tint, Color(1, 1, 1, 1));
}

TEST_F(BuilderQueueTest, RefreshIntervalThresholds) {
  const std::pair<int, int> cases[] = {{1, 8}, {199, 8}, {200, 16}, {799, 16}, {800, 32}};
  for (auto [n, want] : cases) {
    log.Clear();
    ShowAndBegin(Box(n, 1, 1, 1));
    EXPECT_EQ(builder->refreshEvery, want) << n;
    EXPECT_TRUE(log.Contains("[VP1] Auto refreshEvery set to " + std::to_string(want) + " (queued=" +
                             std::to_string(n) + ")"))
        << n;
    builder->UI_CancelPlacing();
  }
  builder->AutoTuneRefreshEvery();  // no queue after the cancel
  EXPECT_EQ(builder->refreshEvery, 8);
  EXPECT_TRUE(log.Contains("[VP1] Auto refreshEvery set to 8 (queued=0)"));
}

TEST_F(BuilderQueueTest, ModelWithoutBitsGivesAnEmptyQueueThatEndsAtTheFirstRequest) {
  ShowAndBegin(Bits(3, 3, 3, {}));
  EXPECT_TRUE(builder->queue.has_value());
  EXPECT_TRUE(builder->queue->empty());
  EXPECT_TRUE(log.Contains("[VP1] Build started. queued=0, rot=0, duplicates=0 | sizes sx=3 sy=3 sz=3 | mapping=XZY"));
  // An empty queue still starts a build; the first request finds nothing left and clears building.
  // It does so without the completion path: completionTriggered stays false and no panel event
  // arrives.
  builder->PlaceNextBit();
  EXPECT_FALSE(builder->building);
  EXPECT_FALSE(builder->completionTriggered);
  EXPECT_TRUE(panelEvents.empty());
}

// Each step carries its own values, so turning the builder, moving the offset or clearing the
// model's bits after the start changes neither the cells nor the origin. Steps also stay in the
// queue while frames pass.
TEST_F(BuilderQueueTest, QueueIsFixedAtBuildStart) {
  ShowAndBegin(Box(2, 1, 2, 1));
  auto before = Cells();
  Vector3d origin = builder->buildOriginCenter;
  builder->rotationDegrees = 90;
  builder->blueprintOffset = {3, 3, 3};
  Editable(builder->model).bits.clear();
  Frames(3);
  EXPECT_EQ(Cells(), before);
  EXPECT_EQ(builder->buildOriginCenter, origin);
}

TEST_F(BuilderQueueTest, RotationThreeSixtyDrawsEveryQuarterTurn) {
  builder->rotationDegrees = 360;
  builder->UI_ShowPreview();
  std::vector<int> seen;
  for (int i = 0; i < 64; ++i) {
    builder->RenderBlueprintHighlight();
    seen.push_back(builder->resolvedRotation);
  }
  std::sort(seen.begin(), seen.end());
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
  EXPECT_EQ(seen, (std::vector<int>{0, 90, 180, 270}));
}

}  // namespace

// Big models take the fast sorts; they must give the order the plain rule gives.
TEST_F(BuilderTest, LargeTurnedQueueMatchesTheReferenceOrderAndDuplicateLog) {
  std::vector<int> indices;
  // 37 shares no factor with 210, so the products modulo 210 hit each index exactly once: 0, 37,
  // 74 and so on.
  for (int i = 0; i < 7 * 5 * 6; ++i) indices.push_back((i * 37) % (7 * 5 * 6));  // shuffled order
  indices.push_back(11);  // two duplicates, met late
  indices.push_back(3);
  for (int rot : {0, 90, 180, 270}) {
    const vb::ModelDefinition* m = Bits(7, 5, 6, indices);
    builder->model = m;
    builder->rotationDegrees = rot;
    // Hides the fixture's log and starts empty for each rotation, so the duplicate lines counted
    // below belong to one build.
    vb::LogCapture log;
    ShowAndBegin(m);
    ASSERT_TRUE(builder->queue.has_value());
    std::vector<std::pair<vb::Vector3Int, int>> expected;
    for (size_t i = 0; i < m->bits.size(); ++i)
      expected.emplace_back(builder->TargetCellOf(m->bits[i], 7, 6), static_cast<int>(i));
    std::stable_sort(expected.begin(), expected.end(), [](auto& a, auto& b) {
      if (a.first.y != b.first.y) return a.first.y < b.first.y;
      if (a.first.z != b.first.z) return a.first.z < b.first.z;
      return a.first.x < b.first.x;
    });
    ASSERT_EQ(builder->queue->size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) ASSERT_EQ((*builder->queue)[k].targetCell, expected[k].first) << k;
    std::vector<std::string> dups;
    for (auto& t : log.Texts())
      if (t.rfind("[VP1] Duplicate", 0) == 0) dups.push_back(t);
    ASSERT_EQ(dups.size(), 2u) << rot;
    // The warnings follow the model's list, not the queue: the 210 shuffled bits fill positions 0
    // to 209, so the extra 11 is bit 210 and the extra 3 is bit 211.
    EXPECT_NE(dups[0].find("(bit#210, voxelIndex=11)"), std::string::npos) << dups[0];
    EXPECT_NE(dups[1].find("(bit#211, voxelIndex=3)"), std::string::npos) << dups[1];
    EXPECT_EQ(builder->usedCells->size(), 210u);
    builder->CancelBuild();
  }
}

// Sizes that resolve to 1 (one cell wide, or 0 and below) divide by 1: the
// queue must decode them as the plain rule does.
TEST_F(BuilderTest, OneCellWideAndDegenerateSizesDecodeLikePlainDivision) {
  struct Case {
    int sx, sy, sz;
  } cases[] = {{1, 4, 1}, {1, 1, 4}, {4, 1, 1}, {1, 1, 1}, {1, 3, 5}, {5, 3, 1},
               {0, 3, 2}, {2, 3, 0}, {0, 0, 0}, {-3, 2, 4}, {3, 2, -1}, {-1, -1, -1}};
  for (const Case& c : cases) {
    const int sx = std::max(c.sx, 1), sy = std::max(c.sy, 1), sz = std::max(c.sz, 1);
    std::vector<int> indices;
    for (int i = sx * sy * sz - 1; i >= 0; --i) indices.push_back(i);
    for (int rot : {0, 90}) {
      SCOPED_TRACE(testing::Message() << c.sx << "x" << c.sy << "x" << c.sz << " rot " << rot);
      builder->rotationDegrees = rot;
      ShowAndBegin(Bits(c.sx, c.sy, c.sz, indices, 1));
      std::vector<std::tuple<int, int, int>> want, got;  // (y, z, x): the queue's order
      for (int i : indices) {
        // Written out with plain / and %: in the 5 x 3 x 1 case index 7 lies in layer 7 / 5 = 1 at
        // column 2, so x = -2 + 2 = 0, z = 0 and y = 1 + 1 = 2. The leading 1 in y is the lift
        // passed to Bits.
        int x = -(sx / 2) + (i % (sx * sz)) % sx, z = -(sz / 2) + (i % (sx * sz)) / sx, y = 1 + i / (sx * sz);
        // make_tuple copies z and -x before tie assigns them, so the swap needs no temporary.
        if (rot == 90) std::tie(x, z) = std::make_tuple(z, -x);
        want.emplace_back(y, z, x);
      }
      std::sort(want.begin(), want.end());
      for (const StepBit& s : *builder->queue) got.emplace_back(s.targetCell.y, s.targetCell.z, s.targetCell.x);
      EXPECT_EQ(got, want);
      builder->CancelBuild();
    }
  }
}

// The blueprint and the build agree on a pillar: place all stands it on the floor.
TEST_F(BuilderTest, PlaceAllBuildsAOneCellPillarUpright) {
  // Four cells high and lifted by one over the build origin at y 5.5, so the voxels fill y 6 to 9
  // and the cell at y 10 stays free.
  builder->model = Box(1, 4, 1, 1);
  builder->UI_ShowPreview();
  builder->UI_PlaceAll();
  StepUntil([&] { return !builder->building; }, 1000);
  for (int y = 6; y < 10; ++y) EXPECT_TRUE(env->world.IsVoxelAt({10.5, y + 0.5, 20.5}, false, false)) << y;
  EXPECT_FALSE(env->world.IsVoxelAt({10.5, 10.5, 20.5}, false, false));
}

TEST_F(BuilderTest, FarOffsetsStillQueueInOrder) {
  std::vector<int> indices;
  for (int i = 99; i >= 0; --i) indices.push_back(i);
  vb::ModelDefinition& m = const_cast<vb::ModelDefinition&>(*Bits(10, 1, 10, indices));
  m.offsetX = 5000000;  // beyond what the packed keys hold
  builder->model = &m;
  ShowAndBegin(&m);
  ASSERT_EQ(builder->queue->size(), 100u);
  for (size_t k = 1; k < 100; ++k) {
    auto a = (*builder->queue)[k - 1].targetCell, b = (*builder->queue)[k].targetCell;
    EXPECT_TRUE(a.z < b.z || (a.z == b.z && a.x < b.x)) << k;
  }
}

TEST_F(BuilderTest, SparseWideModelQueuesInOrder) {
  std::vector<int> indices;
  // 7919 shares no factor with 810000, so the 300 indices are all different and lie thinly over
  // the 900 x 900 layer.
  for (int i = 0; i < 300; ++i) indices.push_back((i * 7919 + 13) % (900 * 900));
  const vb::ModelDefinition* m = Bits(900, 1, 900, indices);
  ShowAndBegin(m);
  ASSERT_EQ(builder->queue->size(), 300u);
  for (size_t k = 1; k < 300; ++k) {
    auto a = (*builder->queue)[k - 1].targetCell, b = (*builder->queue)[k].targetCell;
    EXPECT_TRUE(a.z < b.z || (a.z == b.z && a.x <= b.x)) << k;
  }
}

// The queue planned on the worker while the blueprint shows is the one the
// start would plan itself: same steps, cells, warnings and lines, also when
// the model or a setting changes between the show and the start.
TEST_F(BuilderTest, QueuePlannedAheadEqualsTheQueuePlannedAtTheStart) {
  std::vector<int> indices;
  // 53 shares no factor with 120, so each index comes once. The 17 lands at position 109, which
  // makes the extra one at position 120 its repeat.
  for (int i = 0; i < 6 * 4 * 5; ++i) indices.push_back((i * 53) % (6 * 4 * 5));
  indices.push_back(17);  // a duplicate, met late
  struct Case {
    const char* name;
    int rot;
    bool track;
    // Runs once the blueprint is shown and before the build starts, when a plan may already exist;
    // null leaves the model and settings as they are.
    std::function<void(vb::ModelDefinition&)> betweenShowAndStart;
  } cases[] = {
      {"as shown", 0, true, nullptr},
      {"turned", 270, true, nullptr},
      {"untracked", 90, false, nullptr},
      {"bits edited in place", 180, true, [](vb::ModelDefinition& m) { m.bits[3].voxelIndex = 17; }},
      {"colour edited in place", 0, true, [](vb::ModelDefinition& m) { m.bits[0].color = {10, 20, 30, 40}; }},
      {"bit emptied", 90, true, [](vb::ModelDefinition& m) { m.bits[5].isEmpty = true; }},
      {"brightness changed", 0, true, [this](vb::ModelDefinition&) { builder->colorBrightness = 0.5f; }},
  };
  struct Result {
    std::vector<std::tuple<Vector3Int, const VoxelDefinition*, Color, int>> steps;
    std::optional<std::vector<Vector3Int>> used;
    std::vector<std::string> lines;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result results[2];
    for (bool ahead : {false, true}) {
      // Model and brightness are set anew in each pass, because the case's change edits them in
      // place and would carry over into the next.
      vb::ModelDefinition& m = Editable(Bits(6, 4, 5, indices, 1));
      m.bits[2].voxelDefinition = env->stock.wood;
      m.bits[4].rotation = 90;
      m.bits[6].isEmpty = true;
      builder->planQueueAhead = ahead;
      builder->rotationDegrees = c.rot;
      builder->logDuplicateTargets = c.track;
      builder->colorBrightness = 1.5f;
      builder->model = &m;
      builder->UI_ShowPreview();
      ASSERT_TRUE(builder->previewValid);
      if (c.betweenShowAndStart) c.betweenShowAndStart(m);
      // Opened after the show, so only the lines written from the start on are compared.
      vb::LogCapture capture;
      builder->BeginBuildFromPreview();
      Result& r = results[ahead];
      for (const StepBit& s : *builder->queue) {
        EXPECT_EQ(s.localOffset, Vector3d(s.targetCell.x, s.targetCell.y, s.targetCell.z));
        r.steps.emplace_back(s.targetCell, s.voxelDef, s.tint, s.texRotation);
      }
      r.used = builder->usedCells;
      r.lines = capture.Texts();
      builder->CancelBuild();
    }
    EXPECT_EQ(results[1].steps, results[0].steps);
    EXPECT_EQ(results[1].used, results[0].used);
    EXPECT_EQ(results[1].lines, results[0].lines);
    EXPECT_FALSE(results[0].lines.empty());
  }
}
