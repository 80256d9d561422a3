/*
 * Maps resource names to builder functions and runs a builder on request. Register fills or clears
 * an entry, Instantiate looks a name up and calls its builder, and NameForScreen picks the dialog
 * name to ask for.
 */
#include "ads/RateDialogResources.h"

#include <map>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace {
// The map is created on first use, so a Register call made during static initialisation finds it
// ready.
std::map<std::string, RateDialogResources::Builder>& Builders() {
  static std::map<std::string, RateDialogResources::Builder> builders;
  return builders;
}
}  // namespace

void RateDialogResources::Register(const std::string& name, Builder build) {
  if (build)
    Builders()[name] = std::move(build);
  else
    Builders().erase(name);
}

bool RateDialogResources::Has(const std::string& name) { return Builders().count(name) > 0; }

vb::GameObject* RateDialogResources::Instantiate(const std::string& name) {
  auto it = Builders().find(name);
  // A builder that returns null is treated like an unregistered name: both give the warning and a
  // null result.
  vb::GameObject* go = it == Builders().end() ? nullptr : it->second();
  if (!go) vb::Debug::LogWarning("Resource not found: " + name);
  return go;
}

const std::string& RateDialogResources::NameForScreen() {
  // A square screen counts as landscape.
  return vb::Screen::height() > vb::Screen::width() ? kPortrait : kLandscape;
}
