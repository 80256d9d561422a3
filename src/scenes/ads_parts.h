// ads_parts.h: the ad layer's pieces that the menu and gameplay scenes share.
//
//   ConnectAdsToScenes();            // remote numbers and rate dialogs; once is enough, again is harmless
//   AddAdCallbacks();                // the controller's answers, kept across loads (a later one destroys itself)
//   AddInternetCheck(canvas);        // the connectivity check with its retry strip under the canvas
//   GameObject* d = MakeRateDialog(false);   // what "NativeAndroidRateDialogMenu" loads
//   MakeRateLoadingScreen();                 // what "IOSRateMenuSupport" loads
//
// Paths are listed in docs/ui-paths.md.
#pragma once

#include "platform/engine/engine.h"

class InternetCheck;

namespace vb {

void ConnectAdsToScenes();
GameObject* AddAdCallbacks();
InternetCheck* AddInternetCheck(Transform* canvas);
// The rate dialog on its own canvas above the game: a root named after its
// resource carrying NativeAndroidRateDialogListener.
GameObject* MakeRateDialog(bool portrait);
// The loading screen after a high rating, above the rate dialog: a root named
// "IOSRateMenuSupport" carrying IOSRateMenuSupportManager, with "txt_Loading"
// and "txt_Ok" (holding "okButton") under "dim".
GameObject* MakeRateLoadingScreen();

}  // namespace vb
