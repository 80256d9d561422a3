// device.h: what the game asks about the device it runs on.
//
//   std::string id = vb::SystemInfo::deviceUniqueIdentifier();
//   int ram = vb::SystemInfo::systemMemorySize();             // MB
//   if (vb::Network::internetReachability() != vb::NetworkReachability::NotReachable) ...
//
// The answers come from the installed source (sim_device.h installs the
// scenario's device and network); without one, from this machine: the
// identifier is derived from the machine id (hashed, so the raw id never
// leaves the machine), the model and OS from the kernel and os-release,
// memory from /proc/meminfo, the battery from the power supply (-1 when
// there is none). Tests may set the identifier and reachability directly;
// those settings hold until cleared and win over any source.
#pragma once

#include <optional>
#include <string>

namespace vb {

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };
const char* ToString(NetworkReachability r);

// Where SystemInfo's answers come from.
class DeviceInfoSource {
 public:
  virtual ~DeviceInfoSource() = default;
  virtual std::string deviceUniqueIdentifier() = 0;
  virtual std::string deviceModel() = 0;
  virtual std::string operatingSystem() = 0;
  virtual int systemMemorySize() = 0;    // MB
  virtual int graphicsMemorySize() = 0;  // MB
  virtual float batteryLevel() = 0;      // 0..1, -1 unknown
  virtual int androidApiLevel() = 0;     // 0 when not Android
};

class ReachabilitySource {
 public:
  virtual ~ReachabilitySource() = default;
  virtual NetworkReachability internetReachability() = 0;
};

class SystemInfo {
 public:
  // Empty when the device gives none.
  static std::string deviceUniqueIdentifier();
  static std::string deviceModel();
  static std::string operatingSystem();
  // Megabytes; 0 when unknown.
  static int systemMemorySize();
  static int graphicsMemorySize();
  // A fraction from 0 to 1, or -1 when unknown.
  static float batteryLevel();
  // The Android API level (Build.VERSION.SDK_INT); 0 when not on Android.
  static int androidApiLevel();

  // Wins over the source until cleared ("" is a device that gives none).
  static void SetDeviceUniqueIdentifier(const std::string& id);
  static void ClearDeviceUniqueIdentifier();
  // nullptr restores this machine's answers.
  static void SetSource(DeviceInfoSource* source);
  // This machine's answers, whatever is installed.
  static DeviceInfoSource& Machine();
};

class Network {
 public:
  // Desktop: a local network until told otherwise.
  static NetworkReachability internetReachability();
  // A fixed answer that wins over the source until cleared.
  static void SetInternetReachability(NetworkReachability r);
  static void ClearInternetReachability();
  static void SetSource(ReachabilitySource* source);
};

}  // namespace vb
