/*
 * Keeps a non-owning pointer to the installed crash service; Current falls back to a shared null
 * one.
 */
#include "platform/services/crash_collection.h"

namespace vb {

namespace {
CrashCollection* current = nullptr;
}

CrashCollection& CrashCollection::Current() {
  static NullCrashCollection none;
  return current ? *current : none;
}

void CrashCollection::SetCurrent(CrashCollection* service) { current = service; }

}  // namespace vb
