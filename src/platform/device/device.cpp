/*
 * Answers device and network queries from a shared state, falling back step by step. An identifier
 * or reachability set directly is tried first, then the installed source, then this machine's
 * reader or, for the network, a local-area default. Sources are kept as raw pointers, so an
 * installed one must stay alive until it is replaced or cleared. The machine reader caches
 * identifier, model, system and memory on first request, while the battery is read anew each time.
 */
#include "platform/device/device.h"

#include <sys/utsname.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

namespace vb {
namespace {

// Hashes the first word of the file into 16 hex digits. A missing or blank file gives an empty
// string, which the caller caches like a real identifier.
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

// A file that cannot be opened leaves the line empty, so callers test for empty text instead of an
// error.
std::string ReadLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The desktop's own answers, read once each.
class MachineInfo : public DeviceInfoSource {
 public:
  std::string deviceUniqueIdentifier() override {
    if (!id_) id_ = FromMachineId();
    return *id_;
  }
  std::string deviceModel() override {
    if (!model_) {
      std::string vendor = ReadLine("/sys/class/dmi/id/sys_vendor");
      std::string product = ReadLine("/sys/class/dmi/id/product_name");
      // The space goes in only when both parts exist: "Acme" and "X1" give "Acme X1", while a lone
      // "X1" stays as it is.
      std::string m = vendor.empty() ? product : product.empty() ? vendor : vendor + " " + product;
      model_ = m.empty() ? "Desktop" : m;
    }
    return *model_;
  }
  std::string operatingSystem() override {
    if (!os_) {
      std::string pretty;
      std::ifstream in("/etc/os-release");
      for (std::string line; std::getline(in, line);) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        // 12 is the length of PRETTY_NAME=, and one surrounding pair of quotes is dropped, so
        // PRETTY_NAME="Foo 1" yields Foo 1.
        pretty = line.substr(12);
        if (pretty.size() >= 2 && pretty.front() == '"' && pretty.back() == '"') pretty = pretty.substr(1, pretty.size() - 2);
      }
      utsname u{};
      std::string kernel = uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : "Linux";
      os_ = pretty.empty() ? kernel : pretty + " (" + kernel + ")";
    }
    return *os_;
  }
  int systemMemorySize() override {
    if (!ram_) {
      // Stored before reading, so a failed read is remembered as 0 and not tried again.
      ram_ = 0;
      std::ifstream in("/proc/meminfo");
      for (std::string key; in >> key;) {
        long long kb = 0;
        if (key == "MemTotal:" && in >> kb) {
          // The file counts in kB: 16384000 becomes 16000 MB.
          ram_ = static_cast<int>(kb / 1024);
          break;
        }
        // Skips the rest of the line so that the next word read is again a key.
        std::string rest;
        std::getline(in, rest);
      }
    }
    return *ram_;
  }
  // The desktop does not say without a GL context; a figure a mid phone has.
  int graphicsMemorySize() override { return 1024; }
  float batteryLevel() override {
    std::ifstream in("/sys/class/power_supply/BAT0/capacity");
    int pct = -1;
    // The stream is tested as well as the range, because a failed number parse stores 0, which
    // would pass as an empty battery. A reading of 57 returns 0.57.
    if (!(in >> pct) || pct < 0 || pct > 100) return -1;
    return pct / 100.0f;
  }
  int androidApiLevel() override { return 0; }

 private:
  std::optional<std::string> id_, model_, os_;
  std::optional<int> ram_;
};

struct DeviceState {
  DeviceInfoSource* source = nullptr;
  std::optional<std::string> id;
  ReachabilitySource* reach = nullptr;
  std::optional<NetworkReachability> fixedReach;
};

// Built on first use, so calls made while other statics initialise still find a constructed state.
DeviceState& State() {
  static DeviceState s;
  return s;
}

DeviceInfoSource& Source() { return State().source ? *State().source : SystemInfo::Machine(); }

}  // namespace

const char* ToString(NetworkReachability r) {
  switch (r) {
    case NetworkReachability::NotReachable: return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
  }
  // Reached only by a value outside the enum.
  return "NotReachable";
}

DeviceInfoSource& SystemInfo::Machine() {
  static MachineInfo machine;
  return machine;
}

std::string SystemInfo::deviceUniqueIdentifier() {
  // Tests whether an identifier was set, not whether it has text, so a set empty string still
  // wins.
  if (State().id) return *State().id;
  return Source().deviceUniqueIdentifier();
}
std::string SystemInfo::deviceModel() { return Source().deviceModel(); }
std::string SystemInfo::operatingSystem() { return Source().operatingSystem(); }
int SystemInfo::systemMemorySize() { return Source().systemMemorySize(); }
int SystemInfo::graphicsMemorySize() { return Source().graphicsMemorySize(); }
float SystemInfo::batteryLevel() { return Source().batteryLevel(); }
int SystemInfo::androidApiLevel() { return Source().androidApiLevel(); }

void SystemInfo::SetDeviceUniqueIdentifier(const std::string& id) { State().id = id; }
void SystemInfo::ClearDeviceUniqueIdentifier() { State().id.reset(); }
void SystemInfo::SetSource(DeviceInfoSource* source) { State().source = source; }

NetworkReachability Network::internetReachability() {
  const DeviceState& s = State();
  // The fixed answer must be tested before the source, or it could not override one.
  if (s.fixedReach) return *s.fixedReach;
  if (s.reach) return s.reach->internetReachability();
  return NetworkReachability::ReachableViaLocalAreaNetwork;
}
void Network::SetInternetReachability(NetworkReachability r) { State().fixedReach = r; }
void Network::ClearInternetReachability() { State().fixedReach.reset(); }
void Network::SetSource(ReachabilitySource* source) { State().reach = source; }

}  // namespace vb
