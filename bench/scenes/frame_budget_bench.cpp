// The frame budget of the whole game, headless: the gameplay scene reached
// from the title (so the ad controller and the services run), its hub and
// HUD, the place-model panel open over it, an MREC on screen, a reward zone
// filling under the player and a build placing its voxels. Reports the main
// thread's CPU per frame at the 50th and 99th percentiles (target: p99 at
// most 2 ms). And the real time from process start to the first menu frame
// (target: at most 300 ms), the services simulated with no latency.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "ads/MyAdsManager.h"
#include "app/sim_platform.h"
#include "build/VP1_ModelDefinitionBitByBitBuilder.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/sim_events.h"
#include "platform/storage/player_prefs.h"
#include "platform/voxel/character_controller.h"
#include "scenes/scenes.h"
#include "shell/EnvPickUpRewarded.h"
#include "shell/EventManager.h"
#include "shell/GamePrefs.h"
#include "shell/MainManager.h"

using namespace vb;

namespace {

// Every simulated answer at once, every load filled.
const char* kQuickScenario = R"({
  "mediation": {"init": {"latency": 0}, "interstitial": {"loads": [{"latency": 0, "result": "ok"}]},
    "rewarded": {"loads": [{"latency": 0, "result": "ok"}]}, "appOpen": {"loads": [{"latency": 0, "result": "ok"}]},
    "banner": {"loads": [{"latency": 0, "result": "ok"}]}, "mrec": {"loads": [{"latency": 0, "result": "ok"}]}},
  "bannerSdk": {"init": {"latency": 0}, "loads": [{"latency": 0, "result": "ok"}]},
  "review": {"request": {"latency": 0}, "launch": {"latency": 0}}
})";

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

struct Game {
  SettingsStore store;
  ManualClock clock{1.0 / 60};
  SimScenario scenario;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<SimPlatform> sims;

  Game() {
    Debug::SetConsole(false);
    store.OpenInMemory();
    PlayerPrefs::Use(&store);
    // Past the first run, so the menu and the game start as for a returning player.
    GamePrefs::FirstTimeCheck(3);
    Random::InitState(1);
    std::string error;
    ParseSimScenario(kQuickScenario, scenario, error);
    engine = std::make_unique<Engine>(&clock);
    engine->screenWidth = 1280;
    engine->screenHeight = 720;
    engine->Service<SimEvents>();
    sims = std::make_unique<SimPlatform>(scenario, 1, true);
    SceneSettings s;
    s.assetDir = VB_ASSET_DIR;
    s.headless = true;
    RegisterScenes(*engine, s);
    engine->LoadScene(0);
    engine->ApplyPendingSceneLoad();
    // The title's services start, then straight into the game.
    for (int i = 0; i < 240; ++i) engine->Step();
    engine->LoadScene(2);
    engine->ApplyPendingSceneLoad();
    for (int i = 0; i < 30; ++i) engine->Step();
    // The catalogue open over the HUD, as when the player picks the next shape.
    EventManager::HandlePanel(false, Panels::BuildModel);
    engine->Step();
  }
  ~Game() {
    engine->Shutdown();
    engine.reset();
    sims.reset();
    PlayerPrefs::Use(nullptr);
    Debug::SetConsole(true);
  }

  // Keeps every load of the frame going: the build, the zone's fill, the MREC.
  void Keep(int64_t frame) {
    MainManager* hub = MainManager::instance.get();
    if (!hub) return;
    VP1_ModelDefinitionBitByBitBuilder* b = hub->modelPlacer.get();
    if (b && !b->building && frame % 30 == 0) {
      b->UI_ShowPreview();
      b->UI_StartPlacing();
      b->UI_StartPlacing();
    }
    GameObject* catalogue = engine->FindByPath("/Canvas/BuildModel");
    if (frame % 30 == 0 && catalogue && !catalogue->activeInHierarchy()) EventManager::HandlePanel(false, Panels::BuildModel);
    // Place all once the first voxel's animation is done: the rest go in over five seconds.
    if (b && b->building && frame % 30 == 15) b->UI_PlaceAll();
    if (frame % 120 == 0) {
      auto zones = engine->FindObjectsOfType<EnvPickUpRewarded>();
      if (hub->player && !zones.empty()) {
        // Off the zone and back on: its bar fills again from empty.
        Vector3 at = zones[0]->transform()->position();
        hub->player->transform()->set_position({at.x + 40, at.y, at.z});
        engine->Step();
        hub->player->transform()->set_position(at);
      }
      MyAdsManager::ShowMrec("Setting_mrec");
    }
  }
};

void BM_GameplayFrame(benchmark::State& state) {
  Game game;
  std::vector<double> cpu, wall;
  int64_t frame = 0, building = 0, mrec = 0, filling = 0, panel = 0, placed = 0, lastIndex = 0;
  for (auto _ : state) {
    game.Keep(frame++);
    const double c0 = ThreadCpuMs();
    const auto w0 = std::chrono::steady_clock::now();
    game.engine->Step();
    cpu.push_back(ThreadCpuMs() - c0);
    // What each frame had on: so a scene that lost a piece shows here, not as a fast frame.
    MainManager* hub = MainManager::instance.get();
    building += hub && hub->modelPlacer && hub->modelPlacer->building;
    if (hub && hub->modelPlacer) {
      const int64_t q = hub->modelPlacer->queueIndex;
      placed += std::max<int64_t>(0, q - lastIndex);
      lastIndex = q;
    }
    GameObject* m = game.engine->FindByPath("/SimAds/mrec");
    mrec += m && m->activeInHierarchy();
    for (EnvPickUpRewarded* z : game.engine->FindObjectsOfType<EnvPickUpRewarded>()) filling += z->playerIsInTrigger();
    GameObject* p = game.engine->FindByPath("/Canvas/BuildModel");
    panel += p && p->activeInHierarchy();
    const double w = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    wall.push_back(w * 1e3);
    state.SetIterationTime(w);
  }
  state.counters["p50_cpu_ms"] = Percentile(cpu, 0.50);
  state.counters["p99_cpu_ms"] = Percentile(cpu, 0.99);
  state.counters["max_cpu_ms"] = Percentile(cpu, 1.0);
  // Real time per frame, the mesh workers' share included where the frame waits for them.
  state.counters["p99_wall_ms"] = Percentile(wall, 0.99);
  const double n = static_cast<double>(std::max<int64_t>(1, frame));
  state.counters["building"] = static_cast<double>(building) / n;
  state.counters["mrec"] = static_cast<double>(mrec) / n;
  state.counters["zone"] = static_cast<double>(filling) / n;
  state.counters["panel"] = static_cast<double>(panel) / n;
  state.counters["voxels"] = static_cast<double>(placed);
}
BENCHMARK(BM_GameplayFrame)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMillisecond);

// The binary, from exec to the first frame of the menu (the title's loader
// waits three seconds of game time: 180 frames of the headless clock), then
// it quits; the menu's dump proves it got there.
void BM_StartToFirstMenuFrame(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "vb-bench-start";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "quick.json") << kQuickScenario;
  std::ofstream(dir / "menu.script") << "at 3.02 dump\nat 3.02 quit\n";
  std::vector<double> ms;
  for (auto _ : state) {
    fs::remove_all(dir / "data");
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
      if (!freopen((dir / "out.txt").c_str(), "w", stdout)) _exit(127);
      execl(VB_BINARY, VB_BINARY, "--headless", "--data-dir", (dir / "data").c_str(), "--sim",
            (dir / "quick.json").c_str(), "--script", (dir / "menu.script").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double t = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::ifstream in(dir / "out.txt");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || (text.find("UI /Canvas/menuPanel") == std::string::npos &&
                                                                   text.find("UI /Canvas/privacy") == std::string::npos)) {
      state.SkipWithError("the binary did not reach the menu");
      break;
    }
    state.SetIterationTime(t / 1e3);
    ms.push_back(t);
  }
  state.counters["p50_ms"] = Percentile(ms, 0.5);
  state.counters["max_ms"] = Percentile(ms, 1.0);
}
BENCHMARK(BM_StartToFirstMenuFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
