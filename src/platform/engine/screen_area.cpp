/*
 * Turns stored insets, banner heights and ad view placements into pixel rectangles measured from
 * the bottom left. The static setters edit the current engine's maps, keyed by source, and the
 * const methods recompute from them on each call. Both the banner strip and the ad views are laid
 * out inside SafeArea, so its fallback affects them too.
 */
#include "platform/engine/screen_area.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"

namespace vb {
namespace {

// NaN, infinity and negatives become 0, so they cannot spread through the sums.
float Clean(float v) { return std::isfinite(v) && v > 0 ? v : 0; }

}  // namespace

PixelRect ScreenArea::SafeArea(float w, float h) const {
  const float l = Clean(safeInsets.left), r = Clean(safeInsets.right);
  const float b = Clean(safeInsets.bottom), t = Clean(safeInsets.top);
  // Insets that leave nothing keep the whole screen: a bad scenario must not hide the game.
  if (l + r >= w || b + t >= h) return {0, 0, w, h};
  return {l, b, w - l - r, h - b - t};
}

float ScreenArea::BannerHeight() const {
  float most = 0;
  // Banners overlap rather than stack: heights 100 and 60 give 100.
  for (const auto& [source, px] : banners) most = std::max(most, Clean(px));
  return most;
}

PixelRect ScreenArea::Usable(float w, float h) const {
  PixelRect r = SafeArea(w, h);
  // A banner never takes more than half the room.
  const float strip = std::min(BannerHeight(), r.height / 2);
  r.y += strip;
  r.height -= strip;
  return r;
}

void ScreenArea::AnchorFractions(int anchor, float& fx, float& fy) {
  static constexpr float kX[] = {0, 0.5f, 1, 0.5f, 0, 1, 0, 0.5f, 1};
  static constexpr float kY[] = {1, 1, 1, 0.5f, 0.5f, 0.5f, 0, 0, 0};
  // Index 3 is the centre and 4 the middle left; an index out of range falls back to 7, bottom
  // centre.
  const int i = anchor >= 0 && anchor < 9 ? anchor : 7;
  fx = kX[i];
  fy = kY[i];
}

PixelRect ScreenArea::Place(const AdViewPlacement& v, PixelRect safe) {
  const float d = Clean(v.density) > 0 ? v.density : 1;
  const float w = Clean(v.width) * d, h = Clean(v.height) * d;
  // y counts down from the top, so the view's height comes off too: yMax 1000, y 10, density 2, h
  // 100 gives 880.
  if (v.atXY) return {safe.x + v.x * d, safe.yMax() - v.y * d - h, w, h};
  float fx, fy;
  AnchorFractions(v.anchor, fx, fy);
  // Fractions scale the leftover room, so fraction 1 makes the far edges meet.
  return {safe.x + (safe.width - w) * fx, safe.y + (safe.height - h) * fy, w, h};
}

std::vector<PixelRect> ScreenArea::AdViewRects(float w, float h) const {
  std::vector<PixelRect> out;
  const PixelRect safe = SafeArea(w, h);
  for (const auto& [source, v] : adViews) out.push_back(Place(v, safe));
  return out;
}

void ScreenArea::SetBanner(const std::string& source, float pixels) {
  Engine* e = Engine::Current();
  if (!e) return;
  if (Clean(pixels) > 0)
    e->screenArea.banners[source] = pixels;
  else
    e->screenArea.banners.erase(source);
}

void ScreenArea::SetAdView(const std::string& source, const AdViewPlacement* view) {
  Engine* e = Engine::Current();
  if (!e) return;
  if (view)
    e->screenArea.adViews[source] = *view;
  else
    e->screenArea.adViews.erase(source);
}

}  // namespace vb
