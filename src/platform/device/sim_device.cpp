/*
 * Two simulated sources that install themselves on construction and uninstall on destruction: one
 * answers device queries, the other reachability over time. Device values missing from the
 * settings come from the real machine. Both trace an answer only when it differs from the last one
 * traced, which keeps repeated polling out of the trace.
 */
#include "platform/device/sim_device.h"


#include "platform/engine/engine.h"

namespace vb {

SimDevice::SimDevice(DeviceSimSettings settings) : settings_(std::move(settings)) { SystemInfo::SetSource(this); }
SimDevice::~SimDevice() { SystemInfo::SetSource(nullptr); }

// Passes the value through unchanged, remembering the last traced text per call name. Battery
// answers of 0.8, 0.8 and 0.7 leave two trace entries.
template <class T>
T SimDevice::Answer(const char* call, const T& value) {
  if (!Trace::enabled()) return value;
  TraceArgs args;
  args["answer"] = value;
  std::string text = args.dump();
  // A new name is inserted with the current text, so the freshness flag is needed to trace a first
  // answer.
  auto [it, fresh] = lastTraced_.try_emplace(call, text);
  if (fresh || it->second != text) {
    it->second = text;
    trace_.Call(call, args);
  }
  return value;
}

std::string SimDevice::deviceUniqueIdentifier() {
  // Asks the machine reader directly, since going through the general query would lead back to
  // this source and recurse.
  return Answer("deviceUniqueIdentifier", settings_.id ? *settings_.id : SystemInfo::Machine().deviceUniqueIdentifier());
}
std::string SimDevice::deviceModel() {
  return Answer("deviceModel", settings_.model ? *settings_.model : SystemInfo::Machine().deviceModel());
}
std::string SimDevice::operatingSystem() {
  return Answer("operatingSystem", settings_.os ? *settings_.os : SystemInfo::Machine().operatingSystem());
}
int SimDevice::systemMemorySize() {
  return Answer("systemMemorySize", settings_.ramMB ? *settings_.ramMB : SystemInfo::Machine().systemMemorySize());
}
int SimDevice::graphicsMemorySize() {
  return Answer("graphicsMemorySize", settings_.gpuMB ? *settings_.gpuMB : SystemInfo::Machine().graphicsMemorySize());
}
float SimDevice::batteryLevel() {
  return Answer("batteryLevel", settings_.battery ? *settings_.battery : SystemInfo::Machine().batteryLevel());
}
int SimDevice::androidApiLevel() {
  return Answer("androidApiLevel", settings_.apiLevel ? *settings_.apiLevel : SystemInfo::Machine().androidApiLevel());
}

SimNetwork::SimNetwork(NetworkSimSettings settings) : settings_(std::move(settings)) { Network::SetSource(this); }
SimNetwork::~SimNetwork() { Network::SetSource(nullptr); }

// Steps must be sorted by time, as the scan stops at the first one still ahead. With online at 0,
// offline at 10 and carrier at 20, time 15 gives not reachable and exactly 20 gives carrier.
// Before the first step the network is local.
NetworkReachability SimNetwork::At(double realtime) const {
  NetworkReachability r = NetworkReachability::ReachableViaLocalAreaNetwork;
  for (const NetworkSimStep& s : settings_.steps) {
    if (s.at > realtime) break;
    r = !s.online ? NetworkReachability::NotReachable
        : s.carrier ? NetworkReachability::ReachableViaCarrierDataNetwork
                    : NetworkReachability::ReachableViaLocalAreaNetwork;
  }
  return r;
}

NetworkReachability SimNetwork::internetReachability() {
  Engine* e = Engine::Current();
  // Without an engine the time counts as 0, so only steps at 0 or earlier apply.
  NetworkReachability r = At(e ? e->realtimeSinceStartup() : 0);
  if (Trace::enabled() && lastTraced_ != r) {
    lastTraced_ = r;
    trace_.Call("internetReachability", {{"answer", ToString(r)}});
  }
  return r;
}

}  // namespace vb
