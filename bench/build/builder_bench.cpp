// The model builder's heavy moments: starting a build of a big model, one
// overlay render over terrain, the frames of place all with meshing, and the
// start frame's main-thread cost with the queue planned ahead or not.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "build/VP1_ModelDefinitionBitByBitBuilder.h"
#include "platform/engine/log.h"
#include "platform/voxel/vox_reader.h"
#include "platform/voxel/voxel_terrain.h"

using namespace vb;

namespace {

// A full box, or only its outer shell, in index order.
ModelDefinition MakeModel(int n, bool shellOnly) {
  ModelDefinition m;
  m.name = shellOnly ? "Shell" : "Box";
  m.sizeX = m.sizeY = m.sizeZ = n;
  for (int y = 0; y < n; ++y)
    for (int z = 0; z < n; ++z)
      for (int x = 0; x < n; ++x) {
        bool edge = x == 0 || y == 0 || z == 0 || x == n - 1 || y == n - 1 || z == n - 1;
        if (shellOnly && !edge) continue;
        m.bits.push_back({x + z * n + y * n * n, nullptr, false, {180, 120, 60, 255}, 0});
      }
  return m;
}

// An engine with a voxel environment, a main camera and a builder aimed at `hit`.
struct Scene {
  ManualClock clock{1.0 / 60};
  Engine engine{&clock};
  VoxelEnvironment* env = nullptr;
  VP1_ModelDefinitionBitByBitBuilder* builder = nullptr;

  explicit Scene(const ModelDefinition* model) {
    Debug::SetConsole(false);
    env = GameObject::Create("Voxels")->AddComponent<VoxelEnvironment>();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->set_tag("MainCamera");
    cam->AddComponent<Camera>();
    builder = GameObject::Create("Builder")->AddComponent<VP1_ModelDefinitionBitByBitBuilder>();
    builder->env = env;
    builder->model = model;
    engine.Step();
  }
  ~Scene() { Debug::SetConsole(true); }
  // What a successful aim leaves behind, without the camera.
  void Aim(Vector3d hit) {
    builder->originVoxelCenter = hit;
    builder->previewValid = true;
    builder->previewShown = true;
  }
};

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

}  // namespace

// Queue construction for a 128^3 model: arg 0 = the full box (2.1 M bits), 1 = its shell.
static void BM_BuilderBeginBuild128(benchmark::State& state) {
  static const ModelDefinition full = MakeModel(128, false), shell = MakeModel(128, true);
  const ModelDefinition& m = state.range(0) ? shell : full;
  Scene scene(&m);
  scene.Aim({0.5, 0.5, 0.5});
  scene.builder->showOverlapOverlay = false;
  scene.builder->RenderBlueprintHighlight();
  for (auto _ : state) {
    scene.builder->BeginBuildFromPreview();
    benchmark::DoNotOptimize(scene.builder->queue->data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(m.bits.size()));
  state.counters["bits"] = static_cast<double>(m.bits.size());
}
BENCHMARK(BM_BuilderBeginBuild128)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One blueprint render of a 64^3 model on hilly terrain: an overlay read per
// bit and a pooled red cube per occupied cell. The argument sinks the model
// that many cells deeper into the hills.
static void BM_BuilderOverlayRender64(benchmark::State& state) {
  static const ModelDefinition m = MakeModel(64, false);
  Scene scene(&m);
  GenerateTerrain(scene.env->world, 192, 64, 192, 11);
  scene.env->world.RemeshDirty();
  // On the terrain around the origin, so the model's lower part lies in the hills.
  RaycastHit hit = scene.env->world.Raycast({0.5, 200, 0.5}, {0, -1, 0}, 1000);
  scene.Aim(hit.voxelCenter);
  scene.builder->blueprintOffset = {0, -static_cast<int>(state.range(0)), 0};
  scene.builder->RenderBlueprintHighlight();  // the pool grows once
  for (auto _ : state) scene.builder->RenderBlueprintHighlight();
  state.counters["cubes"] = scene.builder->overlapUsed;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(m.bits.size()));
}
BENCHMARK(BM_BuilderOverlayRender64)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

// Place all on flat ground, frame by frame at 60 fps, with the environment
// remeshing in the render phase. Frame 0 includes the tap that builds the
// queue. Counters in milliseconds of CPU per frame.
static void RunPlaceAll(benchmark::State& state, const ModelDefinition& m) {
  std::vector<double> frames;
  double tapMs = 0;
  int remeshed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Scene scene(&m);
    GenerateFlatGround(scene.env->world, 96, 0);
    scene.env->world.RemeshDirty();
    scene.Aim({0.5, 0.5, 0.5});
    frames.clear();
    remeshed = 0;
    state.ResumeTiming();

    auto t0 = std::chrono::steady_clock::now();
    scene.builder->UI_PlaceAll();
    tapMs = Ms(std::chrono::steady_clock::now() - t0);
    while (scene.builder->building && frames.size() < 2000) {
      auto s = std::chrono::steady_clock::now();
      scene.engine.Step();
      frames.push_back(Ms(std::chrono::steady_clock::now() - s) + (frames.empty() ? tapMs : 0));
      remeshed += scene.env->remeshedLastFrame;
    }
  }
  std::vector<double> after(frames.begin() + 1, frames.end());
  state.counters["bits"] = static_cast<double>(m.bits.size());
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["tap_ms"] = tapMs;
  state.counters["p50_ms"] = Percentile(frames, 0.5);
  state.counters["p99_ms"] = Percentile(frames, 0.99);
  state.counters["max_ms"] = *std::max_element(frames.begin(), frames.end());
  state.counters["max_after_tap_ms"] = *std::max_element(after.begin(), after.end());
  state.counters["over_16_7ms"] =
      static_cast<double>(std::count_if(frames.begin(), frames.end(), [](double f) { return f > 16.7; }));
  state.counters["chunks_per_frame"] = static_cast<double>(remeshed) / static_cast<double>(frames.size());
}

static void BM_BuilderPlaceAll64Frames(benchmark::State& state) {
  static const ModelDefinition m = [] {
    ModelDefinition d = MakeModel(64, false);
    d.offsetY = 1;  // on the ground, not in it
    return d;
  }();
  RunPlaceAll(state, m);
}
BENCHMARK(BM_BuilderPlaceAll64Frames)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same with the catalogue's biggest model, the size the game really builds.
static void BM_BuilderPlaceAllCatalogueFrames(benchmark::State& state) {
  static const ModelDefinition m = [] {
    ModelDefinition biggest;
    for (const auto& e : std::filesystem::directory_iterator(VB_ASSET_DIR "/models")) {
      std::string error;
      auto loaded = LoadVoxFile(e.path().string(), &error);
      if (loaded && loaded->bits.size() > biggest.bits.size()) biggest = std::move(*loaded);
    }
    biggest.offsetY = 1;
    return biggest;
  }();
  if (m.bits.empty()) {
    state.SkipWithError("no catalogue models");
    return;
  }
  RunPlaceAll(state, m);
}
BENCHMARK(BM_BuilderPlaceAllCatalogueFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

// The start frame of a 64^3 build on flat ground as the player meets it: the
// blueprint is shown (its overlay render untimed), then the place-all tap and
// the frame it lands in are timed on the main thread. Arg 0: the queue
// planned ahead on the worker (1) or at the start (0). Arg 1: the tap comes
// the moment the blueprint shows (0, the start waits for the worker) or after
// it has stood for 100 ms (1). The last build's queue is there to replace.
static void BM_BuilderStartFrame64(benchmark::State& state) {
  static const ModelDefinition m = [] {
    ModelDefinition d = MakeModel(64, false);
    d.offsetY = 1;
    return d;
  }();
  Scene scene(&m);
  GenerateFlatGround(scene.env->world, 96, 0);
  scene.env->world.RemeshDirty();
  scene.builder->planQueueAhead = state.range(0) != 0;
  std::vector<double> frames, taps;
  for (auto _ : state) {
    scene.Aim({0.5, 0.5, 0.5});
    scene.builder->RenderBlueprintHighlight();  // the show
    if (state.range(1)) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto t0 = std::chrono::steady_clock::now();
    scene.builder->UI_PlaceAll();
    taps.push_back(Ms(std::chrono::steady_clock::now() - t0));
    scene.engine.Step();
    double ms = Ms(std::chrono::steady_clock::now() - t0);
    state.SetIterationTime(ms / 1000);
    frames.push_back(ms);
    scene.builder->UI_CancelPlacing();
    // A finished build keeps its queue until the next start replaces it.
    scene.builder->queue.emplace(m.bits.size());
  }
  state.counters["tap_p50_ms"] = Percentile(taps, 0.5);
  state.counters["p50_ms"] = Percentile(frames, 0.5);
  state.counters["max_ms"] = *std::max_element(frames.begin(), frames.end());
}
BENCHMARK(BM_BuilderStartFrame64)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
