// Canvases lay out in the safe area above a shown banner, fitting their whole
// design; uncovered areas move their children off an MREC; touch frames keep
// their controls a finger's size on every shape.
#include <gtest/gtest.h>

#include "platform/engine/screen_area.h"
#include "platform/ui/sim_overlay.h"
#include "ui_fixture.h"

using vb::Rect;

namespace {

void ExpectRect(Rect got, Rect want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 0.5f) << what;
  EXPECT_NEAR(got.y, want.y, 0.5f) << what;
  EXPECT_NEAR(got.width, want.width, 0.5f) << what;
  EXPECT_NEAR(got.height, want.height, 0.5f) << what;
}

class ScreenAreaTest : public UITest {
 protected:
  ScreenAreaTest() {
    canvas = vb::CreateCanvas("Canvas", {1920, 1080});
    canvas->GetComponent<vb::CanvasScaler>()->screenMatchMode = vb::CanvasScaler::ScreenMatchMode::Expand;
    corner = vb::CreateUIObject("corner", canvas->transform(), {100, 100});
    At(corner, 0, 0, 100, 100);
    overlay = vb::SimOverlay::Canvas("SimAds");
  }
  Rect RectOf(vb::GameObject* go) {
    es().UpdateLayout();
    return vb::RectTransform::Of(go)->screenRect();
  }
  vb::Canvas* canvas;
  vb::Canvas* overlay;
  vb::GameObject* corner;
};

TEST_F(ScreenAreaTest, ACornerControlFollowsTheSafeAreaAndTheBanner) {
  struct Case {
    const char* what;
    int w, h;
    vb::ScreenInsets insets;
    float banner;
    Rect corner;  // 100 units at the usable rect's bottom left
  };
  const Case cases[] = {
      {"landscape", 1280, 720, {}, 0, {0, 0, 66.7f, 66.7f}},
      {"a banner: above it, the design fits the height left", 1280, 720, {}, 90, {0, 90, 58.3f, 58.3f}},
      {"portrait with a notch: the width governs", 720, 1280, {0, 0, 0, 80}, 100, {0, 100, 37.5f, 37.5f}},
      {"a notch on the left of a wide phone", 2400, 1080, {100, 0, 0, 0}, 0, {100, 0, 100, 100}},
      {"a banner stands on the safe area's bottom edge", 1080, 2400, {0, 60, 0, 0}, 150, {0, 210, 56.25f, 56.25f}},
      {"insets that leave no room are ignored", 640, 360, {400, 0, 400, 0}, 0, {0, 0, 33.3f, 33.3f}},
  };
  for (const Case& c : cases) {
    engine.screenWidth = c.w;
    engine.screenHeight = c.h;
    engine.screenArea.safeInsets = c.insets;
    vb::ScreenArea::SetBanner("test", c.banner);
    ExpectRect(RectOf(corner), c.corner, c.what);
    // The simulated platform's own canvas keeps the whole screen.
    ExpectRect(RectOf(overlay->gameObject()), {0, 0, float(c.w), float(c.h)}, c.what);
  }
  vb::ScreenArea::SetBanner("test", 0);
  EXPECT_TRUE(engine.screenArea.banners.empty()) << "a hidden banner gives its room back";
}

TEST_F(ScreenAreaTest, AnUncoveredAreaMovesItsChildrenOffTheMrec) {
  vb::GameObject* screen = vb::CreateUIObject("screen", canvas->transform());
  vb::RectTransform::Of(screen)->StretchToParent();
  auto* free = screen->AddComponent<vb::UncoveredArea>();
  free->referenceSize = {1000, 800};
  free->maxScale = 2;
  vb::GameObject* dialog = vb::CreateUIObject("dialog", screen->transform(), {1000, 800});
  vb::AdViewPlacement mrec;
  mrec.anchor = 4;  // centre left
  struct Case {
    const char* what;
    int w, h;
    bool mrec;
    Rect dialog;
  };
  const Case cases[] = {
      {"landscape without an MREC: centred, at the canvas's scale", 1280, 720, false, {307, 93, 667, 533}},
      {"landscape: right of the MREC", 1280, 720, true, {457, 93, 667, 533}},
      // 720 / 1080 = 0.667 px per unit at most; the room above the MREC is 515 px tall.
      {"portrait: above the MREC, grown", 720, 1280, true, {38, 765, 644, 515}},
      {"portrait without an MREC: grown to a landscape phone's size", 720, 1280, false, {27, 373, 667, 533}},
  };
  for (const Case& c : cases) {
    engine.screenWidth = c.w;
    engine.screenHeight = c.h;
    vb::ScreenArea::SetAdView("mrec", c.mrec ? &mrec : nullptr);
    ExpectRect(RectOf(dialog), c.dialog, c.what);
    ExpectRect(RectOf(screen), {0, 0, float(c.w), float(c.h)}, c.what);  // still covers the whole screen
  }
}

TEST_F(ScreenAreaTest, ATouchFrameKeepsItsControlsAFingersSizeOnEveryShape) {
  // A stretched frame with a 144-unit control in its bottom right corner, and a boxed one.
  vb::GameObject* frame = vb::CreateUIObject("frame", canvas->transform());
  vb::RectTransform::Of(frame)->StretchToParent();
  vb::Vector2 room;
  frame->AddComponent<vb::TouchFrame>()->arrange = [&room](vb::Vector2 size) { room = size; };
  vb::GameObject* control = vb::CreateUIObject("control", frame->transform(), {144, 144});
  auto* crt = vb::RectTransform::Of(control);
  crt->SetAnchor({1, 0});
  crt->anchoredPosition = {-30, 30};
  vb::GameObject* box = vb::CreateUIObject("box", canvas->transform(), {900, 600});
  box->AddComponent<vb::TouchFrame>();
  struct Case {
    const char* what;
    int w, h;
    float banner;
    vb::Vector2 room;  // in touch units
    Rect control;
  };
  const Case cases[] = {
      // 48 dp at 2 px a dp (720 / 360) is 96 px, in either orientation.
      {"landscape", 1280, 720, 0, {1920, 1080}, {1164, 20, 96, 96}},
      {"portrait: the same size, not the canvas's 0.375", 720, 1280, 0, {1080, 1920}, {604, 20, 96, 96}},
      {"portrait above a banner: less room, the same control", 720, 1280, 90, {1080, 1785}, {604, 110, 96, 96}},
      {"the largest window", 3200, 1440, 0, {2400, 1080}, {2968, 40, 192, 192}},
  };
  for (const Case& c : cases) {
    engine.screenWidth = c.w;
    engine.screenHeight = c.h;
    vb::ScreenArea::SetBanner("test", c.banner);
    ExpectRect(RectOf(control), c.control, c.what);
    EXPECT_NEAR(room.x, c.room.x, 0.5f) << c.what;
    EXPECT_NEAR(room.y, c.room.y, 0.5f) << c.what;
    // The box keeps its size in dp too: 300 x 200 dp.
    const Rect b = RectOf(box);
    const float dp = vb::TouchFrame::PixelsPerDp(float(c.w), float(c.h));
    EXPECT_NEAR(b.width, 300 * dp, 0.5f) << c.what;
    EXPECT_NEAR(b.height, 200 * dp, 0.5f) << c.what;
  }
}

}  // namespace
