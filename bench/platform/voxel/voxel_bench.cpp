// Voxel world benchmarks: meshing, voxel writes, storage and ray casts.
//
//   vb_bench --benchmark_filter=Voxel
//
// Targets: one chunk with its neighbours (BM_VoxelMeshChunkWithNeighbours)
// meshes in <= 13 us (sphere), <= 12.5 us (hills), <= 0.45 ms (50% noise),
// <= 0.46 ms (checkerboard), solid and empty no slower than 13 us / 3 ns, at
// 8 bytes a quad; >= 50 M voxel writes per second; <= 2 bytes per voxel for the
// 256 x 64 x 256 terrain with a 64^3 model; a ray of up to 10 cells <= 250 ns
// (median of the repetitions).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include "platform/voxel/voxel_mesh_workers.h"
#include "platform/voxel/voxel_mesher.h"
#include "platform/voxel/voxel_terrain.h"
#include "platform/voxel/voxel_world.h"

namespace vb {
namespace {

// The fastest of the repetitions: on a shared machine the other runs mostly
// measure the neighbours.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

enum ChunkKind { kEmpty, kSolid, kSphere, kHills, kNoise, kChecker };
const char* const kKindNames[] = {"empty", "solid", "sphere", "hills", "noise50", "checkerboard"};

// One of the test shapes, cell by cell (index x + z * 32 + y * 1024).
std::vector<const VoxelDefinition*> Shape(const StockVoxels& s, ChunkKind kind) {
  std::vector<const VoxelDefinition*> cells(kChunkVolume, nullptr);
  std::mt19937 rng(1234);
  for (int y = 0; y < 32; ++y) {
    for (int z = 0; z < 32; ++z) {
      for (int x = 0; x < 32; ++x) {
        const VoxelDefinition* d = nullptr;
        switch (kind) {
          case kEmpty: break;
          case kSolid: d = s.stone; break;
          case kSphere: {
            const double dx = x + 0.5 - 16, dy = y + 0.5 - 16, dz = z + 0.5 - 16;
            if (dx * dx + dy * dy + dz * dz <= 15.0 * 15.0) d = s.stone;
            break;
          }
          case kHills: {
            const int h = 14 + int(std::lround(6 * std::sin(x / 5.0) * std::cos(z / 7.0)));
            d = y > h ? nullptr : (y == h ? s.grass : (y >= h - 3 ? s.dirt : s.stone));
            break;
          }
          case kNoise: d = (rng() & 1) ? s.stone : nullptr; break;
          case kChecker: d = ((x + y + z) & 1) ? nullptr : s.stone; break;
        }
        cells[ChunkCellIndex(x, y, z)] = d;
      }
    }
  }
  return cells;
}

// Writes a shape into the chunk at the origin.
void FillChunk(VoxelWorld& world, const std::vector<const VoxelDefinition*>& cells) {
  const Color32 white{255, 255, 255, 255};
  for (int y = 0; y < 32; ++y)
    for (int z = 0; z < 32; ++z)
      for (int x = 0; x < 32; ++x)
        if (const VoxelDefinition* d = cells[ChunkCellIndex(x, y, z)]) world.SetVoxel({x, y, z}, d, white);
  world.IsVoxelAt({0, 0, 0}, true);  // the chunk exists even when empty
}

// Main meshing figure: one chunk without neighbours.
// The timed loop both mesh benchmarks share.
void MeshRepeatedly(benchmark::State& state, ChunkKind kind, const VoxelChunk& chunk,
                    const VoxelChunk* const (&around)[27]) {
  ChunkMesh out;
  for (auto _ : state) {
    MeshChunk(chunk, around, &out);
    benchmark::DoNotOptimize(out.quads.data());
  }
  state.SetLabel(kKindNames[kind]);
  state.counters["quads"] = double(out.QuadCount());
}
// Five runs reported by their fastest; per chunk kind where the benchmark takes one.
#define TIMED_BENCHMARK(fn)                                                                      \
  BENCHMARK(fn)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", Fastest) \
      ->ReportAggregatesOnly(true)
#define KIND_BENCHMARK(fn) TIMED_BENCHMARK(fn)->DenseRange(kEmpty, kChecker)

void BM_VoxelMeshChunk(benchmark::State& state) {
  const ChunkKind kind = ChunkKind(state.range(0));
  VoxelWorld world;
  StockVoxels s = world.AddStockDefinitions();
  FillChunk(world, Shape(s, kind));
  const VoxelChunk* chunk = world.FindChunk({0, 0, 0});
  const VoxelChunk* around[27] = {};
  around[13] = chunk;
  MeshRepeatedly(state, kind, *chunk, around);
}
KIND_BENCHMARK(BM_VoxelMeshChunk);

// The same shape in all 27 chunks around the origin: the middle one is meshed
// with its border read from the neighbours, as in a real world.
void BM_VoxelMeshChunkWithNeighbours(benchmark::State& state) {
  const ChunkKind kind = ChunkKind(state.range(0));
  VoxelWorld world;
  StockVoxels s = world.AddStockDefinitions();
  const std::vector<const VoxelDefinition*> cells = Shape(s, kind);
  const Color32 white{255, 255, 255, 255};
  for (int cz = -1; cz <= 1; ++cz)
    for (int cy = -1; cy <= 1; ++cy)
      for (int cx = -1; cx <= 1; ++cx) {
        for (int c = 0; c < kChunkVolume; ++c) {
          if (!cells[c]) continue;
          const int x = c & 31, z = c >> 5 & 31, y = c >> 10;
          world.SetVoxel({cx * 32 + x, cy * 32 + y, cz * 32 + z}, cells[c], white);
        }
        world.IsVoxelAt({cx * 32.0, cy * 32.0, cz * 32.0}, true);
      }
  const VoxelChunk* around[27];
  for (int dz = -1; dz <= 1; ++dz)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) around[NeighbourSlot(dx, dy, dz)] = world.FindChunk({dx, dy, dz});
  const VoxelChunk* chunk = around[13];
  MeshRepeatedly(state, kind, *chunk, around);
}
KIND_BENCHMARK(BM_VoxelMeshChunkWithNeighbours);

// Writing the chunk's voxels into a new chunk: palette growth and the upkeep
// of the occupancy masks that the mesher reads.
void BM_VoxelFillChunk(benchmark::State& state) {
  const ChunkKind kind = ChunkKind(state.range(0));
  VoxelWorld world;
  StockVoxels s = world.AddStockDefinitions();
  const std::vector<const VoxelDefinition*> cells = Shape(s, kind);
  int64_t writes = 0;
  for (const VoxelDefinition* d : cells) writes += d != nullptr;
  for (auto _ : state) {
    world.Clear();
    FillChunk(world, cells);
    benchmark::ClobberMemory();
  }
  state.SetLabel(kKindNames[kind]);
  state.SetItemsProcessed(int64_t(state.iterations()) * writes);
}
KIND_BENCHMARK(BM_VoxelFillChunk);

// Writes into an existing chunk whose palette already has both kinds: every
// write changes the cell.
void BM_VoxelPlaceVoxel(benchmark::State& state) {
  VoxelWorld world;
  StockVoxels s = world.AddStockDefinitions();
  world.SetVoxel({0, 0, 0}, s.stone);
  world.SetVoxel({1, 0, 0}, s.dirt);
  const VoxelDefinition* kinds[2] = {s.stone, s.dirt};
  int flip = 0;
  for (auto _ : state) {
    const VoxelDefinition* d = kinds[flip ^= 1];
    for (int y = 0; y < 32; ++y)
      for (int z = 0; z < 32; ++z)
        for (int x = 0; x < 32; ++x)
          world.PlaceVoxel({x + 0.5, y + 0.5, z + 0.5}, d, false, Color::White(), 1, 0, false);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kChunkVolume);
}
TIMED_BENCHMARK(BM_VoxelPlaceVoxel);

void BM_VoxelSetVoxel(benchmark::State& state) {
  VoxelWorld world;
  StockVoxels s = world.AddStockDefinitions();
  world.SetVoxel({0, 0, 0}, s.stone);
  world.SetVoxel({1, 0, 0}, s.dirt);
  const VoxelDefinition* kinds[2] = {s.stone, s.dirt};
  int flip = 0;
  for (auto _ : state) {
    const VoxelDefinition* d = kinds[flip ^= 1];
    for (int y = 0; y < 32; ++y)
      for (int z = 0; z < 32; ++z)
        for (int x = 0; x < 32; ++x) world.SetVoxel({x, y, z}, d);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kChunkVolume);
}
TIMED_BENCHMARK(BM_VoxelSetVoxel);

// A 64^3 model of the kind the game builds: walls, floors, a roof and
// furniture in a couple of dozen colours, written into the terrain.
void BuildModel(VoxelWorld& world, Vector3Int at) {
  const VoxelDefinition* d = world.DefaultVoxel();
  std::mt19937 rng(99);
  auto tint = [](int i) { return Color32(uint8_t(60 + 8 * i), uint8_t(200 - 5 * i), uint8_t(90 + 3 * i), 255); };
  for (int y = 0; y < 64; ++y) {
    for (int z = 0; z < 64; ++z) {
      for (int x = 0; x < 64; ++x) {
        const bool wall = x == 0 || x == 63 || z == 0 || z == 63;
        const bool floor = y % 16 == 0 && y < 48;
        const int roof = 48 + std::min(std::min(x, 63 - x), std::min(z, 63 - z)) / 2;
        const bool window = wall && (y % 16) > 4 && (y % 16) < 11 && ((x + z) / 6) % 2 == 0;
        const bool furniture = y % 16 > 0 && y % 16 < 4 && y < 48 && (x / 5 + z / 7) % 5 == 0 && (rng() % 3) == 0;
        int kind = -1;
        if (y == roof || (y > 48 && y < roof && wall)) kind = 20 + (x + z) % 3;
        else if (y < 48 && wall && !window) kind = (y / 4) % 4;
        else if (y < 48 && wall && window) kind = 10;
        else if (floor) kind = 4 + (x / 8 + z / 8) % 2;
        else if (furniture) kind = 6 + int(rng() % 4);
        if (kind >= 0) world.SetVoxel({at.x + x, at.y + y, at.z + z}, d, tint(kind), kind % 4);
      }
    }
  }
}

void BM_VoxelStorageTerrainAndModel(benchmark::State& state) {
  for (auto _ : state) {
    VoxelWorld world;
    GenerateTerrain(world, 256, 64, 256, 2024);
    BuildModel(world, {-32, 0, -32});
    const size_t data = world.MemoryBytes(false);
    const double volume = 256.0 * 64 * 256;
    state.counters["bytes_per_voxel"] = data / volume;
    state.counters["chunks"] = double(world.ChunkCount());
    world.RemeshDirty();
    state.counters["bytes_per_voxel_with_mesh"] = world.MemoryBytes(true) / volume;
    size_t quads = 0, solid = 0;
    world.ForEachChunk([&](const VoxelChunk& c) {
      quads += c.Mesh().QuadCount();
      solid += size_t(c.NonEmptyCount());
    });
    state.counters["quads"] = double(quads);
    state.counters["bytes_per_solid_voxel"] = double(data) / double(solid);
  }
}
BENCHMARK(BM_VoxelStorageTerrainAndModel)->Iterations(1)->Unit(benchmark::kMillisecond);

// Meshing the whole terrain once (about 200 chunks), for scale.
void BM_VoxelRemeshTerrain(benchmark::State& state) {
  VoxelWorld world;
  GenerateTerrain(world, 256, 64, 256, 2024);
  std::vector<Vector3Int> cells;
  world.ForEachChunk([&](const VoxelChunk& c) { cells.push_back(c.Origin()); });
  for (auto _ : state) {
    state.PauseTiming();
    // One write per chunk marks them all dirty again.
    for (Vector3Int o : cells) {
      world.SetVoxel({o.x + 5, o.y + 5, o.z + 5}, world.DefaultVoxel(), {255, 255, 255, 255});
      world.ClearCell({o.x + 5, o.y + 5, o.z + 5});
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(world.RemeshDirty());
  }
  state.counters["chunks"] = double(cells.size());
}
BENCHMARK(BM_VoxelRemeshTerrain)->Unit(benchmark::kMillisecond);

// The terrain with its valleys flooded to y = 12 (arg 0: water; arg 1: its
// opaque twin, the same cells in stone): meshing all of it, and its quads.
void BM_VoxelRemeshLake(benchmark::State& state) {
  VoxelWorld world;
  GenerateTerrain(world, 256, 64, 256, 2024);
  VoxelDefinition water;
  water.name = "Water";
  water.colour = {0.2f, 0.4f, 0.9f, 0.6f};
  water.opaque = false;
  const VoxelDefinition* fill = state.range(0) == 0 ? world.AddDefinition(water) : world.FindDefinition("Stone");
  for (int y = 0; y <= 12; ++y)
    for (int z = -128; z < 128; ++z)
      for (int x = -128; x < 128; ++x)
        if (!world.GetCell({x, y, z}).def) world.SetVoxel({x, y, z}, fill, {255, 255, 255, 255});
  std::vector<Vector3Int> cells;
  world.ForEachChunk([&](const VoxelChunk& c) { cells.push_back(c.Origin()); });
  for (auto _ : state) {
    state.PauseTiming();
    for (Vector3Int o : cells) {
      world.SetVoxel({o.x + 5, o.y + 5, o.z + 5}, world.DefaultVoxel(), {255, 255, 255, 255});
      world.ClearCell({o.x + 5, o.y + 5, o.z + 5});
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(world.RemeshDirty());
  }
  size_t quads = 0, translucent = 0;
  world.ForEachChunk([&](const VoxelChunk& c) {
    quads += c.Mesh().QuadCount();
    translucent += c.Mesh().TranslucentCount();
  });
  state.SetLabel(state.range(0) == 0 ? "water" : "stone");
  state.counters["chunks"] = double(cells.size());
  state.counters["quads"] = double(quads);
  state.counters["translucent"] = double(translucent);
}
BENCHMARK(BM_VoxelRemeshLake)->Unit(benchmark::kMillisecond)->DenseRange(0, 1);

// The same on the shared worker pool: the whole remesh until every mesh is
// shown, and (main_thread_ms) the part the calling thread spends taking
// snapshots and handing them out.
void BM_VoxelRemeshTerrainOnWorkers(benchmark::State& state) {
  VoxelWorld world;
  GenerateTerrain(world, 256, 64, 256, 2024);
  world.SetMeshWorkers(&MeshWorkers::Shared());
  std::vector<Vector3Int> cells;
  world.ForEachChunk([&](const VoxelChunk& c) { cells.push_back(c.Origin()); });
  double mainMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (Vector3Int o : cells) {
      world.SetVoxel({o.x + 5, o.y + 5, o.z + 5}, world.DefaultVoxel(), {255, 255, 255, 255});
      world.ClearCell({o.x + 5, o.y + 5, o.z + 5});
    }
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    world.RemeshDirty();
    mainMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(world.FinishMeshing());
  }
  state.counters["chunks"] = double(cells.size());
  state.counters["threads"] = MeshWorkers::Shared().ThreadCount();
  state.counters["main_thread_ms"] = mainMs / double(state.iterations());
}
BENCHMARK(BM_VoxelRemeshTerrainOnWorkers)->Unit(benchmark::kMillisecond);

// Rays from a few cells above the terrain down onto it: each crosses up to
// ten cells before it hits.
void BM_VoxelRaycast10(benchmark::State& state) {
  VoxelWorld world;
  GenerateTerrain(world, 256, 64, 256, 2024);
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> xz(-120, 120), unit(-1, 1);
  struct Ray {
    Vector3d o;
    Vector3 d;
  };
  std::vector<Ray> rays;
  while (rays.size() < 4096) {
    Vector3d o{xz(rng), 0, xz(rng)};
    int top = 63;
    while (top > 0 && !world.HasVoxel(CellOf({o.x, double(top), o.z}))) --top;
    o.y = top + 4.5 + unit(rng);
    Vector3 d{float(unit(rng)), -1.0f, float(unit(rng))};
    RaycastHit h = world.Raycast(o, d, 1000);
    if (!h.hit) continue;
    const Vector3Int c = CellOf(o);
    const int cells = std::abs(h.cell.x - c.x) + std::abs(h.cell.y - c.y) + std::abs(h.cell.z - c.z);
    if (cells <= 10) rays.push_back({o, d});
  }
  size_t i = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ & 4095];
    benchmark::DoNotOptimize(world.Raycast(r.o, r.d, 1000));
  }
}
BENCHMARK(BM_VoxelRaycast10)->Repetitions(9)->ReportAggregatesOnly(true);

// A long ray over empty space: chunks are skipped, not walked.
void BM_VoxelRaycastLongMiss(benchmark::State& state) {
  VoxelWorld world;
  GenerateTerrain(world, 256, 64, 256, 2024);
  for (auto _ : state) {
    benchmark::DoNotOptimize(world.Raycast({-120.5, 70.5, -120.5}, Vector3(1, 0.05f, 0.7f), 1000));
  }
}
BENCHMARK(BM_VoxelRaycastLongMiss);

}  // namespace
}  // namespace vb
