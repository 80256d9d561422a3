/*
 * Turns scripted entries and a seed into load and show outcomes, and maps script names to enums
 * and back. No generator state is kept: a draw is a hash of its arguments, so the caller owns the
 * counter n and can ask for outcomes in any order.
 */
#include "platform/ads/sim_ad_script.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vb {
namespace {

constexpr std::array<std::pair<SimAdEvent, const char*>, 6> kEvents{{
    {SimAdEvent::Displayed, "displayed"},
    {SimAdEvent::Revenue, "revenue"},
    {SimAdEvent::Reward, "reward"},
    {SimAdEvent::Hidden, "hidden"},
    {SimAdEvent::DisplayFailed, "displayFailed"},
    {SimAdEvent::Clicked, "clicked"},
}};

uint64_t SplitMix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

}  // namespace

// An unknown name leaves out untouched.
bool ParseSimAdEvent(const std::string& name, SimAdEvent& out) {
  for (const auto& [e, n] : kEvents)
    if (name == n) return out = e, true;
  return false;
}

const char* ToString(SimAdEvent e) {
  for (const auto& [k, n] : kEvents)
    if (k == e) return n;
  return "displayed";
}

bool ParseMaxErrorCode(const std::string& name, MaxErrorCode& out) {
  for (MaxErrorCode c : {MaxErrorCode::Unspecified, MaxErrorCode::NoFill, MaxErrorCode::AdLoadFailed,
                         MaxErrorCode::AdDisplayFailed, MaxErrorCode::NetworkError, MaxErrorCode::NetworkTimeout,
                         MaxErrorCode::NoNetwork, MaxErrorCode::FullscreenAdAlreadyShowing,
                         MaxErrorCode::FullscreenAdNotReady, MaxErrorCode::DontKeepActivitiesEnabled})
    if (name == ToString(c)) return out = c, true;
  return false;
}

double SimDraw(uint32_t seed, uint32_t stream, uint64_t n, uint32_t salt) {
  // Stream fills the upper 32 bits and salt the lower 32, so stream 1 with salt 2 gives
  // 0x100000002 and different pairs stay distinct before hashing.
  uint64_t h = SplitMix(SplitMix(SplitMix(seed) ^ (uint64_t{stream} << 32 | salt)) ^ n);
  // The top 53 bits fit a double exactly; the largest result is 1 - 2^-53, so 1 is not reached.
  return static_cast<double>(h >> 11) * 0x1.0p-53;
}

SimLoadOutcome SimFormatScript::Load(uint32_t seed, uint32_t stream, uint64_t n) const {
  SimLoadOutcome o;
  // With two entries, n = 0, 1, 2, 3 picks entries 0, 1, 1, 1.
  const SimLoadEntry* e = loads.empty() ? nullptr : &loads[std::min<uint64_t>(n, loads.size() - 1)];
  // Salt 1 here and salt 2 below give latency and result separate draws. A draw of 0.5 over 0.5 to
  // 2 s gives 1.25 s.
  o.latency = e && e->latency ? *e->latency : minLatency + (maxLatency - minLatency) * SimDraw(seed, stream, n, 1);
  o.ok = e && e->ok ? *e->ok : SimDraw(seed, stream, n, 2) < fill;
  o.error = e ? e->error : MaxErrorCode::NoFill;
  return o;
}

const SimShowEntry* SimFormatScript::Show(uint64_t n) const {
  if (shows.empty()) return nullptr;
  return &shows[std::min<uint64_t>(n, shows.size() - 1)];
}

}  // namespace vb
