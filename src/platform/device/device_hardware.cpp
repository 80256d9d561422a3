/*
 * Answers each query from an optional override, otherwise from a constant or, for system memory, a
 * fresh query to the system. Overrides live in one shared object and are independent of each
 * other.
 */
#include "platform/device/device_hardware.h"

#include <unistd.h>

#include <optional>

namespace vb {
namespace {

struct Overrides {
  std::optional<std::string> os, model;
  std::optional<int> ram, graphics;
  std::optional<float> battery;
};

Overrides& Set() {
  static Overrides o;
  return o;
}

// Returns 0 when either figure is unavailable.
int MachineMegabytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || size <= 0) return 0;
  // Widened before multiplying so the byte count fits where long is 32 bits: 2097152 pages of 4096
  // bytes give 8192 MB.
  return static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024));
}

}  // namespace

std::string DeviceHardware::operatingSystem() { return Set().os.value_or("Linux"); }
std::string DeviceHardware::deviceModel() { return Set().model.value_or("Desktop"); }
int DeviceHardware::systemMemorySize() { return Set().ram ? *Set().ram : MachineMegabytes(); }
int DeviceHardware::graphicsMemorySize() { return Set().graphics.value_or(1024); }
float DeviceHardware::batteryLevel() { return Set().battery.value_or(-1.0f); }

void DeviceHardware::SetOperatingSystem(const std::string& os) { Set().os = os; }
void DeviceHardware::SetDeviceModel(const std::string& model) { Set().model = model; }
void DeviceHardware::SetSystemMemorySize(int megabytes) { Set().ram = megabytes; }
void DeviceHardware::SetGraphicsMemorySize(int megabytes) { Set().graphics = megabytes; }
void DeviceHardware::SetBatteryLevel(float level) { Set().battery = level; }
// Assigning a fresh object drops all overrides together.
void DeviceHardware::Reset() { Set() = Overrides{}; }

}  // namespace vb
