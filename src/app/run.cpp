#include "app/run.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

#include "app/script.h"
#include "app/service_wiring.h"
#include "app/sim_platform.h"
#include "platform/engine/sim_events.h"
#include "platform/engine/trace.h"
#include "platform/desktop/desktop.h"
#ifdef __EMSCRIPTEN__
#include "platform/web_app/web_app.h"
#endif
#include "platform/engine/log.h"
#include "platform/storage/player_prefs.h"
#include "platform/engine/random.h"
#include "platform/services/analytics_sink.h"
#include "platform/services/crash_reports.h"
#include "scenes/scenes.h"

#ifndef VB_ASSET_DIR
#define VB_ASSET_DIR "assets"
#endif

namespace vb {
namespace {

std::string FormatTime(Engine& e) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld %.3f ", static_cast<long long>(e.frameCount()), e.time());
  return buf;
}

}  // namespace

int RunGame(const AppOptions& options) {
  std::vector<ScriptEvent> events;
  if (!options.script.empty()) {
    std::string error;
    if (!LoadScript(options.script, events, error)) {
      std::fprintf(stderr, "voxel-builder: %s\n", error.c_str());
      return 2;
    }
  }

  SimScenario scenario;
  if (!options.sim.empty()) {
    std::string error;
    if (!LoadSimScenario(options.sim, scenario, error)) {
      std::fprintf(stderr, "voxel-builder: %s\n", error.c_str());
      return 2;
    }
  }
  if (!options.trace.empty()) {
    std::string error;
    if (!Trace::Open(options.trace, error)) {
      std::fprintf(stderr, "voxel-builder: --trace: %s\n", error.c_str());
      return 2;
    }
  }
  struct TraceCloser {
    ~TraceCloser() { Trace::Close(); }
  } traceCloser;

  std::string dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (!std::filesystem::is_directory(dataDir)) {
    std::fprintf(stderr, "voxel-builder: cannot use data folder %s\n", dataDir.c_str());
    return 1;
  }

  // Early, so a crash while starting is reported at the next start.
  CrashReports::Install(dataDir);
  struct CrashUninstaller {
    ~CrashUninstaller() { CrashReports::Uninstall(); }
  } crashUninstaller;
  if (!options.remoteConfig.empty()) scenario.remote.url = options.remoteConfig;

  std::unique_ptr<DesktopPlatform> desktop;
  if (!options.headless) {
    std::string why;
    DesktopConfig config;
    config.width = options.width;
    config.height = options.height;
    config.screenshot = options.screenshot;
#ifdef __EMSCRIPTEN__
    desktop = CreateWebApp(config, why);
#else
    desktop = DesktopPlatform::Create(config, why);
#endif
    if (!desktop) {
      std::fprintf(stderr, "voxel-builder: no display (%s); run with --headless to play without a window\n",
                   why.c_str());
      return 1;
    }
  }

  Debug::SetFile(dataDir + "/voxel-builder.log");
  if (options.logAll)
    Debug::PinFilter(LogLevel::Info);
  else if (options.logWarningsOnly)
    Debug::SetFilter(LogLevel::Warning);

  SettingsStore store;
  store.Open(dataDir + "/settings.db");
  PlayerPrefs::Use(&store);
  if (options.seed) Random::InitState(*options.seed);

  ManualClock manual(options.dt);
  RealClock real;
  // A window follows the wall clock unless --dt fixes its step: frames then come as fast as they are drawn.
  Clock* clock = desktop && !options.dtGiven ? static_cast<Clock*>(&real) : &manual;
  int status = 0;
  {
    // The simulated platform outlives the engine: the game's objects let go
    // of its services as the engine destroys them.
    std::optional<SimPlatform> sims;
    Engine engine(clock);
    engine.dataDir = dataDir;
    engine.screenWidth = options.width;
    engine.screenHeight = options.height;
    engine.screenArea.safeInsets = scenario.safeArea;
    if (options.logTime) Debug::SetTimePrefix([&engine] { return FormatTime(engine); });
    // The simulated platform answers from the first frame on; its deliveries
    // run first in every frame's input phase.
    engine.Service<SimEvents>();
    sims.emplace(scenario, options.seed.value_or(1), !desktop);
    // An earlier run's crash report goes to the crash service (HandOver logs each).
    CrashReports::HandOver(dataDir, [](const std::string& text) { CrashCollection::Current().ReportCrash(text); });
    ServiceWiring wiring(engine, options.countryUrl);
    // The sink names the session by the run's start, not by its first event.
    AnalyticsSink::Of(engine);

    SceneSettings scenes;
    scenes.assetDir = VB_ASSET_DIR;
    scenes.modelPath = options.model;
    scenes.seed = options.seed.value_or(1);
    scenes.headless = !desktop;
    // Headless runs without a data folder of their own (tests, tools) leave the player's world alone.
    if (desktop || !options.dataDir.empty()) scenes.worldPath = dataDir + "/world.vxw";
    RegisterScenes(engine, scenes);
    if (!engine.LoadScene(options.scene)) {
      status = 2;
    } else {
      engine.ApplyPendingSceneLoad();
      ScriptPlayer script(std::move(events));
      if (desktop) desktop->Attach(engine);
      // --realtime: the manual clock's frames, each waited for on the wall clock.
      const bool paced = !desktop && options.realtime;
      auto pacedStart = std::chrono::steady_clock::now();
      const auto wallSeconds = [](double s) {
        return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
      };
      // A script's `background S`: the time really passes where the wall clock rules (a window on it, --realtime),
      // and a stepped clock is moved on by it.
      script.SetBackgroundWait([&, paced](Engine&, double seconds) {
        if (clock == &manual) manual.Advance(seconds);
        if (clock == &real || paced) std::this_thread::sleep_for(wallSeconds(seconds));
        if (paced) pacedStart += wallSeconds(seconds);
      });
      int frame = 0;
      // One frame; false once the run is over.
      auto step = [&]() -> bool {
        if (!((options.frames < 0 || frame < options.frames) && !engine.quitRequested())) return false;
        if (desktop && !desktop->PumpEvents(engine)) return false;
        if (paced)
          std::this_thread::sleep_until(pacedStart + wallSeconds(frame * options.dt));
        script.BeforeFrame(engine);
        engine.Step();
        // The last frame, by count or by a quit (a script's), is the one a screenshot shows.
        if (desktop)
          desktop->EndFrame(engine, (options.frames >= 0 && frame + 1 == options.frames) || engine.quitRequested());
        ++frame;
        return true;
      };
      auto finish = [&] {
        engine.Shutdown();
        if (desktop) desktop->Detach(engine);
      };
#ifdef __EMSCRIPTEN__
      // The browser calls the frames; this never returns, so everything above lives on for them.
      if (desktop) RunWebFrames(step, [&] {
        finish();
        PlayerPrefs::Use(nullptr);
        store.Close();
      });
#endif
      while (step()) {
      }
      finish();
    }
    Debug::SetTimePrefix(nullptr);
  }
  Debug::UnpinFilter();
  PlayerPrefs::Use(nullptr);
  store.Close();
  Debug::SetFile("");
  return status;
}

}  // namespace vb
