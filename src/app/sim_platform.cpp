/*
 * Derives each simulated piece's settings from one scenario. The helpers copy the sections that
 * depend on the seed, the headless flag or the current engine and adjust the copy; the constructor
 * passes the other sections on as they are.
 */
#include "app/sim_platform.h"

#include "platform/engine/engine.h"

namespace vb {
namespace {

MediationSimSettings Mediation(const SimScenario& s, uint32_t seed, bool headless) {
  MediationSimSettings m = s.mediation;
  m.seed = s.seed.value_or(seed);
  // Tests whether the scenario named a viewer, not its value, so an explicit null still leaves
  // interactive ads open in a headless run.
  if (headless && !s.viewerSet) m.viewerClosesAfter = SimPlatform::kHeadlessViewerSeconds;
  return m;
}

BannerSdkSimSettings Banner(const SimScenario& s, uint32_t seed) {
  BannerSdkSimSettings b = s.bannerSdk;
  // Its own stream of draws, and the screen's density.
  b.seed = s.seed.value_or(seed) ^ 0x5bd1e995u;
  b.density = s.mediation.density;
  return b;
}

PermissionSimSettings Permission(const SimScenario& s) {
  PermissionSimSettings p = s.permission;
  if (Engine* e = Engine::Current(); e && !e->dataDir.empty()) p.memoryFile = e->dataDir + "/permissions.json";
  return p;
}

}  // namespace

SimPlatform::SimPlatform(const SimScenario& s, uint32_t seed, bool headless)
    : device(s.device),
      network(s.network),
      mediation(Mediation(s, seed, headless)),
      bannerSdk(Banner(s, seed)),
      nativeAds(s.nativeAds),
      dialogs(s.alert),
      review(s.review),
      dependencies(s.dependencies),
      remote(s.remote),
      push(s.push),
      android(Permission(s)),
      browser(s.browser) {}

}  // namespace vb
