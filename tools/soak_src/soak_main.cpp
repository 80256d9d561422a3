// soak: seeded monkey runs of the headless game (src/app/soak/soak_run.h).
//
//   soak --minutes 3 --runs 100 --seed 1000 --jobs 4
//
// Run i plays seed S+i; S is printed (drawn when --seed is left out). Every
// run prints its seed; a failing one replays exactly with --seed N --runs 1
// (add --keep to look at its data folder, --log for the game's log). Exit 0
// when every run is clean, 1 with the failing seeds listed, 2 for bad options.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "app/soak/soak_run.h"

namespace {

// Reports to stderr, so the run report on stdout stays unmixed, and returns exit code 2 so that
// main can leave with `return Usage(...)`.
int Usage(const char* why) {
  std::fprintf(stderr,
               "soak: %s\nusage: soak [--minutes N] [--runs M] [--seed S] [--jobs J] [--dt SECONDS] [--dir DIR] "
               "[--keep] [--log] [--no-kill]\n",
               why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  double minutes = 3, dt = 1.0 / 30.0;
  long runs = 10, jobs = 1;
  long long seed = -1;
  bool keep = false, log = false, kills = true;
  std::string dir = "/tmp/vb-soak";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the argument after the option and moves i onto it, so the loop's own ++i then steps
    // past it. Gives nullptr when the option is the last argument. The next argument is taken
    // whatever it looks like: `--dir --keep` names a folder "--keep".
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) return nullptr;
      (void)name;
      return argv[++i];
    };
    const char* v = nullptr;
    char* end = nullptr;
    if (a == "--keep") {
      keep = true;
    } else if (a == "--log") {
      log = true;
    } else if (a == "--no-kill") {
      kills = false;
    } else if (a == "--minutes" || a == "--dt") {
      if (!(v = value(a.c_str()))) return Usage("a number must follow");
      double d = std::strtod(v, &end);
      // A non-zero *end means text was left over, as in "3x". Writing !(d > 0) instead of d <= 0
      // also turns away NaN, and the upper bound turns away infinity.
      if (*end || !(d > 0) || d > 1e6) return Usage(("bad " + a).c_str());
      (a == "--minutes" ? minutes : dt) = d;
    } else if (a == "--runs" || a == "--jobs" || a == "--seed") {
      if (!(v = value(a.c_str()))) return Usage("a number must follow");
      long long n = std::strtoll(v, &end, 10);
      // The cap is the largest uint32_t, the type each run's seed is narrowed to below. strtoll
      // saturates on overflow, so oversized input fails here too.
      if (*end || n < 0 || n > 4294967295LL) return Usage(("bad " + a).c_str());
      if (a == "--runs") runs = static_cast<long>(n);
      if (a == "--jobs") jobs = static_cast<long>(n);
      if (a == "--seed") seed = n;
    } else if (a == "--dir") {
      if (!(v = value("--dir"))) return Usage("a folder must follow");
      dir = v;
    } else {
      return Usage(("unknown option " + a).c_str());
    }
  }
  // Parsed seeds can't be negative, so -1 still means that none was given, and `--seed 0` is kept
  // as a real seed.
  if (seed < 0) seed = std::random_device{}() & 0x7fffffff;
  std::printf("soak: %ld runs of %g minutes from seed %lld, %ld jobs\n", runs, minutes, seed, jobs);
  std::vector<vb::SoakRunConfig> configs;
  for (long i = 0; i < runs; ++i) {
    vb::SoakRunConfig c;
    // Wraps modulo 2^32: starting from 4294967295, the second run plays seed 0.
    c.seed = static_cast<uint32_t>(seed + i);
    c.minutes = minutes;
    c.dt = dt;
    c.workDir = dir;
    c.keepData = keep;
    c.log = log;
    configs.push_back(c);
    // The plain config was pushed before killAtFrame is set, so a seed can queue two entries,
    // plain first; a negative frame adds no second one. Ten runs can thus give up to twenty
    // configs.
    if (kills && (c.killAtFrame = vb::SoakKillFrame(c)) >= 0) configs.push_back(c);
  }
  const auto start = std::chrono::steady_clock::now();
  std::vector<vb::SoakRunResult> results = vb::RunSoakSeeds(configs, static_cast<int>(jobs));
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::vector<uint32_t> failing;
  double gameMinutes = 0;
  for (const vb::SoakRunResult& r : results) {
    // Frames times seconds per frame, over 60: 5400 frames at 1/30 s are 3 minutes.
    gameMinutes += r.frames * dt / 60;
    if (r.failures.empty()) {
      std::printf("seed %u%s: clean (%lld frames, %lld actions, %d shows, %d rewards)\n", r.seed,
                  r.killed ? " (kill run)" : "", static_cast<long long>(r.frames), static_cast<long long>(r.actions),
                  r.shows, r.rewards);
      continue;
    }
    for (const vb::SoakFailure& f : r.failures) std::printf("FAIL %s\n", vb::FormatSoakFailure(r, f).c_str());
    // Comparing with the last entry alone lists a seed once when both its runs fail, provided
    // their results are adjacent.
    if (failing.empty() || failing.back() != r.seed) failing.push_back(r.seed);
  }
  std::printf("soak: %zu runs, %.1f monkey minutes in %.1f s of wall time; %zu failing seeds", results.size(),
              gameMinutes, wall, failing.size());
  for (uint32_t s : failing) std::printf(" %u", s);
  std::printf("\n");
  return failing.empty() ? 0 : 1;
}
