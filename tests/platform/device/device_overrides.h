// device_overrides.h: tests set single device readings; SystemInfo answers
// them and this machine's for the rest, until Reset.
//
//   DeviceOverrides::SetSystemMemorySize(1024);   // SystemInfo::systemMemorySize() == 1024
//   DeviceOverrides::Reset();                     // in TearDown
#pragma once

#include <optional>
#include <string>

#include "platform/device/device.h"

// Lets a test replace chosen device readings. A setter stores its value in one shared instance and
// installs that instance as the source of SystemInfo; a getter returns the stored value, or asks
// the real machine if there is none. The values outlive the test that set them, until Reset.
class DeviceOverrides : public vb::DeviceInfoSource {
 public:
  static void SetOperatingSystem(const std::string& os) { Use().os_ = os; }
  static void SetDeviceModel(const std::string& model) { Use().model_ = model; }
  static void SetSystemMemorySize(int mb) { Use().ram_ = mb; }
  static void SetGraphicsMemorySize(int mb) { Use().gpu_ = mb; }
  static void SetBatteryLevel(float level) { Use().battery_ = level; }
  static void SetAndroidApiLevel(int level) { Use().api_ = level; }
  static void Reset() {
    // Empties the stored values in place; otherwise the next setter would bring the old ones back
    // along with its own.
    Self() = DeviceOverrides{};
    vb::SystemInfo::SetSource(nullptr);
  }

  std::string deviceUniqueIdentifier() override { return M().deviceUniqueIdentifier(); }
  std::string deviceModel() override { return model_ ? *model_ : M().deviceModel(); }
  std::string operatingSystem() override { return os_ ? *os_ : M().operatingSystem(); }
  int systemMemorySize() override { return ram_ ? *ram_ : M().systemMemorySize(); }
  int graphicsMemorySize() override { return gpu_ ? *gpu_ : M().graphicsMemorySize(); }
  float batteryLevel() override { return battery_ ? *battery_ : M().batteryLevel(); }
  int androidApiLevel() override { return api_ ? *api_ : M().androidApiLevel(); }

 private:
  // Goes straight to the machine, since SystemInfo's own getters would lead back here while this
  // source is installed.
  static vb::DeviceInfoSource& M() { return vb::SystemInfo::Machine(); }
  static DeviceOverrides& Self() {
    static DeviceOverrides o;
    return o;
  }
  static DeviceOverrides& Use() {
    vb::SystemInfo::SetSource(&Self());
    return Self();
  }
  // An empty optional means not overridden, so 0 or an empty string still counts as a reading.
  std::optional<std::string> os_, model_;
  std::optional<int> ram_, gpu_, api_;
  std::optional<float> battery_;
};
