// Renderer cost with the whole 256 x 64 x 256 terrain in view, at 1280 x 720.
//
// Needs a GL context: an X server (DISPLAY, e.g. under xvfb-run), or else
// SDL's offscreen driver, which the bench picks itself when there is no
// display. Counters: render_cpu_ms is the time spent in the renderer per
// frame (our code plus the GL calls it makes; with software GL this includes
// the driver's vertex work), fps the whole frame rate including the buffer
// swap, which is where software GL rasterises.
//
// vb_bench must link vb_desktop and define VB_HAS_DESKTOP for this to run.
#include <benchmark/benchmark.h>

#ifdef VB_HAS_DESKTOP

#include <cstdlib>
#include <limits>
#include <memory>

#include "platform/desktop/desktop.h"
#include "bench_desktop.h"
#include "platform/render/render.h"
#include "platform/voxel/voxel_environment.h"
#include "platform/voxel/voxel_terrain.h"

namespace {

struct View {
  vb::Vector3 position;
  vb::Vector3 euler;
};

void RenderTerrain(benchmark::State& state, View view) {
  vbbench::UseOffscreenWithoutDisplay();
  vb::ManualClock clock(1.0 / 60);
  vb::Engine engine(&clock);
  engine.AddScene(0, "Terrain", [view](vb::Engine&) {
    auto* env = vb::GameObject::Create("Voxels")->AddComponent<vb::VoxelEnvironment>();
    env->remeshBudget = std::numeric_limits<int>::max();
    vb::GenerateTerrain(env->world, 256, 64, 256, 1);
    vb::GameObject* cam = vb::GameObject::Create("Main Camera");
    cam->set_tag("MainCamera");
    cam->AddComponent<vb::Camera>();
    cam->transform()->set_position(view.position);
    cam->transform()->set_rotation(vb::Quaternion::Euler(view.euler));
  });
  engine.LoadScene(0);
  engine.ApplyPendingSceneLoad();

  auto desktop = vbbench::OpenDesktop(state, engine);
  if (!desktop) return;
  auto frame = [&] { vbbench::Frame(*desktop, engine); };
  // Meshing and uploads happen once; the bench measures the frames after them.
  for (int i = 0; i < 3; ++i) frame();

  double cpu = 0, submit = 0, draws = 0, chunks = 0, triangles = 0;
  for (auto _ : state) {
    frame();
    vb::DesktopFrameStats s = desktop->LastFrameStats();
    cpu += s.renderCpuMs;
    submit += s.submitMs;
    triangles += double(s.triangles);
    draws += s.drawCalls;
    chunks += s.chunksDrawn;
  }
  double n = double(state.iterations());
  state.counters["render_cpu_ms"] = cpu / n;
  // What is left once GL's clear and draw calls are taken out: our own CPU work.
  state.counters["render_own_ms"] = (cpu - submit) / n;
  state.counters["triangles"] = triangles / n;
  state.counters["draw_calls"] = draws / n;
  state.counters["chunks_drawn"] = chunks / n;
  state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  desktop->Detach(engine);
}

// From high above the south edge, the whole terrain in view.
void BM_RenderTerrainOverview(benchmark::State& state) { RenderTerrain(state, {{0, 70, -170}, {25, 0, 0}}); }
BENCHMARK(BM_RenderTerrainOverview)->Unit(benchmark::kMillisecond)->UseRealTime();

// The player's follow camera: a few cells up, looking ahead and down.
void BM_RenderTerrainPlayerView(benchmark::State& state) { RenderTerrain(state, {{0.5f, 26, -6}, {30, 0, 0}}); }
BENCHMARK(BM_RenderTerrainPlayerView)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

#else

namespace {
void BM_RenderTerrainOverview(benchmark::State& state) {
  state.SkipWithError("built without the desktop platform (link vb_desktop, define VB_HAS_DESKTOP)");
  for (auto _ : state) {
  }
}
BENCHMARK(BM_RenderTerrainOverview);
}  // namespace

#endif
