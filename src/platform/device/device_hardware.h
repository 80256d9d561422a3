// device_hardware.h: what the device-class settings compare: the operating
// system's description, the model, memory sizes and the battery level.
//
//   std::string os = vb::DeviceHardware::operatingSystem();   // "Android OS 10 / API-29"
//   int ram = vb::DeviceHardware::systemMemorySize();         // megabytes
//   float battery = vb::DeviceHardware::batteryLevel();       // 0..1, -1 when unknown
//
// On desktop: "Linux", the model "Desktop", the machine's RAM, 1024 MB of
// graphics memory and an unknown battery. Tests and simulations set each
// value; Reset() goes back to the machine's.
#pragma once

#include <string>

namespace vb {

class DeviceHardware {
 public:
  static std::string operatingSystem();
  static std::string deviceModel();
  static int systemMemorySize();
  static int graphicsMemorySize();
  static float batteryLevel();

  static void SetOperatingSystem(const std::string& os);
  static void SetDeviceModel(const std::string& model);
  static void SetSystemMemorySize(int megabytes);
  static void SetGraphicsMemorySize(int megabytes);
  static void SetBatteryLevel(float level);
  static void Reset();
};

}  // namespace vb
