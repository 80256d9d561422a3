// RateDialogResources.h: the rate dialog's resources, loaded by name. The
// scenes register a builder per name that makes the dialog's objects (a
// root carrying NativeAndroidRateDialogListener); loading a name nobody
// registered gives nothing, and the caller then does nothing.
//
//   RateDialogResources::Register(RateDialogResources::kLandscape, [] { return MakeRateDialog(false); });
//   if (vb::GameObject* d = RateDialogResources::Instantiate(RateDialogResources::NameForScreen())) ...
//
// The portrait resource keeps its historical spelling.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/object.h"

class RateDialogResources {
 public:
  static inline const std::string kLandscape = "NativeAndroidRateDialogMenu";
  static inline const std::string kPortrait = "PotraitNativeAndroidRateDialogMenu";
  // The loading screen after a high rating (a root carrying IOSRateMenuSupportManager).
  static inline const std::string kLoadingScreen = "IOSRateMenuSupport";

  using Builder = std::function<vb::GameObject*()>;
  // Replaces the builder of that name; an empty builder removes it.
  static void Register(const std::string& name, Builder build);
  static bool Has(const std::string& name);
  // A new copy of the resource, or nullptr (with a warning) when there is none.
  static vb::GameObject* Instantiate(const std::string& name);
  // The portrait resource when the screen is taller than wide, else the landscape one.
  static const std::string& NameForScreen();
};
