/*
 * Keeps the pointer to the installed mediation SDK, answering with a shared null SDK while it is
 * unset, and turns error codes into their enumerator names.
 */
#include "platform/ads/mediation_sdk.h"

namespace vb {

namespace {
MediationSdk* current = nullptr;
}

MediationSdk& MediationSdk::Current() {
  static NullMediationSdk none;
  return current ? *current : none;
}

// The pointer is not owned: an SDK must stay alive while installed and be uninstalled before it
// goes.
void MediationSdk::SetCurrent(MediationSdk* sdk) { current = sdk; }

const char* ToString(MaxErrorCode code) {
  switch (code) {
    case MaxErrorCode::Unspecified: return "Unspecified";
    case MaxErrorCode::NoFill: return "NoFill";
    case MaxErrorCode::AdLoadFailed: return "AdLoadFailed";
    case MaxErrorCode::AdDisplayFailed: return "AdDisplayFailed";
    case MaxErrorCode::NetworkError: return "NetworkError";
    case MaxErrorCode::NetworkTimeout: return "NetworkTimeout";
    case MaxErrorCode::NoNetwork: return "NoNetwork";
    case MaxErrorCode::FullscreenAdAlreadyShowing: return "FullscreenAdAlreadyShowing";
    case MaxErrorCode::FullscreenAdNotReady: return "FullscreenAdNotReady";
    case MaxErrorCode::DontKeepActivitiesEnabled: return "DontKeepActivitiesEnabled";
  }
  // Reached by a value outside the enumerators.
  return "Unspecified";
}

}  // namespace vb
