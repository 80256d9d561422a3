// soak_run.h: one seeded monkey run of the whole headless game, and many.
//
//   vb::SoakRunConfig c;  c.seed = 42;  c.minutes = 3;  c.workDir = "/tmp/soak";
//   vb::SoakRunResult r = vb::RunSoakSeed(c);      // in a child process
//   for (auto& f : r.failures) puts(vb::FormatSoakFailure(r, f).c_str());
//
// A run starts at scene 0 on a fresh data folder (workDir/seed-N), draws its
// --sim scenario from the seed (soak_scenario.h), plays the monkey
// (monkey.h) on the manual clock for `minutes` of game-clock time and checks
// the invariants after every frame (soak_checks.h). When the game quits
// (the monkey found a way out) it is opened again on the same data folder
// until the run's frames are played; after each session the stored settings
// and the saved world must load again. With killAtFrame the child
// notes what is saved at that frame and is killed there (SIGKILL); the store
// and the world must then load with nothing of it lost. The same seed
// replays the same frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/soak/soak_checks.h"

namespace vb {

struct SoakRunConfig {
  uint32_t seed = 1;
  double minutes = 3;
  double dt = 1.0 / 30.0;     // the manual clock's step
  std::string workDir = "/tmp/vb-soak";
  int64_t killAtFrame = -1;   // < 0: run to the end
  bool keepData = false;      // leave the data folder (replays keep it to look at)
  bool log = false;           // the game's log to standard output
};

struct SoakRunResult {
  uint32_t seed = 0;
  bool killed = false;
  int64_t frames = 0;
  int64_t actions = 0;
  int rewards = 0;
  int shows = 0;
  std::vector<SoakFailure> failures;
};

// Frames a run of these minutes plays.
int64_t SoakFrames(const SoakRunConfig& c);
// Where a seed's kill run is killed, or -1 when that seed has none (one seed in three).
int64_t SoakKillFrame(const SoakRunConfig& c);

// The run in this process; the kill never returns.
SoakRunResult PlaySoakRun(const SoakRunConfig& c);
// The run in a forked child: a crash, an uncaught exception or a hang past
// the child's limit is a failure; a kill run is checked after the kill.
SoakRunResult RunSoakSeed(const SoakRunConfig& c);
// Many runs, `jobs` children at a time, in seed order in the result.
std::vector<SoakRunResult> RunSoakSeeds(const std::vector<SoakRunConfig>& runs, int jobs);

// "seed 42 frame 1234: never two alerts at once: a second alert is open"
std::string FormatSoakFailure(const SoakRunResult& r, const SoakFailure& f);

}  // namespace vb
