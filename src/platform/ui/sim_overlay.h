// sim_overlay.h: the top-most canvases the simulated platform draws on: its
// ads ("SimAds") and the phone's dialogs ("SimDialogs", above the ads).
//
//   vb::Canvas* c = vb::SimOverlay::Canvas("SimAds");     // made on first use
//   vb::GameObject* card = vb::SimOverlay::FullScreen(c->transform(), "interstitial", {0.1f, 0.1f, 0.15f, 1});
//   vb::SimOverlay::Remove("/SimAds/interstitial");
//
// The canvases survive scene loads, use screen pixels (no scaler) and sort
// above every game canvas, so scripts click them by stable paths. They take
// the whole screen (full-screen ads cover a notch too); banners and MRECs are
// placed in the safe area, where the game's layout expects them.
#pragma once

#include <string>

#include "platform/ui/ui_factory.h"

namespace vb {

// Marks a full-screen card of the overlay.
class FullScreenMarker : public Component {};

class SimOverlay {
 public:
  static constexpr int kSortingOrder = 30000;
  // "SimAds" sorts at kSortingOrder, any other name one above it.
  static vb::Canvas* Canvas(const std::string& name);
  // A child filling its parent, with an Image of `color` that takes taps.
  // A full-screen card: kept over the banners beside it (KeepFullScreenOnTop).
  static GameObject* FullScreen(Transform* parent, const std::string& name, Color color);
  // Moves the full-screen cards among `parent`'s children over the others.
  static void KeepFullScreenOnTop(Transform* parent);
  // Destroys the object at the path, if any.
  static void Remove(const std::string& path);
  static GameObject* Find(const std::string& path);
  // Puts an overlay child at one of the mediation SDK's nine anchors of the
  // safe area (0 top left .. 8 bottom right), or at `topLeft` pixels from the
  // safe area's top left corner when atXY; its size stays.
  static void PlaceInSafeArea(RectTransform* rt, int anchor, bool atXY = false, Vector2 topLeft = {0, 0});
};

}  // namespace vb
