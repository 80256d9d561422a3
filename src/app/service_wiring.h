// service_wiring.h: connects the services' seams to the platform for a run:
// the country check's request to the web client (traced as piece "web"),
// the memory collection's readings and trims to MemoryTrim, the resources
// cache to the trim.
//
//   vb::ServiceWiring wiring(engine, options.countryUrl);   // while the run lives
//
// Everything is put back when it goes, so tests may make one around an engine.
#pragma once

#include <string>

#include "platform/device/memory_trim.h"

namespace vb {

class Engine;

class ServiceWiring {
 public:
  // At most one trim per this many seconds of real time: a big heap that
  // cannot shrink would otherwise be trimmed every frame.
  static constexpr double kMinTrimInterval = 2;

  ServiceWiring(Engine& engine, const std::string& countryUrl);
  ~ServiceWiring();
  ServiceWiring(const ServiceWiring&) = delete;
  ServiceWiring& operator=(const ServiceWiring&) = delete;

 private:
  MemoryTrimRegistration resources_;
};

}  // namespace vb
