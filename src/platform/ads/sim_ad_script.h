// sim_ad_script.h: the scripted outcomes the simulated ad SDKs play back,
// and the seeded defaults for what a scenario leaves out.
//
//   vb::SimFormatScript f;
//   f.loads = {{0.5, true}, {0.5, false}};              // then every later load fails
//   f.shows = {{{{vb::SimAdEvent::Displayed, 0}, {vb::SimAdEvent::Hidden, 2}}}};
//   vb::SimLoadOutcome o = f.Load(seed, /*stream=*/1);  // the next load's latency and result
//
// Entries are used one per call, the last repeating. A load entry may leave
// its latency or result out: those are drawn from the seed (latency 0.5 to
// 2 s, a fill of 90%), the n-th draw of a stream depending only on the seed,
// the stream and n, so a run replays exactly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/mediation_sdk.h"

namespace vb {

enum class SimAdEvent { Displayed, Revenue, Reward, Hidden, DisplayFailed, Clicked };
// "displayed", "revenue", ...; false for another name.
bool ParseSimAdEvent(const std::string& name, SimAdEvent& out);
const char* ToString(SimAdEvent e);
// The MaxErrorCode named by ToString(code) ("NoFill", ...); false for another name.
bool ParseMaxErrorCode(const std::string& name, MaxErrorCode& out);

struct SimLoadEntry {
  std::optional<double> latency;  // seconds of real time
  std::optional<bool> ok;
  MaxErrorCode error = MaxErrorCode::NoFill;  // a failed load's code
};

struct SimShowEntry {
  struct Step {
    SimAdEvent event;
    double delay;  // seconds after the show
  };
  std::vector<Step> events;
};

struct SimLoadOutcome {
  double latency = 1;
  bool ok = true;
  MaxErrorCode error = MaxErrorCode::NoFill;
};

struct SimFormatScript {
  std::vector<SimLoadEntry> loads;
  std::vector<SimShowEntry> shows;
  // Defaults for what a load entry leaves out.
  double fill = 0.9;
  double minLatency = 0.5, maxLatency = 2.0;
  // US dollars per impression.
  double revenue = 0.01;

  // The outcome of load number `n` (from 0) of this stream.
  SimLoadOutcome Load(uint32_t seed, uint32_t stream, uint64_t n) const;
  // The entry for show number `n`; nullptr when no show is scripted.
  const SimShowEntry* Show(uint64_t n) const;
};

// A uniform draw in [0, 1) from (seed, stream, n, salt).
double SimDraw(uint32_t seed, uint32_t stream, uint64_t n, uint32_t salt);

}  // namespace vb
