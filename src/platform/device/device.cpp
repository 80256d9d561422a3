#include "platform/device/device.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>

namespace vb {
namespace {

std::string FromMachineId() {
  std::ifstream in("/etc/machine-id");
  std::string raw;
  if (!(in >> raw) || raw.empty()) return "";
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : raw) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

std::optional<std::string>& Id() {
  static std::optional<std::string> id;
  return id;
}

NetworkReachability& Reach() {
  static NetworkReachability r = NetworkReachability::ReachableViaLocalAreaNetwork;
  return r;
}

}  // namespace

std::string SystemInfo::deviceUniqueIdentifier() {
  if (!Id()) Id() = FromMachineId();
  return *Id();
}

void SystemInfo::SetDeviceUniqueIdentifier(const std::string& id) { Id() = id; }

NetworkReachability Network::internetReachability() { return Reach(); }
void Network::SetInternetReachability(NetworkReachability r) { Reach() = r; }

}  // namespace vb
