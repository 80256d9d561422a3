// sim_device.h: the simulated device and its network over time, as a
// scenario gives them.
//
//   vb::DeviceSimSettings d;  d.model = "Pixel 6";  d.apiLevel = 33;
//   vb::SimDevice device(d);                 // SystemInfo answers from it while it lives
//   vb::NetworkSimSettings n;  n.steps = {{0, true}, {10, false}, {25, true}};
//   vb::SimNetwork network(n);               // offline from 10 s to 25 s of real time
//
// A member left unset answers as this machine does. Reachability follows
// the engine's real time (unscaled). Both trace their answers (pieces
// "device" and "network") only when an answer differs from the last one
// traced for that question, because the game asks some of them every frame.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/engine/trace.h"

namespace vb {

struct DeviceSimSettings {
  std::optional<std::string> id, model, os;
  std::optional<int> ramMB, gpuMB, apiLevel;
  std::optional<float> battery;
};

struct NetworkSimStep {
  double at = 0;  // seconds of real time
  bool online = true;
  // Online through: the carrier's data network, else a local network (wifi).
  bool carrier = false;
};

struct NetworkSimSettings {
  // In time order; before the first step the device is online.
  std::vector<NetworkSimStep> steps{{0, true, false}};
};

class SimDevice : public DeviceInfoSource {
 public:
  explicit SimDevice(DeviceSimSettings settings);
  ~SimDevice() override;
  SimDevice(const SimDevice&) = delete;
  SimDevice& operator=(const SimDevice&) = delete;

  std::string deviceUniqueIdentifier() override;
  std::string deviceModel() override;
  std::string operatingSystem() override;
  int systemMemorySize() override;
  int graphicsMemorySize() override;
  float batteryLevel() override;
  int androidApiLevel() override;

 private:
  template <class T>
  T Answer(const char* call, const T& value);
  DeviceSimSettings settings_;
  TracePiece trace_{"device"};
  std::map<std::string, std::string> lastTraced_;
};

class SimNetwork : public ReachabilitySource {
 public:
  explicit SimNetwork(NetworkSimSettings settings);
  ~SimNetwork() override;
  SimNetwork(const SimNetwork&) = delete;
  SimNetwork& operator=(const SimNetwork&) = delete;

  NetworkReachability internetReachability() override;
  // The answer at a real time, for tests and the overlay.
  NetworkReachability At(double realtime) const;

 private:
  NetworkSimSettings settings_;
  TracePiece trace_{"network"};
  std::optional<NetworkReachability> lastTraced_;
};

}  // namespace vb
