/*
 * Exercises the voxel store through its public calls: definitions, cell reads and writes, chunk
 * palettes, remeshing and terrain generation. Most tests start from a fixture with a fresh world
 * that already holds the stock definitions, write some cells, then compare what the world returns
 * with the chunk's own counters. The remesh tests first drain the waiting chunks with RemeshDirty,
 * so that later counts show only the write under test; keep that order when adding steps. The
 * terrain test builds its own worlds and needs no fixture.
 */
#include "platform/voxel/voxel_world.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/engine/log.h"
#include "platform/voxel/voxel_terrain.h"

namespace vb {
namespace {

class VoxelWorldTest : public ::testing::Test {
 protected:
  VoxelWorld world;
  // Must stay below world: members are initialised in the order of their declaration, and this one
  // calls into it.
  StockVoxels stock = world.AddStockDefinitions();

  const VoxelDefinition* Glass() {
    VoxelDefinition d;
    d.name = "Glass";
    d.colour = {0.8f, 0.9f, 1.0f, 0.5f};
    d.opaque = false;
    return world.AddDefinition(d);
  }
  const VoxelDefinition* Marker() {
    VoxelDefinition d;
    d.name = "Marker";
    d.hasContent = false;
    return world.AddDefinition(d);
  }
  // Takes a cell, where FindChunk takes chunk coordinates: cell (40, 0, 0) is in chunk (1, 0, 0).
  const VoxelChunk* ChunkAt(Vector3Int cell) { return world.FindChunk(VoxelWorld::ChunkCoordOf(cell)); }
};

TEST_F(VoxelWorldTest, DefinitionTable) {
  const VoxelDefinition* def = world.DefaultVoxel();
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->name, "Default");
  EXPECT_EQ(def->id, 1);
  EXPECT_EQ(def->colour, Color::White());
  EXPECT_TRUE(def->opaque);
  EXPECT_TRUE(def->hasContent);
  // Id 0 stands for no definition, so the default voxel has id 1. The casts choose the lookup by
  // id over the one by name.
  EXPECT_EQ(world.FindDefinition(uint16_t(0)), nullptr);
  EXPECT_EQ(world.FindDefinition(uint16_t(1)), def);
  EXPECT_EQ(world.FindDefinition("Stone"), stock.stone);
  EXPECT_EQ(world.FindDefinition("Nope"), nullptr);
  for (const VoxelDefinition* s : {stock.grass, stock.dirt, stock.stone, stock.wood, stock.leaves, stock.sand}) {
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(world.FindDefinition(s->id), s);
  }

  // Names are unique; stock definitions can be asked for again.
  VoxelDefinition other;
  other.name = "Stone";
  other.colour = Color::Red();
  EXPECT_EQ(world.AddDefinition(other), stock.stone);
  EXPECT_EQ(world.AddStockDefinitions().grass, stock.grass);
  const size_t count = world.DefinitionCount();

  // Pointers survive a growing table.
  std::vector<const VoxelDefinition*> added;
  for (int i = 0; i < 2000; ++i) {
    VoxelDefinition d;
    d.name = "Kind" + std::to_string(i);
    added.push_back(world.AddDefinition(d));
  }
  EXPECT_EQ(world.DefinitionCount(), count + 2000);
  EXPECT_EQ(world.FindDefinition("Stone"), stock.stone);
  EXPECT_EQ(stock.stone->name, "Stone");
  for (int i = 0; i < 2000; ++i) EXPECT_EQ(world.FindDefinition(added[i]->id), added[i]);

  VoxelDefinition unnamed;
  const VoxelDefinition* u = world.AddDefinition(unnamed);
  // A definition added without a name gets one built from its id.
  EXPECT_EQ(u->name, "Voxel" + std::to_string(u->id));
}

TEST_F(VoxelWorldTest, PositionsSelectTheContainingCell) {
  struct Case {
    Vector3d pos;
    Vector3Int cell;
  };
  // Cells come from rounding down, not towards zero: -0.001 is in cell -1, -1.0 is still in cell
  // -1, and -1.001 is in cell -2. The values near 32 and -32 lie on either side of chunk borders.
  const Case cases[] = {
      {{0.5, 0.5, 0.5}, {0, 0, 0}},
      {{0.0, 0.0, 0.0}, {0, 0, 0}},
      {{0.999, 0.999, 0.999}, {0, 0, 0}},
      {{1.0, 2.0, 3.0}, {1, 2, 3}},
      {{-0.001, -0.5, -1.0}, {-1, -1, -1}},
      {{-1.001, -31.999, -32.0}, {-2, -32, -32}},
      {{-32.5, 31.999, 32.0}, {-33, 31, 32}},
      {{1000.25, -1000.75, 65.0}, {1000, -1001, 65}},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell.ToString());
    VoxelWorld w;
    Color tint(0.1f * (i % 10), 0.5f, 1.0f, 1.0f);
    // A new world for each case, so that the neighbour check below cannot meet voxels of an
    // earlier one.
    ASSERT_TRUE(w.PlaceVoxel(c.pos, nullptr, false, tint, 1, i % 4, false));
    EXPECT_TRUE(w.IsVoxelAt(c.pos));
    EXPECT_TRUE(w.IsVoxelAt(CellCenter(c.cell)));
    EXPECT_TRUE(w.HasVoxel(c.cell));
    VoxelData v = w.GetCell(c.cell);
    EXPECT_EQ(v.def, w.DefaultVoxel());
    EXPECT_EQ(v.tint, Color32::FromColor(tint));
    EXPECT_EQ(v.rotation, i % 4);
    // Nothing leaked into the neighbours.
    for (const Vector3Int& n : kFaceNormals) EXPECT_FALSE(w.HasVoxel(c.cell + n)) << (c.cell + n).ToString();
    ++i;
  }
}

TEST_F(VoxelWorldTest, ReplaceClearAndRotation) {
  const Vector3d p{-3.2, 40.7, 17.0};
  ASSERT_TRUE(world.PlaceVoxel(p, stock.grass, false, Color::Red(), 1, 1, true));
  // Placing on an occupied cell replaces definition, tint and rotation together.
  ASSERT_TRUE(world.PlaceVoxel(p, stock.stone, false, Color::Green(), 1, 2, true));
  VoxelData v = world.GetVoxel(p);
  EXPECT_EQ(v.def, stock.stone);
  EXPECT_EQ(v.tint, Color32(0, 255, 0, 255));
  EXPECT_EQ(v.rotation, 2);

  struct Rot {
    int in, out;
  };
  // Rotations wrap into 0 to 3, negative ones too: -1 gives 3, where the plain % operator would
  // give -1. 1 << 30 is a multiple of 4 and gives 0.
  for (Rot r : {Rot{0, 0}, Rot{3, 3}, Rot{4, 0}, Rot{5, 1}, Rot{-1, 3}, Rot{-4, 0}, Rot{1 << 30, 0}}) {
    world.PlaceVoxel(p, stock.stone, false, Color::White(), 1, r.in, false);
    EXPECT_EQ(world.GetVoxel(p).rotation, r.out) << r.in;
  }

  // An amount of zero or less makes PlaceVoxel clear the cell and still return true. The voxel is
  // put back at the start of each pass so that there is something to clear.
  for (int amount : {0, -1}) {
    world.PlaceVoxel(p, stock.stone, false, Color::White(), 1, 0, false);
    ASSERT_TRUE(world.IsVoxelAt(p));
    EXPECT_TRUE(world.PlaceVoxel(p, stock.stone, false, Color::White(), amount, 0, false));
    EXPECT_FALSE(world.IsVoxelAt(p)) << amount;
    EXPECT_TRUE(world.GetVoxel(p).IsEmpty());
  }
  world.PlaceVoxel(p, nullptr, false, Color::White(), 7, 0, false);
  EXPECT_EQ(world.GetVoxel(p).def, world.DefaultVoxel());
  EXPECT_TRUE(world.ClearVoxel(p, true));
  EXPECT_FALSE(world.IsVoxelAt(p));

  // Positions that have no cell are refused: NaN, and 3e9, which is above the largest 32-bit int,
  // 2147483647.
  EXPECT_FALSE(world.PlaceVoxel({std::nan(""), 0, 0}, nullptr, false, Color::White(), 1, 0, false));
  EXPECT_FALSE(world.PlaceVoxel({0, 3e9, 0}, nullptr, false, Color::White(), 1, 0, false));
  EXPECT_FALSE(world.IsVoxelAt({0, std::nan(""), 0}));
}

TEST_F(VoxelWorldTest, ForeignDefinitionsAreMatchedByName) {
  VoxelDefinition mine;  // as a model file would make it
  mine.name = "Stone";
  mine.id = 999;
  // The id 999 means nothing in this world; the name decides, and the cell refers to the world's
  // own Stone.
  world.PlaceVoxel({1, 1, 1}, &mine, false, Color::White(), 1, 0, false);
  EXPECT_EQ(world.GetVoxel({1, 1, 1}).def, stock.stone);

  VoxelDefinition fresh;
  fresh.name = "Brick";
  fresh.colour = Color::Red();
  // An unknown name is added to the world's table as a copy. The cell points to that copy, so it
  // does not depend on the caller's object.
  world.PlaceVoxel({2, 1, 1}, &fresh, false, Color::White(), 1, 0, false);
  const VoxelDefinition* brick = world.FindDefinition("Brick");
  ASSERT_NE(brick, nullptr);
  EXPECT_NE(brick, &fresh);
  EXPECT_EQ(brick->colour, Color::Red());
  EXPECT_EQ(world.GetVoxel({2, 1, 1}).def, brick);
}

TEST_F(VoxelWorldTest, PlaceSoundHook) {
  std::vector<PlaceSoundRequest> heard;
  world.SetPlaceSoundHook([&](const PlaceSoundRequest& r) { heard.push_back(r); });
  world.PlaceVoxel({1, 2, 3}, stock.sand, true, Color::White(), 1, 0, false);
  world.PlaceVoxel({1, 2, 4}, stock.sand, false, Color::White(), 1, 0, false);
  world.PlaceVoxel({1, 2, 3}, stock.sand, true, Color::White(), 0, 0, false);
  // Three calls give two requests, because the second call passes false for the sound. The third
  // has amount 0 and so clears the cell; it is heard as well, with a null definition.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(world.PlaceSoundCount(), 2);
  // The hook gets the position as it was passed in, not the centre of the cell.
  EXPECT_EQ(heard[0].position, Vector3d(1, 2, 3));
  EXPECT_EQ(heard[0].def, stock.sand);
  EXPECT_EQ(heard[1].def, nullptr);
  EXPECT_EQ(world.LastPlaceSound().def, nullptr);
}

TEST_F(VoxelWorldTest, PaletteGrowsThroughIndexWidths) {
  // Entry 0 is the empty cell; k distinct tints make k + 1 entries.
  auto tint = [](int i) { return Color32(uint8_t(i), uint8_t(i >> 8), 7, 255); };
  // Numbers cells along x, then y, then z, so indices below 32768 stay in chunk (0, 0, 0).
  auto cell = [](int i) { return Vector3Int{i % 32, (i / 32) % 32, i / 1024}; };
  struct Step {
    int placed, bits;
  };
  int placed = 0;
  // Four bits can number 16 entries, so 15 tints and the empty cell just fit and the 16th tint
  // needs 8 bits. In the same way 255 tints fill 256 entries and the next one needs 16 bits.
  for (Step s : {Step{15, 4}, Step{16, 8}, Step{255, 8}, Step{256, 16}, Step{300, 16}, Step{5000, 16}}) {
    // The count carries over between steps, so each step adds to the same chunk and stops exactly
    // at its total.
    for (; placed < s.placed; ++placed) world.SetVoxel(cell(placed), stock.stone, tint(placed), placed % 4);
    EXPECT_EQ(ChunkAt({0, 0, 0})->IndexBits(), s.bits) << s.placed;
  }
  EXPECT_EQ(world.ChunkCount(), 1u);
  for (int i = 0; i < placed; ++i) {
    VoxelData v = world.GetCell(cell(i));
    ASSERT_EQ(v.def, stock.stone) << i;
    ASSERT_EQ(v.tint, tint(i)) << i;
    ASSERT_EQ(v.rotation, i % 4) << i;
  }
  EXPECT_FALSE(world.HasVoxel(cell(placed)));

  // Most tints gone: Compact narrows the indices again and keeps every cell.
  for (int i = 3; i < placed; ++i) world.SetVoxel(cell(i), stock.dirt);
  // Five entries are still in use: three old tints, white dirt and the empty cell. They fit in 4
  // bits once the unused ones are gone.
  world.Compact();
  const VoxelChunk* c = ChunkAt({0, 0, 0});
  EXPECT_EQ(c->IndexBits(), 4);
  EXPECT_EQ(c->PaletteSize(), c->LiveEntries());
  // Runs ten cells past the last one written to show that the empty cells survive the narrowing
  // too.
  for (int i = 0; i < placed + 10; ++i) {
    VoxelData v = world.GetCell(cell(i));
    if (i >= placed) {
      ASSERT_TRUE(v.IsEmpty()) << i;
    } else if (i >= 3) {
      ASSERT_EQ(v.def, stock.dirt) << i;
      ASSERT_EQ(v.tint, Color32(255, 255, 255, 255)) << i;
    } else {
      ASSERT_EQ(v.tint, tint(i)) << i;
    }
  }
}

TEST_F(VoxelWorldTest, ChurnKeepsThePaletteSmall) {
  for (int i = 0; i < 20000; ++i) {
    world.SetVoxel({i % 4, 0, 0}, stock.dirt, Color32(uint8_t(i), uint8_t(i >> 8), uint8_t(i >> 16), 255));
  }
  const VoxelChunk* c = ChunkAt({0, 0, 0});
  // Each of the 20000 writes brings a new tint, but only four cells hold one at a time. Entries
  // that no cell uses must be reused, or the palette would outgrow 4 bits after a few writes.
  EXPECT_LE(c->PaletteSize(), 8u);
  EXPECT_EQ(c->IndexBits(), 4);
  EXPECT_EQ(c->LiveEntries(), 5u);  // four tints and empty
  // The last write to cell 3 is i = 19999, as 19999 % 4 is 3; its third byte, 19999 >> 16, is 0.
  EXPECT_EQ(world.GetCell({3, 0, 0}).tint, Color32(uint8_t(19999), uint8_t(19999 >> 8), 0, 255));
}

TEST_F(VoxelWorldTest, UniformChunkNeedsNoIndexArray) {
  for (int y = 0; y < 32; ++y)
    for (int z = 0; z < 32; ++z)
      for (int x = 0; x < 32; ++x) world.SetVoxel({x, y, z}, stock.stone);
  const VoxelChunk* c = ChunkAt({0, 0, 0});
  // With a single entry left there is nothing to tell apart, so the indices take 0 bits. This
  // happens during the writes, without a call to Compact, and the entry for the empty cell is gone
  // as well.
  EXPECT_EQ(c->IndexBits(), 0);
  EXPECT_EQ(c->PaletteSize(), 1u);
  EXPECT_LT(c->MemoryBytes(false), 9000u);  // the two 4 KiB masks and little else
  EXPECT_EQ(c->NonEmptyCount(), kChunkVolume);

  world.ClearCell({5, 6, 7});
  // One differing cell brings back a second entry, and with it indices of the narrowest width.
  EXPECT_EQ(c->IndexBits(), 4);
  EXPECT_FALSE(world.HasVoxel({5, 6, 7}));
  EXPECT_TRUE(world.HasVoxel({5, 6, 8}));
  EXPECT_EQ(world.GetCell({31, 31, 31}).def, stock.stone);

  // Compact narrows after churn and drops chunks left empty.
  world.SetVoxel({40, 0, 0}, stock.dirt);
  world.ClearCell({40, 0, 0});
  // Clearing its last voxel leaves the chunk in place; Compact is what removes it.
  EXPECT_EQ(world.ChunkCount(), 2u);
  world.Compact();
  EXPECT_EQ(world.ChunkCount(), 1u);
  EXPECT_TRUE(world.HasVoxel({5, 6, 8}));
}

TEST_F(VoxelWorldTest, MasksAgreeWithReads) {
  const VoxelDefinition* glass = Glass();
  const VoxelDefinition* marker = Marker();
  const VoxelDefinition* kinds[] = {stock.stone, stock.grass, glass, marker, nullptr};
  std::mt19937 rng(42);
  // Writes straddle chunk borders at negative coordinates too.
  for (int i = 0; i < 60000; ++i) {
    // Covers x from -40 to 7, y from -4 to 35 and z from -2 to 33. The casts come before the
    // subtraction because rng() is unsigned and would wrap below zero.
    Vector3Int c{int(rng() % 48) - 40, int(rng() % 40) - 4, int(rng() % 36) - 2};
    int k = int(rng() % 6);
    if (k == 5) {
      world.ClearCell(c);
    } else {
      // Drawn before the call, since C++ leaves open the order in which arguments are evaluated.
      // Three reds and four rotations keep the palette small, so that entries are shared and
      // dropped often.
      const uint8_t red = uint8_t(rng() % 3);
      world.SetVoxel(c, kinds[k], Color32(red, 0, 0, 255), int(rng() % 4));
    }
  }
  int chunks = 0;
  world.ForEachChunk([&](const VoxelChunk& chunk) {
    ++chunks;
    int nonEmpty = 0, noContent = 0;
    // Works out from the palette entry what each mask bit and counter should be. An empty cell
    // looks up as a null definition and so counts as neither content nor opaque.
    for (int cell = 0; cell < kChunkVolume; ++cell) {
      const PaletteEntry& e = chunk.At(cell);
      const VoxelDefinition* d = world.FindDefinition(e.definition);
      const bool content = d && d->hasContent;
      ASSERT_EQ(chunk.HasContent(cell), content) << cell;
      ASSERT_EQ(chunk.IsOpaque(cell), content && d->opaque) << cell;
      nonEmpty += d != nullptr;
      noContent += d && !d->hasContent;
      const Vector3Int o = chunk.Origin();
      // The cell index is x + 32 * z + 1024 * y. Index 1061, for example, is 1024 + 32 + 5, which
      // gives x = 5, z = 1, y = 1.
      const Vector3Int w{o.x + (cell & 31), o.y + (cell >> 10), o.z + ((cell >> 5) & 31)};
      ASSERT_EQ(world.HasVoxel(w), content);
      ASSERT_EQ(world.GetCell(w).def, d);
    }
    EXPECT_EQ(chunk.NonEmptyCount(), nonEmpty);
    EXPECT_EQ(chunk.NoContentCount(), noContent);
  });
  EXPECT_GE(chunks, 8);
  // A definition without content is stored but is not a voxel.
  world.SetVoxel({100, 0, 0}, marker);
  EXPECT_FALSE(world.IsVoxelAt({100.5, 0.5, 0.5}));
  EXPECT_EQ(world.GetCell({100, 0, 0}).def, marker);
}

TEST_F(VoxelWorldTest, ReadsAllocateOnlyWhenAsked) {
  EXPECT_FALSE(world.IsVoxelAt({5, 5, 5}));
  EXPECT_TRUE(world.GetVoxel({5, 5, 5}).IsEmpty());
  EXPECT_FALSE(world.HasVoxel({5, 5, 5}));
  world.ClearVoxel({5, 5, 5}, true);
  world.Raycast({0.5, 0.5, 0.5}, {1, 0, 0}, 500);
  EXPECT_EQ(world.ChunkCount(), 0u);
  const uint64_t version = world.ChunkSetVersion();

  // The second argument asks for the chunk to be created. The answer is still false, but the set
  // of chunks has changed, and so has its version.
  EXPECT_FALSE(world.IsVoxelAt({-5, 5, 5}, true));
  EXPECT_EQ(world.ChunkCount(), 1u);
  EXPECT_NE(world.ChunkSetVersion(), version);
  ASSERT_NE(world.FindChunk({-1, 0, 0}), nullptr);
  EXPECT_EQ(world.FindChunk({-1, 0, 0})->NonEmptyCount(), 0);
  // A chunk created empty has nothing to mesh and must not be queued.
  EXPECT_EQ(world.DirtyChunkCount(), 0u);
}

TEST_F(VoxelWorldTest, OnlyRenderedWaitsForTheMesh) {
  world.PlaceVoxel({3, 3, 3}, stock.dirt, false, Color::White(), 1, 0, false);
  EXPECT_TRUE(world.IsVoxelAt({3, 3, 3}));
  // The third argument counts a voxel only once its chunk has been meshed since the write;
  // ordinary reads see it at once.
  EXPECT_FALSE(world.IsVoxelAt({3, 3, 3}, false, true));
  world.RemeshDirty();
  EXPECT_TRUE(world.IsVoxelAt({3, 3, 3}, false, true));
}

TEST_F(VoxelWorldTest, RemeshCoalescesWrites) {
  // Two chunks side by side along x, both meshed.
  world.SetVoxel({10, 10, 10}, stock.stone);
  world.SetVoxel({40, 10, 10}, stock.stone);
  ASSERT_EQ(world.RemeshDirty(), 2);
  const VoxelChunk* a = world.FindChunk({0, 0, 0});
  const VoxelChunk* b = world.FindChunk({1, 0, 0});
  const uint32_t va = a->Mesh().version, vb = b->Mesh().version;

  // These cells have x from 1 to 20, y from 1 to 25 and z = 5, away from each border, so only
  // chunk a is affected. Half the writes ask for an immediate redraw, yet one rebuild covers them
  // together.
  for (int i = 0; i < 500; ++i) world.SetVoxel({1 + i % 20, 1 + i / 20, 5}, stock.grass, {}, 0, i % 2 == 0);
  EXPECT_EQ(world.DirtyChunkCount(), 1u);
  EXPECT_EQ(world.RemeshDirty(), 1);
  EXPECT_EQ(a->Mesh().version, va + 1);
  EXPECT_EQ(b->Mesh().version, vb);
  EXPECT_EQ(world.RemeshDirty(), 0);

  // Interior write next to the border: only its own chunk.
  world.SetVoxel({30, 10, 10}, stock.stone);
  EXPECT_EQ(world.RemeshDirty(), 1);
  // Border write: the neighbour's faces look at it.
  world.SetVoxel({31, 10, 10}, stock.stone);
  EXPECT_EQ(world.RemeshDirty(), 2);
  EXPECT_EQ(b->Mesh().version, vb + 1);
  // A new tint on the border cell changes nothing the neighbour sees.
  world.SetVoxel({31, 10, 10}, stock.stone, Color32(1, 2, 3, 255));
  EXPECT_EQ(world.RemeshDirty(), 1);
  // Writing what is already there is no change at all.
  world.SetVoxel({31, 10, 10}, stock.stone, Color32(1, 2, 3, 255));
  EXPECT_EQ(world.DirtyChunkCount(), 0u);
}

TEST_F(VoxelWorldTest, CornerWriteReachesEveryTouchingChunk) {
  for (int dz = 0; dz < 2; ++dz)
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx) world.SetVoxel({dx * 32 + 5, dy * 32 + 5, dz * 32 + 5}, stock.stone);
  world.SetVoxel({-20, 5, 5}, stock.stone);  // a chunk that does not touch the corner
  ASSERT_EQ(world.RemeshDirty(), 9);
  // This cell touches seven other chunks, three by a face, three by an edge and one by a corner.
  // With its own that makes eight; the ninth stays as it was.
  world.SetVoxel({31, 31, 31}, stock.stone);
  EXPECT_EQ(world.RemeshDirty(), 8);
}

TEST_F(VoxelWorldTest, RedrawNowBeatsTheBudget) {
  for (int i = 0; i < 4; ++i) world.SetVoxel({i * 32, 0, 0}, stock.stone, {}, 0, false);
  // The argument limits how many waiting chunks are rebuilt, so three of the four are left.
  EXPECT_EQ(world.RemeshDirty(1), 1);
  EXPECT_EQ(world.DirtyChunkCount(), 3u);
  world.SetVoxel({-64, 0, 0}, stock.stone, {}, 0, true);
  world.SetVoxel({97, 1, 1}, stock.stone, {}, 0, true);  // a waiting chunk becomes urgent
  // A budget of 0 admits no ordinary chunk, so the two rebuilt are the urgent ones, at x = -64 and
  // x = 96. Four were waiting, which leaves two.
  EXPECT_EQ(world.RemeshDirty(0), 2);
  EXPECT_EQ(world.DirtyChunkCount(), 2u);
  EXPECT_EQ(world.RemeshDirty(), 2);
  EXPECT_EQ(world.DirtyChunkCount(), 0u);
}

TEST(VoxelTerrainTest, DeterministicHillsInsideTheArea) {
  auto columns = [](uint32_t seed) {
    VoxelWorld w;
    // The area is centred on the origin: a width of 64 gives x from -32 to 31, and a depth of 48
    // gives z from -24 to 23. Heights start at 0.
    GenerateTerrain(w, 64, 40, 48, seed);
    std::vector<int> tops;
    for (int z = -24; z < 24; ++z) {
      for (int x = -32; x < 32; ++x) {
        // Stays -1 for a column without voxels; otherwise the upward scan leaves the highest one,
        // tree or ground.
        int top = -1;
        for (int y = 0; y < 40; ++y) {
          if (w.HasVoxel({x, y, z})) top = y;
        }
        tops.push_back(top);
      }
    }
    EXPECT_FALSE(w.HasVoxel({-33, 5, 0}));
    EXPECT_FALSE(w.HasVoxel({32, 5, 0}));
    EXPECT_FALSE(w.HasVoxel({0, 5, 24}));
    EXPECT_FALSE(w.HasVoxel({0, -1, 0}));
    EXPECT_EQ(w.GetCell({0, 0, 0}).def, w.FindDefinition("Stone"));
    return tops;
  };
  std::vector<int> a = columns(7), b = columns(7), c = columns(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);

  VoxelWorld w;
  GenerateTerrain(w, 64, 40, 48, 7);
  const VoxelDefinition* grass = w.FindDefinition("Grass");
  // Both limits start outside the scanned heights of 0 to 39, so the first grass cell replaces
  // them.
  int grassTops = 0, trees = 0, lowest = 99, highest = -1;
  for (int z = -24; z < 24; ++z) {
    for (int x = -32; x < 32; ++x) {
      for (int y = 0; y < 40; ++y) {
        VoxelData v = w.GetCell({x, y, z});
        if (v.def == grass) {
          ++grassTops;
          lowest = std::min(lowest, y);
          highest = std::max(highest, y);
        }
        // Counts a trunk once, by the wood cell that stands directly on grass.
        if (v.def == w.FindDefinition("Wood") && w.GetCell({x, y - 1, z}).def == grass) ++trees;
      }
    }
  }
  EXPECT_EQ(grassTops, 64 * 48);  // one grass cell per column
  EXPECT_GE(lowest, 8);
  EXPECT_LE(highest, 20);
  EXPECT_GT(trees, 0);

  VoxelWorld flat;
  // Here 8 is half the width, so cell -8 is ground and cell 8 is not, and 3 is the height of the
  // grass layer, with dirt right below it.
  GenerateFlatGround(flat, 8, 3);
  EXPECT_EQ(flat.GetCell({-8, 3, 7}).def, flat.FindDefinition("Grass"));
  EXPECT_EQ(flat.GetCell({-8, 2, 7}).def, flat.FindDefinition("Dirt"));
  EXPECT_FALSE(flat.HasVoxel({8, 3, 0}));
  EXPECT_FALSE(flat.HasVoxel({0, 4, 0}));
}

}  // namespace
}  // namespace vb
