/*
 * Checks that chunks meshed on worker threads end up the same as chunks meshed by the calling
 * thread. Twin worlds get the same writes, but only one has a pool. There RemeshDirty hands dirty
 * chunks to the workers and shows the results of earlier calls, so its meshes lag one call behind
 * until FinishMeshing brings in the rest. The last tests use the pool directly: waiting for jobs,
 * and choosing a thread count from the CPUs the process may use.
 */
#include "platform/voxel/voxel_mesh_workers.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <random>

#include "platform/voxel/same_mesh.h"
#include "platform/voxel/voxel_terrain.h"
#include "platform/voxel/voxel_world.h"

namespace vb {
namespace {

// Every chunk of `async` shows what `sync` shows.
void ExpectSameMeshes(const VoxelWorld& sync, const VoxelWorld& async) {
  // With equal counts, looking up each chunk of one world in the other is enough to rule out extra
  // chunks.
  ASSERT_EQ(sync.ChunkCount(), async.ChunkCount());
  sync.ForEachChunk([&](const VoxelChunk& c) {
    const VoxelChunk* other = async.FindChunk(c.Coord());
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(SameMesh(c.Mesh(), other->Mesh())) << c.Coord().ToString();
  });
}

class VoxelMeshWorkersTest : public ::testing::Test {
 protected:
  // Declared before the worlds, so it is destroyed after them and outlives the world that points
  // to it.
  MeshWorkers pool{2};
  VoxelWorld sync, async;
  void SetUp() override { async.SetMeshWorkers(&pool); }
  // The same write into both worlds.
  void Set(Vector3Int cell, bool redrawNow = false, Color32 tint = {255, 255, 255, 255}) {
    sync.SetVoxel(cell, sync.DefaultVoxel(), tint, 0, redrawNow);
    async.SetVoxel(cell, async.DefaultVoxel(), tint, 0, redrawNow);
  }
};

TEST_F(VoxelMeshWorkersTest, MeshesComeBackAtTheNextCallAsIfMeshedHere) {
  GenerateTerrain(sync, 96, 48, 96, 7);
  GenerateTerrain(async, 96, 48, 96, 7);
  sync.RemeshDirty();
  EXPECT_EQ(async.RemeshDirty(), 0);  // all on the workers
  EXPECT_FALSE(async.IsVoxelAt({0.5, 0.5, 0.5}, false, true)) << "not drawn yet";
  // Nothing waits between the two calls, so this one must itself collect every outstanding job,
  // however slow the workers are.
  EXPECT_EQ(async.RemeshDirty(), int(async.ChunkCount()));
  EXPECT_TRUE(async.IsVoxelAt({0.5, 0.5, 0.5}, false, true));
  ExpectSameMeshes(sync, async);
}

TEST_F(VoxelMeshWorkersTest, RedrawNowIsShownWhenTheCallReturns) {
  Set({1, 2, 3});
  // Chunks are 32 cells wide, so x = 40 lies in another chunk than x = 1. Only this one is meshed
  // within the call; the other is the one FinishMeshing counts.
  Set({40, 2, 3}, true);
  sync.RemeshDirty();
  EXPECT_EQ(async.RemeshDirty(), 1);
  EXPECT_TRUE(async.IsVoxelAt({40.5, 2.5, 3.5}, false, true));
  EXPECT_EQ(async.FinishMeshing(), 1);
  ExpectSameMeshes(sync, async);
}

TEST_F(VoxelMeshWorkersTest, EditsWhileMeshingAreMeshedAgainAndOldResultsDropped) {
  std::mt19937 rng(3);
  // Frames of edits, each remeshing: the workers always see a snapshot, never the live chunk.
  for (int frame = 0; frame < 12; ++frame) {
    for (int i = 0; i < 200; ++i) {
      // From -3 to 66 in x and to 36 in y and z, so edits fall on both sides of chunk borders.
      const Vector3Int cell{int(rng() % 70) - 3, int(rng() % 40) - 3, int(rng() % 40) - 3};
      if (rng() % 4 == 0) {
        sync.ClearCell(cell, frame % 3 == 0);
        async.ClearCell(cell, frame % 3 == 0);
      } else {
        const uint8_t red = uint8_t(rng() % 4 * 60), alpha = rng() % 5 == 0 ? 128 : 255;
        Set(cell, frame % 3 == 0, Color32(red, 200, 255, alpha));
      }
    }
    sync.RemeshDirty();
    async.RemeshDirty();
  }
  // The last frame is 11, and 11 % 3 = 2, so its edits were not redrawn at once and may still be
  // with the workers.
  async.FinishMeshing();
  ExpectSameMeshes(sync, async);

  // A result for a chunk that has since been removed and made again is not shown.
  Set({5, 5, 5});
  async.RemeshDirty();  // on the workers
  async.Clear();
  async.SetVoxel({9, 9, 9}, async.DefaultVoxel());
  async.SetVoxel({10, 9, 9}, async.DefaultVoxel());
  async.IsVoxelAt({9, 9, 9}, true);
  EXPECT_EQ(async.RemeshDirty(), 0) << "the old chunk's result";
  EXPECT_EQ(async.FinishMeshing(), 1);
  // Two touching cells merge into one box of six quads; the old cell at (5, 5, 5) would add six
  // more.
  EXPECT_EQ(async.FindChunk({0, 0, 0})->Mesh().QuadCount(), 6u);  // the two new cells, not the old one
}

TEST(VoxelMeshWorkers, WaitMeshesQueuedJobsItself) {
  MeshWorkers pool(1);
  VoxelWorld world;
  GenerateTerrain(world, 64, 32, 64, 1);
  std::vector<std::shared_ptr<MeshJob>> jobs;
  world.ForEachChunk([&](const VoxelChunk& c) {
    const VoxelChunk* around[27] = {};
    auto job = std::make_shared<MeshJob>();
    job->snapshot.Take(c, around);
    pool.Submit(job);
    jobs.push_back(job);
  });
  pool.Wait(jobs);
  for (const auto& j : jobs) EXPECT_TRUE(pool.Done(*j));
  EXPECT_EQ(MeshWorkers::Shared().ThreadCount() >= 1, true);
}

TEST(VoxelMeshWorkers, OneWorkerFewerThanTheUsableCpusAndAtLeastOne) {
  const struct {
    int cpus, threads;
  } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {8, 7}, {15, 14}};
  for (auto c : cases) EXPECT_EQ(MeshWorkers::ThreadsFor(c.cpus), c.threads) << c.cpus;
}

TEST(VoxelMeshWorkers, UsableCpusAreTheAffinityMasks) {
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  EXPECT_EQ(MeshWorkers::UsableCpus(), CPU_COUNT(&saved));
  int first = 0;
  while (!CPU_ISSET(first, &saved)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  // Kept in a variable so that the full mask is restored before the check, and a wrong count does
  // not leave later tests pinned to one CPU.
  const int pinned = MeshWorkers::UsableCpus();
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
  EXPECT_EQ(pinned, 1);
}

}  // namespace
}  // namespace vb
