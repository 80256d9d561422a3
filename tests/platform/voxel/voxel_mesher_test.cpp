#include "platform/voxel/voxel_mesher.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/voxel/same_mesh.h"
#include "platform/voxel/voxel_world.h"

namespace vb {
namespace {

// Texture axes per face axis: x -> (z, y), y -> (x, z), z -> (x, y).
constexpr int kU[3] = {2, 0, 0};
constexpr int kV[3] = {1, 2, 1};

int Get(Vector3Int p, int axis) { return axis == 0 ? p.x : (axis == 1 ? p.y : p.z); }
void Set(Vector3Int* p, int axis, int v) { (axis == 0 ? p->x : (axis == 1 ? p->y : p->z)) = v; }

// One quad read back from the packed stream, in world cells.
struct Quad {
  int normal = 0;
  int plane = 0;            // coordinate of the face plane along the normal axis
  int u0 = 0, v0 = 0, w = 0, h = 0;
  int ao[2][2] = {};        // [u side][v side]
  uint16_t definition = 0;
  Color32 tint;
  int rotation = 0;
  bool translucentPass = false;  // among the quads after ChunkMesh::opaqueCount
};

std::vector<Quad> Decode(const VoxelChunk& chunk) {
  const ChunkMesh& mesh = chunk.Mesh();
  EXPECT_LE(mesh.opaqueCount, mesh.quads.size());
  const Vector3Int o = chunk.Origin();
  std::vector<Quad> quads;
  for (size_t i = 0; i < mesh.quads.size(); ++i) {
    const PackedQuad& p = mesh.quads[i];
    EXPECT_EQ(p.bits & 0xFF0000C000000000ull, 0u) << "unused bits";
    Quad quad;
    quad.normal = p.Normal();
    EXPECT_LT(quad.normal, 6);
    const int axis = quad.normal / 2;
    const Vector3Int cell{p.X(), p.Y(), p.Z()};
    quad.w = p.Width();
    quad.h = p.Height();
    EXPECT_LE(Get(cell, kU[axis]) + quad.w, 32);
    EXPECT_LE(Get(cell, kV[axis]) + quad.h, 32);
    quad.plane = Get(cell, axis) + (quad.normal % 2 == 0 ? 1 : 0) + Get(o, axis);
    quad.u0 = Get(cell, kU[axis]) + Get(o, kU[axis]);
    quad.v0 = Get(cell, kV[axis]) + Get(o, kV[axis]);
    quad.ao[0][0] = p.Occlusion(0);
    quad.ao[1][0] = p.Occlusion(1);
    quad.ao[1][1] = p.Occlusion(2);
    quad.ao[0][1] = p.Occlusion(3);
    EXPECT_LT(p.PaletteIndex(), mesh.materials.size());
    if (p.PaletteIndex() >= mesh.materials.size()) continue;
    const ChunkMaterial& m = mesh.materials[p.PaletteIndex()];
    quad.definition = uint16_t(m.definition);
    quad.tint = m.tint;
    quad.rotation = p.TextureRotation();
    quad.translucentPass = i >= mesh.opaqueCount;
    quads.push_back(quad);
  }
  return quads;
}

int FaceArea(const std::vector<Quad>& quads) {
  int area = 0;
  for (const Quad& q : quads) area += q.w * q.h;
  return area;
}

class VoxelMesherTest : public ::testing::Test {
 protected:
  VoxelWorld world;
  StockVoxels stock = world.AddStockDefinitions();

  const VoxelDefinition* Glass() {
    VoxelDefinition d;
    d.name = "Glass";
    d.colour.a = 0.4f;
    d.opaque = false;
    return world.AddDefinition(d);
  }
  const VoxelDefinition* Water() {
    VoxelDefinition d;
    d.name = "Water";
    d.colour.a = 0.6f;
    d.opaque = false;
    return world.AddDefinition(d);
  }
  const VoxelDefinition* Marker() {
    VoxelDefinition d;
    d.name = "Marker";
    d.hasContent = false;
    return world.AddDefinition(d);
  }
  std::vector<Quad> QuadsOf(Vector3Int chunk) {
    const VoxelChunk* c = world.FindChunk(chunk);
    return c ? Decode(*c) : std::vector<Quad>{};
  }
  bool Hides(Vector3Int cell) {
    const VoxelDefinition* d = world.GetCell(cell).def;
    return d && d->hasContent && d->opaque;
  }

  // Every visible face by brute force, with the occlusion of its corners:
  // [local cell * 6 + normal], empty when the face is hidden.
  using Expected = std::vector<std::optional<std::array<int, 4>>>;
  Expected ExpectedFaces(const VoxelChunk& chunk) {
    Expected faces(size_t(kChunkVolume) * 6);
    const Vector3Int o = chunk.Origin();
    // Opacity of the chunk and two cells around it, read once.
    std::vector<char> hides(36 * 36 * 36);
    for (int y = -2; y < 34; ++y)
      for (int z = -2; z < 34; ++z)
        for (int x = -2; x < 34; ++x) hides[(x + 2) + 36 * ((y + 2) + 36 * (z + 2))] = Hides({o.x + x, o.y + y, o.z + z});
    auto hidesAt = [&](Vector3Int c) {
      return int(hides[(c.x - o.x + 2) + 36 * ((c.y - o.y + 2) + 36 * (c.z - o.z + 2))]);
    };
    for (int y = 0; y < 32; ++y)
      for (int z = 0; z < 32; ++z)
        for (int x = 0; x < 32; ++x) {
          const Vector3Int c{o.x + x, o.y + y, o.z + z};
          const VoxelData here = world.GetCell(c);
          const VoxelDefinition* d = here.def;
          if (!d || !d->hasContent) continue;
          for (int n = 0; n < 6; ++n) {
            const Vector3Int front = c + kFaceNormals[n];
            if (hidesAt(front)) continue;
            // See-through against its own kind (definition and tint).
            const VoxelData there = world.GetCell(front);
            if (!d->opaque && there.def == d && there.tint == here.tint) continue;
            const int axis = n / 2;
            std::array<int, 4> ao{};  // [su * 2 + sv], s = 0 for the low side
            for (int su = 0; su < 2; ++su)
              for (int sv = 0; sv < 2; ++sv) {
                Vector3Int a = front, b = front, k = front;
                Set(&a, kU[axis], Get(a, kU[axis]) + (su ? 1 : -1));
                Set(&b, kV[axis], Get(b, kV[axis]) + (sv ? 1 : -1));
                Set(&k, kU[axis], Get(k, kU[axis]) + (su ? 1 : -1));
                Set(&k, kV[axis], Get(k, kV[axis]) + (sv ? 1 : -1));
                const int s1 = hidesAt(a), s2 = hidesAt(b), cc = hidesAt(k);
                ao[su * 2 + sv] = (s1 && s2) ? 0 : 3 - (s1 + s2 + cc);
              }
            faces[size_t(ChunkCellIndex(x, y, z)) * 6 + n] = ao;
          }
        }
    return faces;
  }

  // The mesh covers exactly the visible faces, each once, with the right
  // voxel, and occlusion that is exact at every face corner.
  void CheckAgainstBruteForce(const VoxelChunk& chunk) {
    const Expected expected = ExpectedFaces(chunk);
    std::vector<char> covered(expected.size());
    const Vector3Int o = chunk.Origin();
    for (const Quad& q : Decode(chunk)) {
      const int axis = q.normal / 2;
      const bool pos = q.normal % 2 == 0;
      for (int i = 0; i < q.w; ++i)
        for (int j = 0; j < q.h; ++j) {
          Vector3Int c;
          Set(&c, axis, q.plane - (pos ? 1 : 0));
          Set(&c, kU[axis], q.u0 + i);
          Set(&c, kV[axis], q.v0 + j);
          const Vector3Int l = c - o;
          ASSERT_TRUE(l.x >= 0 && l.x < 32 && l.y >= 0 && l.y < 32 && l.z >= 0 && l.z < 32) << c.ToString();
          const size_t key = size_t(ChunkCellIndex(l.x, l.y, l.z)) * 6 + q.normal;
          ASSERT_FALSE(covered[key]) << "face twice at " << c.ToString();
          covered[key] = 1;
          ASSERT_TRUE(expected[key]) << "hidden face drawn at " << c.ToString() << " n" << q.normal;
          const VoxelData v = world.GetCell(c);
          ASSERT_EQ(q.definition, v.def->id);
          ASSERT_EQ(q.tint, v.tint);
          ASSERT_EQ(q.rotation, v.rotation);
          const bool clear = v.tint.a < 255 || Color32::FromColor(v.def->colour).a < 255;
          ASSERT_EQ(q.translucentPass, clear) << "pass of " << c.ToString();
          for (int su = 0; su < 2; ++su)
            for (int sv = 0; sv < 2; ++sv) {
              const double fu = double(i + su) / q.w, fv = double(j + sv) / q.h;
              const double ao = q.ao[0][0] * (1 - fu) * (1 - fv) + q.ao[1][0] * fu * (1 - fv) +
                                q.ao[0][1] * (1 - fu) * fv + q.ao[1][1] * fu * fv;
              ASSERT_NEAR(ao, (*expected[key])[su * 2 + sv], 1e-9)
                  << "occlusion at " << c.ToString() << " n" << q.normal;
            }
        }
    }
    for (size_t k = 0; k < expected.size(); ++k) {
      ASSERT_TRUE(!expected[k] || covered[k]) << "visible face missing: cell " << k / 6 << " n" << k % 6;
    }
  }

  // Random chunks of every kind the mesher takes its own path for, each with
  // a random rim in its neighbours, checked face by face.
  void CheckRandomChunks() {
    const VoxelDefinition* glass = Glass();
    const VoxelDefinition* water = Water();
    const VoxelDefinition* marker = Marker();
    // Kinds: 0 a mix with glass and markers, 1 one material, 2 opaque materials only
    // (the mesher takes shortcuts for these two), 3 and 4 many tints (8 and 16 bit
    // palette indices), 5 and 6 terraced hills (long merges cut by occlusion
    // steps) in one material or three by depth, 7 stone, water and glass in two
    // tints, 8 water only.
    struct Case {
      double density;
      uint32_t seed;
      int kinds;
    };
    for (Case c : {Case{0.1, 1, 0}, Case{0.5, 2, 0}, Case{0.85, 3, 0}, Case{0.97, 4, 0}, Case{0.5, 5, 1},
                   Case{0.8, 6, 1}, Case{0.6, 7, 2}, Case{0.7, 8, 3}, Case{0.7, 9, 4},
                   Case{0, 10, 5}, Case{0, 11, 6}, Case{0.6, 12, 7}, Case{0.9, 13, 7}, Case{0.7, 14, 8}}) {
      SCOPED_TRACE(testing::Message() << c.density << " kinds " << c.kinds);
      VoxelWorld& w = world;
      w.Clear();
      std::mt19937 rng(c.seed);
      std::uniform_real_distribution<double> unit(0, 1);
      // The chunk at the origin and a one-cell rim of its neighbours.
      for (int y = -1; y <= 32; ++y)
        for (int z = -1; z <= 32; ++z)
          for (int x = -1; x <= 32; ++x) {
            if (c.kinds >= 5) {
              const int h = 12 + (x / 5 + z / 7) % 4 * 3 + (x * 7 + z * 3) % 11 / 9;
              if (y > h) continue;
              w.SetVoxel({x, y, z}, c.kinds == 5 || y < h - 3 ? stock.stone : (y == h ? stock.grass : stock.dirt));
              continue;
            }
            if (unit(rng) >= c.density) continue;
            if (c.kinds >= 7) {
              const int k = int(rng() % 8);
              // Rotations split entries but not kinds.
              if (c.kinds == 8 || k < 3) w.SetVoxel({x, y, z}, water, Color32(255, 255, 255, 255), k & 1);
              else if (k < 6) w.SetVoxel({x, y, z}, glass, Color32(255, 255, k == 5 ? 100 : 255, 255), k & 1);
              else w.SetVoxel({x, y, z}, stock.stone);
              continue;
            }
            int k = int(rng() % 16);
            if (c.kinds == 1) k = 0;
            if (c.kinds == 2) k %= 12;
            const VoxelDefinition* d = k < 9 ? stock.stone : (k < 12 ? stock.grass : (k < 14 ? glass : marker));
            // Few tints and rotations so that merging has work to do, or many.
            Color32 tint(k == 10 ? 200 : 255, 255, 255, k == 8 && c.kinds == 0 ? 128 : 255);  // some see-through stone
            if (c.kinds >= 3) tint.g = uint8_t(rng() % (c.kinds == 3 ? 40 : 250));
            w.SetVoxel({x, y, z}, d, tint, k == 11 ? 1 : 0);
          }
      w.RemeshDirty();
      if (c.kinds == 3 || c.kinds == 4) {
        EXPECT_EQ(w.FindChunk({0, 0, 0})->IndexBits(), c.kinds == 3 ? 8 : 16);
      }
      for (Vector3Int chunk : {Vector3Int{0, 0, 0}, Vector3Int{1, 0, 0}, Vector3Int{0, -1, 0}, Vector3Int{0, 0, 1}}) {
        SCOPED_TRACE(chunk.ToString());
        ASSERT_NE(w.FindChunk(chunk), nullptr);
        CheckAgainstBruteForce(*w.FindChunk(chunk));
      }
    }
  }
};

TEST_F(VoxelMesherTest, SingleVoxelIsSixOpenQuads) {
  world.SetVoxel({3, 4, 5}, stock.stone, Color32(9, 8, 7, 255), 3);
  world.RemeshDirty();
  std::vector<Quad> quads = QuadsOf({0, 0, 0});
  ASSERT_EQ(quads.size(), 6u);
  int normals = 0;
  for (const Quad& q : quads) {
    EXPECT_EQ(q.w * q.h, 1);
    normals |= 1 << q.normal;
    EXPECT_EQ(q.definition, stock.stone->id);
    EXPECT_EQ(q.tint, Color32(9, 8, 7, 255));
    EXPECT_EQ(q.rotation, 3);
    for (auto& side : q.ao)
      for (int ao : side) EXPECT_EQ(ao, 3);
  }
  EXPECT_EQ(normals, 63);
  CheckAgainstBruteForce(*world.FindChunk({0, 0, 0}));
}

TEST_F(VoxelMesherTest, NeighboursHideSharedFaces) {
  world.SetVoxel({3, 4, 5}, stock.stone);
  world.SetVoxel({4, 4, 5}, stock.stone);
  world.RemeshDirty();
  std::vector<Quad> quads = QuadsOf({0, 0, 0});
  EXPECT_EQ(FaceArea(quads), 10);
  EXPECT_EQ(quads.size(), 6u);  // the long sides merge

  // Another tint is another palette entry: same faces, no merging across.
  world.SetVoxel({4, 4, 5}, stock.stone, Color32(1, 1, 1, 255));
  world.RemeshDirty();
  quads = QuadsOf({0, 0, 0});
  EXPECT_EQ(FaceArea(quads), 10);
  EXPECT_EQ(quads.size(), 10u);
}

TEST_F(VoxelMesherTest, FacesCulledAcrossChunkBorders) {
  world.SetVoxel({31, 5, 5}, stock.stone);
  world.RemeshDirty();
  EXPECT_EQ(FaceArea(QuadsOf({0, 0, 0})), 6);
  // The new neighbour remeshes the old chunk: both lose the shared face.
  world.SetVoxel({32, 5, 5}, stock.stone);
  EXPECT_EQ(world.RemeshDirty(), 2);
  EXPECT_EQ(FaceArea(QuadsOf({0, 0, 0})), 5);
  EXPECT_EQ(FaceArea(QuadsOf({1, 0, 0})), 5);
  for (const Quad& q : QuadsOf({0, 0, 0})) EXPECT_NE(q.normal, 0);
  for (const Quad& q : QuadsOf({1, 0, 0})) EXPECT_NE(q.normal, 1);

  // Same at negative coordinates, along y and z.
  world.SetVoxel({-1, -1, -1}, stock.dirt);
  world.SetVoxel({-1, 0, -1}, stock.dirt);
  world.SetVoxel({-1, -1, 0}, stock.dirt);
  world.RemeshDirty();
  EXPECT_EQ(FaceArea(QuadsOf({-1, -1, -1})), 4);
  EXPECT_EQ(FaceArea(QuadsOf({-1, 0, -1})), 5);
  EXPECT_EQ(FaceArea(QuadsOf({-1, -1, 0})), 5);
  CheckAgainstBruteForce(*world.FindChunk({-1, -1, -1}));
}

TEST_F(VoxelMesherTest, NonOpaqueVoxelsHideOnlyTheirOwnKind) {
  const VoxelDefinition* glass = Glass();
  world.SetVoxel({1, 1, 1}, stock.stone);
  world.SetVoxel({2, 1, 1}, glass);
  world.RemeshDirty();
  std::vector<Quad> quads = QuadsOf({0, 0, 0});
  // The stone shows its face behind the glass; the glass hides its own.
  EXPECT_EQ(FaceArea(quads), 11);
  int stoneFacingGlass = 0, glassFacingStone = 0;
  for (const Quad& q : quads) {
    stoneFacingGlass += q.definition == stock.stone->id && q.normal == 0;
    glassFacingStone += q.definition == glass->id && q.normal == 1;
  }
  EXPECT_EQ(stoneFacingGlass, 1);
  EXPECT_EQ(glassFacingStone, 0);

  world.SetVoxel({1, 1, 1}, glass);
  world.RemeshDirty();
  EXPECT_EQ(FaceArea(QuadsOf({0, 0, 0})), 10);

  // Without content: neither drawn nor hiding.
  world.SetVoxel({1, 1, 1}, Marker());
  world.RemeshDirty();
  EXPECT_EQ(FaceArea(QuadsOf({0, 0, 0})), 6);
  world.ClearCell({2, 1, 1});
  world.RemeshDirty();
  EXPECT_TRUE(world.FindChunk({0, 0, 0})->Mesh().quads.empty());
}

// Two see-through cells side by side hide their shared face only when they
// are of one definition and tint.
TEST_F(VoxelMesherTest, SeeThroughPairsShowTheirSharedFaceByKind) {
  const VoxelDefinition* glass = Glass();
  const VoxelDefinition* water = Water();
  const Color32 white(255, 255, 255, 255), blue(40, 80, 255, 255), faint(255, 255, 255, 100);
  struct Case {
    const char* name;
    const VoxelDefinition *a, *b;
    Color32 tintA, tintB;
    int rotationB;
    int area;
  };
  for (const Case& c : {Case{"water, water", water, water, white, white, 0, 10},
                        Case{"turned the other way", water, water, white, white, 2, 10},
                        Case{"faded the same", glass, glass, faint, faint, 0, 10},
                        Case{"tinted", water, water, white, blue, 0, 12},
                        Case{"faded", glass, glass, white, faint, 0, 12},
                        Case{"glass, water", glass, water, white, white, 0, 12},
                        Case{"water, stone", water, stock.stone, white, white, 0, 11},
                        Case{"across a chunk border", water, water, white, white, 0, 10}}) {
    SCOPED_TRACE(c.name);
    world.Clear();
    const bool border = std::string(c.name) == "across a chunk border";
    const Vector3Int a = border ? Vector3Int{31, 1, 1} : Vector3Int{1, 1, 1}, b = a + Vector3Int{1, 0, 0};
    world.SetVoxel(a, c.a, c.tintA, 0);
    world.SetVoxel(b, c.b, c.tintB, c.rotationB);
    world.RemeshDirty();
    EXPECT_EQ(FaceArea(QuadsOf({0, 0, 0})) + FaceArea(QuadsOf({1, 0, 0})), c.area);
    CheckAgainstBruteForce(*world.FindChunk({0, 0, 0}));
  }
}

// A block of water shows only its outside, within a chunk and across the
// corner of eight; changing a cell at a border remeshes the chunk beside.
TEST_F(VoxelMesherTest, WaterBlocksShowOnlyTheirOutside) {
  const VoxelDefinition* water = Water();
  for (int y = 0; y < 8; ++y)
    for (int z = 0; z < 8; ++z)
      for (int x = 0; x < 8; ++x) world.SetVoxel({x + 4, y + 4, z + 4}, water);
  world.RemeshDirty();
  EXPECT_EQ(QuadsOf({0, 0, 0}).size(), 6u);
  EXPECT_EQ(FaceArea(QuadsOf({0, 0, 0})), 6 * 64);

  world.Clear();
  for (int y = -4; y < 4; ++y)
    for (int z = -4; z < 4; ++z)
      for (int x = -4; x < 4; ++x) world.SetVoxel({x, y, z}, water);
  world.RemeshDirty();
  for (int c = 0; c < 8; ++c) {
    const Vector3Int chunk{-(c & 1), -(c >> 1 & 1), -(c >> 2 & 1)};
    SCOPED_TRACE(chunk.ToString());
    EXPECT_EQ(QuadsOf(chunk).size(), 3u);
    EXPECT_EQ(FaceArea(QuadsOf(chunk)), 3 * 16);
    CheckAgainstBruteForce(*world.FindChunk(chunk));
  }

  // Glass in place of water at a border shows the faces between them again, on both sides.
  world.SetVoxel({0, 1, 1}, Glass());
  EXPECT_EQ(world.RemeshDirty(), 2);
  CheckAgainstBruteForce(*world.FindChunk({0, 0, 0}));
  CheckAgainstBruteForce(*world.FindChunk({-1, 0, 0}));
  EXPECT_EQ(FaceArea(QuadsOf({-1, 0, 0})), 3 * 16 + 1);
}

// A snapshot keeps the see-through cells beside the chunk as they were when
// taken: changing them afterwards changes nothing it meshes.
TEST_F(VoxelMesherTest, SnapshotsKeepTheSeeThroughCellsAround) {
  const VoxelDefinition* water = Water();
  const VoxelDefinition* glass = Glass();
  for (bool twoKinds : {false, true}) {
    SCOPED_TRACE(twoKinds ? "water and glass" : "water");
    world.Clear();
    std::mt19937 rng(twoKinds ? 21 : 22);
    for (int y = -1; y <= 32; ++y)
      for (int z = -1; z <= 32; ++z)
        for (int x = -1; x <= 32; ++x) {
          const int k = int(rng() % 4);
          if (k == 0) continue;
          world.SetVoxel({x, y, z}, k == 1 ? stock.stone : (twoKinds && k == 2 ? glass : water));
        }
    const VoxelChunk* around[27];
    for (int dz = -1; dz <= 1; ++dz)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) around[NeighbourSlot(dx, dy, dz)] = world.FindChunk({dx, dy, dz});
    const VoxelChunk& chunk = *around[NeighbourSlot(0, 0, 0)];
    ChunkMesh direct, fromSnapshot;
    MeshChunk(chunk, around, &direct);
    MeshSnapshot snap;
    snap.Take(chunk, around);
    // Every cell beside the chunk's faces turns to glass of another tint.
    for (int a = 0; a < 32; ++a)
      for (int b = 0; b < 32; ++b)
        for (Vector3Int c : {Vector3Int{-1, a, b}, Vector3Int{32, a, b}, Vector3Int{a, -1, b}, Vector3Int{a, 32, b},
                             Vector3Int{a, b, -1}, Vector3Int{a, b, 32}})
          world.SetVoxel(c, glass, Color32(10, 20, 30, 255));
    snap.Mesh(&fromSnapshot);
    EXPECT_TRUE(SameMesh(fromSnapshot, direct));
    ChunkMesh after;
    MeshChunk(chunk, around, &after);
    EXPECT_FALSE(SameMesh(after, direct)) << "the change shows when meshed again";
  }
}

TEST_F(VoxelMesherTest, OcclusionAtAnInnerCorner) {
  for (int z = 0; z < 3; ++z)
    for (int x = 0; x < 3; ++x) world.SetVoxel({x, 0, z}, stock.stone);
  world.SetVoxel({2, 1, 1}, stock.stone);
  world.SetVoxel({1, 1, 2}, stock.stone);
  world.RemeshDirty();
  const VoxelChunk& chunk = *world.FindChunk({0, 0, 0});
  // The top of (1, 0, 1): walls on +x and +z meet at its far corner.
  int found = 0;
  for (const Quad& q : Decode(chunk)) {
    if (q.normal != 2 || q.plane != 1 || q.u0 != 1 || q.v0 != 1) continue;
    ++found;
    EXPECT_EQ(q.w * q.h, 1);
    EXPECT_EQ(q.ao[0][0], 3);
    EXPECT_EQ(q.ao[1][0], 2);
    EXPECT_EQ(q.ao[0][1], 2);
    EXPECT_EQ(q.ao[1][1], 0);
  }
  EXPECT_EQ(found, 1);
  CheckAgainstBruteForce(chunk);
}

TEST_F(VoxelMesherTest, GreedyMergesLargeSurfaces) {
  for (int z = 0; z < 32; ++z)
    for (int x = 0; x < 32; ++x) world.SetVoxel({x, 0, z}, stock.grass);
  world.RemeshDirty();
  EXPECT_EQ(QuadsOf({0, 0, 0}).size(), 6u);  // a 32 x 32 slab: one quad per side
  for (int y = 1; y < 32; ++y)
    for (int z = 0; z < 32; ++z)
      for (int x = 0; x < 32; ++x) world.SetVoxel({x, y, z}, stock.grass);
  world.RemeshDirty();
  std::vector<Quad> quads = QuadsOf({0, 0, 0});
  EXPECT_EQ(quads.size(), 6u);
  EXPECT_EQ(FaceArea(quads), 6 * 1024);
}

TEST_F(VoxelMesherTest, RandomChunksMatchBruteForce) { CheckRandomChunks(); }

// Meshes with one kernel build while alive, then the best again.
struct UseKernel {
  explicit UseKernel(MesherKernel kernel) { SetMesherKernel(kernel); }
  ~UseKernel() { SetMesherKernel(MesherKernel::kBest); }
};

// The kernels for any CPU (the phone's) mesh the same as the widest this one has.
TEST_F(VoxelMesherTest, PortableKernelsMatchBruteForce) {
  if (!MesherHasWideKernel()) GTEST_SKIP() << "one kernel build here";
  UseKernel portable(MesherKernel::kPortable);
  CheckRandomChunks();
}

// The mesher copies its quads into a new mesh last; some copies take another
// path depending on where the mesh's buffer lies against the mesher's own.
// Meshes in buffers at many addresses must all hold the same quads.
TEST_F(VoxelMesherTest, SameQuadsWhereverTheMeshBufferLies) {
  const VoxelDefinition* glass = Glass();
  // A few hundred quads of both passes, so both lists are copied.
  std::mt19937 rng(5);
  for (int i = 0; i < 120; ++i) {
    const Vector3Int cell{int(rng() % 32), int(rng() % 32), int(rng() % 32)};
    world.SetVoxel(cell, i % 3 ? stock.stone : glass);
  }
  const VoxelChunk* around[27];
  for (int dz = -1; dz <= 1; ++dz)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) around[NeighbourSlot(dx, dy, dz)] = world.FindChunk({dx, dy, dz});
  const VoxelChunk& chunk = *around[NeighbourSlot(0, 0, 0)];

  ChunkMesh reference;
  MeshChunk(chunk, around, &reference);
  ASSERT_GT(reference.opaqueCount, 100u);
  ASSERT_GT(reference.TranslucentCount(), 50u);
  for (MesherKernel kernel : {MesherKernel::kBest, MesherKernel::kPortable}) {
    UseKernel use(kernel);
    // Buffers of slightly different sizes, all kept alive, land at offsets
    // all over a page; each has room for the whole mesh.
    std::vector<ChunkMesh> meshes(600);
    for (size_t i = 0; i < meshes.size(); ++i) {
      ChunkMesh& mesh = meshes[i];
      mesh.quads.reserve(reference.quads.size() + i % 16);
      const PackedQuad* buffer = mesh.quads.data();
      MeshChunk(chunk, around, &mesh);
      ASSERT_EQ(mesh.quads.data(), buffer);
      ASSERT_TRUE(SameMesh(mesh, reference)) << "mesh " << i;
    }
  }
}

// A remesh writes its first opaque quads over the old mesh's, as far as
// they fit. Chunks that grow, shrink, empty and change kind, each meshed over
// the last one's mesh, must match a fresh mesh quad for quad.
TEST_F(VoxelMesherTest, RemeshOverAnOldMeshMatchesAFreshOne) {
  const VoxelDefinition* glass = Glass();
  struct Case {
    int voxels;
    int kind;  // 0 stone and glass, 1 stone only, 2 glass only
  };
  const Case cases[] = {{300, 0}, {300, 0}, {900, 0}, {40, 0}, {0, 0}, {500, 1}, {500, 1},
                        {2000, 1}, {100, 1}, {400, 2}, {600, 0}};
  for (MesherKernel kernel : {MesherKernel::kBest, MesherKernel::kPortable}) {
    UseKernel use(kernel);
    std::mt19937 rng(9);
    ChunkMesh reused;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.voxels << " voxels of kind " << c.kind);
      world.Clear();
      for (int i = 0; i < c.voxels; ++i) {
        const Vector3Int cell{int(rng() % 32), int(rng() % 32), int(rng() % 32)};
        world.SetVoxel(cell, c.kind == 2 || (c.kind == 0 && i % 4 == 0) ? glass : stock.stone);
      }
      world.IsVoxelAt({0, 0, 0}, true);  // the chunk exists even when empty
      const VoxelChunk* around[27] = {};
      const VoxelChunk& chunk = *world.FindChunk({0, 0, 0});
      ChunkMesh fresh;
      MeshChunk(chunk, around, &fresh);
      MeshChunk(chunk, around, &reused);
      ASSERT_TRUE(SameMesh(reused, fresh));
      EXPECT_LE(reused.quads.capacity(), 2 * fresh.quads.size() + 64);
    }
  }
}

TEST_F(VoxelMesherTest, SolidChunksShowOnlyWhereANeighbourOpens) {
  for (int y = -32; y < 64; ++y)
    for (int z = -32; z < 64; ++z)
      for (int x = -32; x < 64; ++x) world.SetVoxel({x, y, z}, stock.stone);
  world.RemeshDirty();
  const VoxelChunk& middle = *world.FindChunk({0, 0, 0});
  EXPECT_EQ(middle.Mesh().QuadCount(), 0u);
  // One open cell in the neighbour above: the face under it shows, with its corners open.
  world.ClearCell({7, 32, 9});
  world.RemeshDirty();
  std::vector<Quad> quads = QuadsOf({0, 0, 0});
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].normal, 2);
  EXPECT_EQ(quads[0].plane, 32);
  CheckAgainstBruteForce(middle);
  // A glass neighbour hides nothing.
  world.SetVoxel({7, 32, 9}, stock.stone);
  world.SetVoxel({-1, 3, 3}, Glass());
  world.RemeshDirty();
  quads = QuadsOf({0, 0, 0});
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].normal, 1);
  CheckAgainstBruteForce(middle);
}

TEST_F(VoxelMesherTest, CheckerboardHasNoMerges) {
  for (int y = 0; y < 32; ++y)
    for (int z = 0; z < 32; ++z)
      for (int x = 0; x < 32; ++x)
        if ((x + y + z) % 2 == 0) world.SetVoxel({x, y, z}, stock.stone);
  world.RemeshDirty();
  const VoxelChunk& chunk = *world.FindChunk({0, 0, 0});
  EXPECT_EQ(chunk.Mesh().QuadCount(), size_t(6 * kChunkVolume / 2));
  CheckAgainstBruteForce(chunk);
}

}  // namespace
}  // namespace vb
