// device.h: what the game asks about the device it runs on.
//
//   std::string id = vb::SystemInfo::deviceUniqueIdentifier();
//   if (vb::Network::internetReachability() != vb::NetworkReachability::NotReachable) ...
//
// On desktop the identifier is derived from the machine id (hashed, so the
// raw id never leaves the machine); tests and the desktop options may set
// both values.
#pragma once

#include <string>

namespace vb {

class SystemInfo {
 public:
  // Empty when the device gives none.
  static std::string deviceUniqueIdentifier();
  static void SetDeviceUniqueIdentifier(const std::string& id);
};

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

class Network {
 public:
  // Desktop: a local network until told otherwise.
  static NetworkReachability internetReachability();
  static void SetInternetReachability(NetworkReachability r);
};

}  // namespace vb
