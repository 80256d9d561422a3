// screen_area.h: the parts of the screen the game's UI keeps clear of: the
// device's unsafe edges (a notch, rounded corners) and the ad views an SDK
// draws over the UI (a banner strip at the bottom of the safe area, MRECs).
//
//   engine.screenArea.safeInsets = {0, 0, 0, 88};      // pixels from the left, bottom, right, top
//   ScreenArea::SetBanner("mediation", 100);            // a 100-pixel strip is on screen; 0: gone
//   AdViewPlacement mrec;  mrec.anchor = 4;  mrec.density = 2;
//   ScreenArea::SetAdView("mrec", &mrec);               // nullptr: hidden
//   PixelRect r = engine.screenArea.Usable(w, h);       // the safe area above the banner
//
// Rectangles are pixels with the origin at the bottom left of the screen, as
// the pointer's. Banners at the bottom sit at the safe area's bottom edge,
// full width; ad views are placed in the safe area. The UI's canvases lay
// out in Usable (canvas.h); screens that show an MREC keep clear of AdViewRects.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace vb {

struct ScreenInsets {
  float left = 0, bottom = 0, right = 0, top = 0;
};

struct PixelRect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
};

// Where an ad view sits, as the mediation SDK places one: at one of its nine
// anchors of the safe area (0 top left .. 8 bottom right, in the SDK's order),
// or at x, y from the safe area's top left; in units of `density` pixels.
struct AdViewPlacement {
  int anchor = 3;
  bool atXY = false;
  float x = 0, y = 0;
  float width = 300, height = 250;
  float density = 1;
};

struct ScreenArea {
  ScreenInsets safeInsets;
  std::map<std::string, float> banners;              // who shows it -> its height in pixels
  std::map<std::string, AdViewPlacement> adViews;    // who shows it -> where

  PixelRect SafeArea(float screenWidth, float screenHeight) const;
  // The tallest banner strip on screen (0 without one).
  float BannerHeight() const;
  // The safe area without the banner strip at its bottom.
  PixelRect Usable(float screenWidth, float screenHeight) const;
  std::vector<PixelRect> AdViewRects(float screenWidth, float screenHeight) const;
  static PixelRect Place(const AdViewPlacement& view, PixelRect safe);
  // The anchor's point as fractions of the safe area (0, 0 bottom left).
  static void AnchorFractions(int anchor, float& fx, float& fy);

  // On the current engine's area; nothing without an engine. 0 or less removes.
  static void SetBanner(const std::string& source, float pixels);
  static void SetAdView(const std::string& source, const AdViewPlacement* view);
};

}  // namespace vb
