// bench_desktop.h: a hidden window with GL for the renderer benchmarks.
//
//   auto desktop = vbbench::OpenDesktop(state, engine);   // nullptr: the bench is skipped
//   vbbench::Frame(*desktop, engine);                      // input, step, draw
//
// Without a display it asks for SDL's offscreen driver, so the benches run headless.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/desktop/desktop.h"

namespace vbbench {

inline void UseOffscreenWithoutDisplay() {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

inline std::unique_ptr<vb::DesktopPlatform> OpenDesktop(benchmark::State& state, vb::Engine& engine) {
  vb::DesktopConfig config;
  config.hidden = true;
  config.vsync = false;
  std::string why;
  auto desktop = vb::DesktopPlatform::Create(config, why);
  if (!desktop) {
    state.SkipWithError(("no GL: " + why).c_str());
    return nullptr;
  }
  desktop->Attach(engine);
  return desktop;
}

inline void Frame(vb::DesktopPlatform& desktop, vb::Engine& engine) {
  desktop.PumpEvents(engine);
  engine.Step();
  desktop.EndFrame(engine, false);
}

}  // namespace vbbench
