// dependency_check.h: whether the services can be used on this device, as
// the services manager asks once at start.
//
//   vb::Task<vb::DependencyStatus> t = vb::DependencyCheck::Current().CheckAndFixDependenciesAsync();
//   ... later, on the main thread:
//   if (t.Result() == vb::DependencyStatus::Available) vb::DependencyCheck::Current().DefaultInstance();
//
// The installed check, else the null one, which answers at once that the
// services are unavailable: a game without services still starts its ads
// and plays on the defaults.
#pragma once

#include <string>

#include "platform/services/task.h"

namespace vb {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther,
};
// "Available", "UnavailableOther", ...
const char* ToString(DependencyStatus status);

class DependencyCheck {
 public:
  virtual ~DependencyCheck() = default;

  // The installed check, else the null one. SetCurrent(nullptr) restores it.
  static DependencyCheck& Current();
  static void SetCurrent(DependencyCheck* check);

  // Ends with the status (it may never end: callers give it a limit).
  virtual Task<DependencyStatus> CheckAndFixDependenciesAsync() = 0;
  // Touching the default app instance creates it; call once the check said Available.
  virtual void DefaultInstance() = 0;
};

class NullDependencyCheck : public DependencyCheck {
 public:
  Task<DependencyStatus> CheckAndFixDependenciesAsync() override {
    return CompletedTask(DependencyStatus::UnavailableOther);
  }
  void DefaultInstance() override {}
};

}  // namespace vb
