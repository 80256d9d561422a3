/*
 * Checks VoxelWorld::Raycast against hand-computed rays, against a slab test over a list of placed
 * cells, and against stored distances compared bit for bit. The fixture owns the world and that
 * list, and the list grows only through Put, so a test that uses BruteForce must place its voxels
 * that way; the tests with known answers may write to the world directly. The clusters fixture
 * fills both in SetUp, before the test body runs. Random rays go to both implementations, which
 * must agree on hit, cell and normal, and on distance within a small tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/voxel/voxel_world.h"

namespace vb {
namespace {

class VoxelRaycastTest : public ::testing::Test {
 protected:
  VoxelWorld world;
  // May hold a cell twice; that does no harm, as BruteForce takes a candidate only when it is
  // strictly nearer than the best so far.
  std::vector<Vector3Int> placed;

  void Put(Vector3Int c, const VoxelDefinition* d = nullptr, Color32 tint = {255, 255, 255, 255}) {
    world.SetVoxel(c, d, tint);
    placed.push_back(c);
  }

  // Reference: the first placed cell whose box the ray enters (slab test).
  RaycastHit BruteForce(Vector3d o, Vector3d d, double maxDistance) {
    RaycastHit best;
    double bestT = std::numeric_limits<double>::infinity();
    const double len = d.Magnitude();
    // With a unit direction the slab parameter t is a length in cells and can be compared with
    // maxDistance. A zero direction would divide by zero, so callers skip near-zero ones.
    d = d * (1 / len);
    const double oa[3] = {o.x, o.y, o.z}, da[3] = {d.x, d.y, d.z};
    for (Vector3Int c : placed) {
      // The list only records writes; the world decides whether the cell still counts as a voxel.
      if (!world.HasVoxel(c)) continue;
      const double lo[3] = {double(c.x), double(c.y), double(c.z)};
      double tEnter = -std::numeric_limits<double>::infinity(), tExit = std::numeric_limits<double>::infinity();
      int axis = -1;
      bool miss = false;
      for (int a = 0; a < 3; ++a) {
        // A ray parallel to this axis never crosses its two planes, and the division below would
        // give infinities or NaN. It can hit only if the origin lies in [lo, lo + 1), so a
        // position on a border belongs to the higher cell.
        if (da[a] == 0) {
          if (oa[a] < lo[a] || oa[a] >= lo[a] + 1) miss = true;
          continue;
        }
        double t0 = (lo[a] - oa[a]) / da[a], t1 = (lo[a] + 1 - oa[a]) / da[a];
        // Going the negative way the ray meets the upper plane first, so the order is restored to
        // entry, exit.
        if (t0 > t1) std::swap(t0, t1);
        // The ray is inside the box only after entering the slab of each axis, so the latest entry
        // is the hit and its axis gives the face. From x = 0.5 along +x, cell 5 is entered at t =
        // 4.5 and left at 5.5.
        if (t0 > tEnter) tEnter = t0, axis = a;
        tExit = std::min(tExit, t1);
      }
      // Entry after exit means the slabs are never crossed at the same time; a negative exit puts
      // the whole box behind the origin.
      if (miss || tEnter > tExit || tExit < 0) continue;
      const double t = std::max(tEnter, 0.0);
      if (t > maxDistance || t >= bestT) continue;
      bestT = t;
      best.hit = true;
      best.cell = c;
      best.distance = t;
      int n[3] = {0, 0, 0};
      // The normal points against the ray. With the origin inside the box tEnter is negative, so
      // the distance was clamped to 0 and no face is named.
      if (tEnter > 0) n[axis] = da[axis] > 0 ? -1 : 1;
      best.normal = {n[0], n[1], n[2]};
    }
    return best;
  }
};

TEST_F(VoxelRaycastTest, AxisAlignedRays) {
  struct Case {
    Vector3Int voxel;
    Vector3 dir;
    Vector3Int normal;
  };
  // The near face is 4.5 away in each case: 5 - 0.5 going up, and going down cell -5 ends at -4,
  // which is 0.5 + 4.
  const Case cases[] = {
      {{5, 0, 0}, {1, 0, 0}, {-1, 0, 0}},  {{-5, 0, 0}, {-1, 0, 0}, {1, 0, 0}},
      {{0, 5, 0}, {0, 1, 0}, {0, -1, 0}},  {{0, -5, 0}, {0, -1, 0}, {0, 1, 0}},
      {{0, 0, 5}, {0, 0, 1}, {0, 0, -1}},  {{0, 0, -5}, {0, 0, -1}, {0, 0, 1}},
      {{0, 0, -5}, {0, 0, -3}, {0, 0, 1}},  // length does not matter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.voxel.ToString());
    world.Clear();
    world.SetVoxel(c.voxel, nullptr);
    RaycastHit h = world.Raycast({0.5, 0.5, 0.5}, c.dir, 100);
    ASSERT_TRUE(h.hit);
    EXPECT_EQ(h.cell, c.voxel);
    EXPECT_EQ(h.voxelCenter, CellCenter(c.voxel));
    EXPECT_EQ(h.normal, c.normal);
    EXPECT_NEAR(h.distance, 4.5, 1e-9);
    EXPECT_TRUE(h.hasContent);
  }
}

TEST_F(VoxelRaycastTest, DiagonalRays) {
  // Slope 1/2: from (0.5, 0.5) the ray reaches x = 6 at y = 3.25, inside cell
  // (6, 3), entered through its -x face; the others are that case mirrored.
  struct Case {
    Vector3 dir;
    Vector3Int voxel, normal;
  };
  // The long axis covers 5.5 and the short one 2.75, so the length is 5.5 * sqrt(1 + 0.25), about
  // 6.149.
  const double along = 5.5 * std::sqrt(1.25);
  const Case cases[] = {
      {{2, 1, 0}, {6, 3, 0}, {-1, 0, 0}},
      {{-2, -1, 0}, {-6, -3, 0}, {1, 0, 0}},
      {{0, -1, 2}, {0, -3, 6}, {0, 0, -1}},
      {{1, 2, 0}, {3, 6, 0}, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.voxel.ToString());
    world.Clear();
    world.SetVoxel(c.voxel, nullptr);
    RaycastHit h = world.Raycast({0.5, 0.5, 0.5}, c.dir, 100);
    ASSERT_TRUE(h.hit);
    EXPECT_EQ(h.cell, c.voxel);
    EXPECT_EQ(h.normal, c.normal);
    EXPECT_NEAR(h.distance, along, 1e-9);
  }
}

TEST_F(VoxelRaycastTest, DistanceLimitsAndMisses) {
  world.SetVoxel({5, 0, 0}, nullptr);
  EXPECT_FALSE(world.Raycast({0.5, 0.5, 0.5}, {1, 0, 0}, 4.4f).hit);
  EXPECT_TRUE(world.Raycast({0.5, 0.5, 0.5}, {1, 0, 0}, 4.6f).hit);
  EXPECT_FALSE(world.Raycast({0.5, 0.5, 0.5}, {-1, 0, 0}, 1000).hit);
  EXPECT_FALSE(world.Raycast({0.5, 1.5, 0.5}, {1, 0, 0}, 1000).hit);
  // A negative range and NaN in the direction or origin must give a plain miss.
  EXPECT_FALSE(world.Raycast({0.5, 0.5, 0.5}, {1, 0, 0}, -1).hit);
  EXPECT_FALSE(world.Raycast({0.5, 0.5, 0.5}, {std::nanf(""), 0, 0}, 10).hit);
  EXPECT_FALSE(world.Raycast({std::nan(""), 0.5, 0.5}, {1, 0, 0}, 10).hit);
  // Far away, through many chunks that do not exist.
  world.SetVoxel({-700, 3, 260}, nullptr);
  // The cell's centre is about 746.7 away, inside the limit of 1000 but beyond the 700 used below.
  RaycastHit h = world.Raycast({0.5, 3.5, 0.5}, Vector3(-700, 0, 260).Normalized(), 1000);
  ASSERT_TRUE(h.hit);
  EXPECT_EQ(h.cell, Vector3Int(-700, 3, 260));
  EXPECT_FALSE(world.Raycast({0.5, 3.5, 0.5}, Vector3(-700, 0, 260).Normalized(), 700).hit);
  // One chunk for each of the two voxels written; the rays added none.
  EXPECT_EQ(world.ChunkCount(), 2u);
}

TEST_F(VoxelRaycastTest, StartingInsideHitsAtOnce) {
  world.SetVoxel({-3, 2, 7}, nullptr);
  for (Vector3 dir : {Vector3{1, 0, 0}, Vector3{0, -1, 0}, Vector3{0, 0, 0}}) {
    // Cell -3 spans -3 to -2, so x = -2.25 is inside it. The direction then plays no part, and
    // even a zero one hits.
    RaycastHit h = world.Raycast({-2.25, 2.75, 7.5}, dir, 10);
    ASSERT_TRUE(h.hit);
    EXPECT_EQ(h.cell, Vector3Int(-3, 2, 7));
    EXPECT_EQ(h.normal, Vector3Int(0, 0, 0));
    EXPECT_EQ(h.distance, 0);
  }
  // No direction and not inside: nothing to hit.
  EXPECT_FALSE(world.Raycast({0.5, 0.5, 0.5}, {0, 0, 0}, 10).hit);
}

TEST_F(VoxelRaycastTest, OpacityAndContent) {
  const StockVoxels stock = world.AddStockDefinitions();
  VoxelDefinition g;
  g.name = "Glass";
  g.colour.a = 0.5f;
  g.opaque = false;
  const VoxelDefinition* glass = world.AddDefinition(g);
  VoxelDefinition m;
  m.name = "Marker";
  m.hasContent = false;
  const VoxelDefinition* marker = world.AddDefinition(m);
  world.SetVoxel({1, 0, 0}, marker);
  world.SetVoxel({2, 0, 0}, glass);
  world.SetVoxel({3, 0, 0}, glass, Color32(255, 255, 255, 128));
  world.SetVoxel({4, 0, 0}, stock.stone);
  struct Case {
    float minOpacity;
    int x;
    bool content;
  };
  // A limit of 0 stops at the marker, which has no content. Limits from 0.1 to 0.5 pass it and
  // stop at the glass, whose alpha of 0.5 still meets a limit of exactly 0.5; higher ones reach
  // the stone.
  for (Case c : {Case{0, 1, false}, Case{0.1f, 2, true}, Case{0.5f, 2, true}, Case{0.3f, 2, true},
                 Case{0.6f, 4, true}, Case{1, 4, true}}) {
    RaycastHit h = world.Raycast({0.5, 0.5, 0.5}, {1, 0, 0}, 10, c.minOpacity);
    ASSERT_TRUE(h.hit) << c.minOpacity;
    EXPECT_EQ(h.cell.x, c.x) << c.minOpacity;
    EXPECT_EQ(h.hasContent, c.content) << c.minOpacity;
  }
  // The half-tinted glass is 0.25 opaque, also when the ray starts inside it.
  world.ClearCell({1, 0, 0});
  world.ClearCell({2, 0, 0});
  // Alpha 0.5 times a tint alpha of 128/255 is about 0.251, which passes 0.2 and fails 0.3.
  EXPECT_EQ(world.Raycast({0.5, 0.5, 0.5}, {1, 0, 0}, 10, 0.2f).cell.x, 3);
  EXPECT_EQ(world.Raycast({0.5, 0.5, 0.5}, {1, 0, 0}, 10, 0.3f).cell.x, 4);
  RaycastHit inside = world.Raycast({3.5, 0.5, 0.5}, {1, 0, 0}, 10, 0.2f);
  EXPECT_EQ(inside.cell.x, 3);
  EXPECT_EQ(inside.distance, 0);
  // The starting cell is too clear for this limit, so the ray leaves it and meets the stone at x =
  // 4, 0.5 further on.
  RaycastHit through = world.Raycast({3.5, 0.5, 0.5}, {1, 0, 0}, 10, 0.3f);
  EXPECT_EQ(through.cell.x, 4);
  EXPECT_NEAR(through.distance, 0.5, 1e-9);
}

TEST_F(VoxelRaycastTest, CreatesChunksOnlyWhenAsked) {
  world.Raycast({0.5, 0.5, 0.5}, {1, 0.3f, 0.2f}, 200);
  EXPECT_EQ(world.ChunkCount(), 0u);
  // The last argument makes the ray create the chunks it crosses. It runs from x = 0.5 to 100.5,
  // through chunks 0 to 3 of 32 cells each.
  world.Raycast({0.5, 0.5, 0.5}, {1, 0, 0}, 100, 0, true);
  EXPECT_GE(world.ChunkCount(), 4u);
  // Empty chunks that exist are crossed like missing ones.
  world.SetVoxel({90, 0, 0}, nullptr);
  RaycastHit h = world.Raycast({0.5, 0.5, 0.5}, {1, 0, 0}, 100);
  ASSERT_TRUE(h.hit);
  EXPECT_NEAR(h.distance, 89.5, 1e-9);
}

TEST_F(VoxelRaycastTest, RandomRaysMatchBruteForce) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> coord(-70, 70);
  std::uniform_real_distribution<double> unit(-1, 1);
  // Sparse voxels around chunk borders, negative side included.
  for (int i = 0; i < 6000; ++i) Put({int(coord(rng)), int(coord(rng)) / 2, int(coord(rng))});
  int hits = 0;
  for (int i = 0; i < 2000; ++i) {
    Vector3d o{coord(rng), coord(rng) / 2, coord(rng)};
    Vector3 d{float(unit(rng)), float(unit(rng)), float(unit(rng))};
    // Some rays along an axis or in a plane.
    if (i % 5 == 0) d.y = 0;
    if (i % 7 == 0) d.x = 0, d.z = 0;
    // When i is a multiple of 35 both lines above apply and leave a zero direction, which
    // BruteForce cannot normalise.
    if (d.Magnitude() < 1e-3f) continue;
    const float maxDistance = (i % 3 == 0) ? 25.0f : 300.0f;
    RaycastHit got = world.Raycast(o, d, maxDistance);
    // The reference gets the same float direction, widened, so both follow one and the same ray.
    RaycastHit want = BruteForce(o, Vector3d(d), maxDistance);
    ASSERT_EQ(got.hit, want.hit) << i;
    if (!want.hit) continue;
    ++hits;
    ASSERT_EQ(got.cell, want.cell) << i;
    ASSERT_EQ(got.normal, want.normal) << i;
    ASSERT_NEAR(got.distance, want.distance, 1e-6) << i;
  }
  // Guards against a sample that agrees only because nearly every ray misses.
  EXPECT_GT(hits, 300);
}

// Small clusters far apart: most of every ray runs through empty space.
// Draws are sequenced (braces, named values): the order of a call's
// arguments differs between compilers' targets, and with it the sample.
class VoxelRaycastClustersTest : public VoxelRaycastTest {
 protected:
  // A member, so that the test body goes on with the sequence SetUp began. Changing the seed or
  // the draws in SetUp moves the voxels that the exact distances below depend on.
  std::mt19937 rng{11};
  void SetUp() override {
    std::uniform_int_distribution<int> chunk(-8, 8), local(0, 31);
    for (int k = 0; k < 40; ++k) {
      // Each cluster stays within one chunk: y starts at a multiple of 16 and adds 0 to 15, while
      // x and z start on a chunk border and add 0 to 31.
      const Vector3Int base{chunk(rng) * 32, chunk(rng) * 16, chunk(rng) * 32};
      for (int i = 0; i < 25; ++i) Put({base.x + local(rng), base.y + local(rng) / 2, base.z + local(rng)});
    }
  }
};

TEST_F(VoxelRaycastClustersTest, RaysAcrossEmptyChunksMatchBruteForce) {
  std::uniform_real_distribution<double> coord(-280, 280), unit(-1, 1);
  int hits = 0;
  for (int i = 0; i < 1500; ++i) {
    const Vector3d o{coord(rng), coord(rng) / 2, coord(rng)};
    // Aim near a voxel so that many rays hit something.
    const Vector3Int aim = placed[rng() % placed.size()];
    // The offset reaches 1 from the centre while the cell reaches only 0.5, so some rays are aimed
    // just past the voxel.
    const Vector3d target = CellCenter(aim) + Vector3d{unit(rng), unit(rng), unit(rng)};
    Vector3 d = (target - o).ToFloat();
    if (i % 4 == 0) d.y = 0;
    if (d.Magnitude() < 1e-3f) continue;
    RaycastHit got = world.Raycast(o, d, 1000);
    RaycastHit want = BruteForce(o, Vector3d(d), 1000);
    ASSERT_EQ(got.hit, want.hit) << i;
    if (!want.hit) continue;
    ++hits;
    ASSERT_EQ(got.cell, want.cell) << i;
    ASSERT_EQ(got.normal, want.normal) << i;
    ASSERT_NEAR(got.distance, want.distance, 1e-6) << i;
  }
  EXPECT_GT(hits, 450);  // 482: the flattened rays mostly miss
  // Forty clusters make at most 40 chunks, so rays that left chunks behind in the empty space
  // would soon pass this limit.
  EXPECT_LE(world.ChunkCount(), 80u);
}

// Distances to the last bit, as the desktop build gives them: a build that
// fuses multiplies into adds lands an ulp away on rays like these.
TEST_F(VoxelRaycastClustersTest, DistancesAreTheSameOnEveryCpu) {
  const struct {
    Vector3d origin;
    Vector3 direction;
    Vector3Int cell;
    double distance;
  } cases[] = {
      {{-0x1.ceb29f1e33cp+3, 0x1.aa39f31f82a46p+6, 0x1.5f83f70f32af8p+6},
       {-0x1.4e793p+4f, 0x1.9c7facp+1f, -0x1.c0c86ep+5f},
       {-35, 109, 32},
       0x1.d5339b625aef1p+5},
      {{0x1.2890c1a702d94p+7, -0x1.47e42da34976ap+5, -0x1.fe38d1fa31acp+2},
       {0x1.6d6856p+6f, 0x1.5a28cp+6f, -0x1.38e08p+7f},
       {239, 45, -164},
       0x1.8ef748c0d8038p+7},
      {{0x1.986650c69cbb8p+7, 0x1.36c07516e214ep+6, -0x1.9bae5f0253206p+7},
       {-0x1.48dd0cp+8f, -0x1.d5bb28p+6f, 0x1.d861c8p+8f},
       {-125, -40, 266},
       0x1.2562353c86254p+9},
  };
  for (const auto& c : cases) {
    RaycastHit h = world.Raycast(c.origin, c.direction, 1000);
    ASSERT_TRUE(h.hit) << c.cell.ToString();
    EXPECT_EQ(h.cell, c.cell);
    // Exact equality on purpose: the hexadecimal literals spell out each double without decimal
    // rounding, and a tolerance would hide a difference in the last bit.
    EXPECT_EQ(h.distance, c.distance) << c.cell.ToString();
  }
}

}  // namespace
}  // namespace vb
