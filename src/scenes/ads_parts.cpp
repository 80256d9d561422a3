/*
 * Builds the ad layer's scene objects and links them to the rest of the game through callbacks.
 * ConnectAdsToScenes installs functions that read remote numbers or build the rate dialogs, so
 * that work happens when one of them is called, not at connection. The other builders create their
 * objects at once and wire buttons through listeners that hold Ref handles and test them before
 * use. The connectivity check stands on its own root object, and a small component beside it
 * drives the retry strip under the canvas.
 */
#include "scenes/ads_parts.h"

#include "ads/AdsRemote.h"
#include "ads/IOSRateMenuSupportManager.h"
#include "ads/InternetCheck.h"
#include "ads/NativeAndroidRateDialogListener.h"
#include "ads/PluginCallbacksTest.h"
#include "ads/RateDialogResources.h"
#include "analytics/ZorbRemoteConfig.h"
#include "scenes/ui_kit.h"

namespace vb {
namespace {

// While the check waits on the player (its alert may not have come up),
// the strip offers the retry.
class OfflineStrip : public MonoBehaviour {
 public:
  Ref<InternetCheck> check;
  Ref<GameObject> strip;
  // The strip's visibility is derived afresh from the check on each pass, so the retry listener
  // need not hide it: once watching() is true again, the next pass does. SetActive is called only
  // when the state changes.
  void LateUpdate() override {
    if (!check || !strip) return;
    const bool alerting = !check->watching();
    if (strip->activeSelf() != alerting) strip->SetActive(alerting);
  }
};

}  // namespace

void ConnectAdsToScenes() {
  // The lambda reads the value when called, so a number fetched later is seen; copying it here
  // would freeze the value of this moment.
  AdsRemote::gameplay_timer_ad = [] { return ZorbRemoteConfig::gameplay_timer_ad; };
  AdsRemote::Rate_us_popup = [] { return ZorbRemoteConfig::Rate_us_popup; };
  RateDialogResources::Register(RateDialogResources::kLandscape, [] { return MakeRateDialog(false); });
  RateDialogResources::Register(RateDialogResources::kPortrait, [] { return MakeRateDialog(true); });
  RateDialogResources::Register(RateDialogResources::kLoadingScreen, [] { return MakeRateLoadingScreen(); });
}

GameObject* AddAdCallbacks() {
  GameObject* go = GameObject::Create("PluginCallbacks");
  auto* cb = go->AddComponent<PluginCallbacksTest>();
  cb->dummyRemoteKey = "gameplay_timer_ad";
  cb->dummyDefaultRemoteValue = 60;
  Object::DontDestroyOnLoad(go);
  return go;
}

InternetCheck* AddInternetCheck(Transform* canvas) {
  GameObject* go = GameObject::Create("InternetCheck");
  auto* check = go->AddComponent<InternetCheck>();
  // Without a canvas the check still exists, just with no strip and no component to mirror it.
  if (!canvas) return check;
  GameObject* strip = Box(canvas, "offlineStrip", {1100, 120}, {0, 460}, kDangerColor)->gameObject();
  Label(strip->transform(), "Text", "No internet connection", 44, {700, 100}, {-170, 0});
  Button* retry = TextButton(strip->transform(), "retry", "Retry", {300, 96}, {380, 0});
  retry->onClick.AddListener([c = Ref<InternetCheck>(check)] {
    if (c) c->Retry_Btn_Clicked();
  });
  strip->SetActive(false);
  // The mirror sits on the check's object, not on the strip: an inactive object gets no
  // LateUpdate, so from there it could hide the strip but not bring it back.
  auto* mirror = go->AddComponent<OfflineStrip>();
  mirror->check = check;
  mirror->strip = strip;
  return check;
}

GameObject* MakeRateDialog(bool portrait) {
  const std::string& name = portrait ? RateDialogResources::kPortrait : RateDialogResources::kLandscape;
  Canvas* canvas = portrait ? CreateCanvas(name, {1080, 1920}, 0.0f) : SceneCanvas(name, 40);
  FitWholeDesign(canvas);
  // Set for both layouts, since the portrait call passes no order. It must stay below the loading
  // screen's 41.
  canvas->sortingOrder = 40;
  GameObject* root = canvas->gameObject();
  auto* d = root->AddComponent<NativeAndroidRateDialogListener>();
  GameObject* dim = ScreenPanel(root->transform(), "dim", {0, 0, 0, 0.6f});
  // Title and buttons are placed from the frame's height: 760 puts them at y 290 and -270, 900 at
  // 360 and -340.
  const Vector2 frame = portrait ? Vector2{960, 900} : Vector2{1200, 760};
  Box(dim->transform(), "Frame", frame, {0, 0}, {0.16f, 0.2f, 0.32f, 0.98f});
  d->title = Label(dim->transform(), "title", "", 60, {frame.x - 80, 90}, {0, frame.y / 2 - 90});
  d->passiveStar = UiSprite("UI/StarOff");
  d->activeStar = UiSprite("UI/StarOn");
  GameObject* row = Group(dim->transform(), "stars");
  for (int i = 0; i < 5; ++i) {
    GameObject* star = CreateUIObject(std::to_string(i), row->transform(), {150, 150});
    // x runs from -340 to 340 in steps of 170, leaving 20 between stars 150 wide.
    Place(star->transform(), {150, 150}, {(i - 2) * 170.0f, 90});
    auto* img = star->AddComponent<Image>();
    img->sprite = d->passiveStar;
    auto* b = star->AddComponent<Button>();
    // The click passes the star object, not an index; its name, "0" to "4", and its place in
    // d->stars are what tie it to a number.
    b->onClick.AddListener([dl = Ref<NativeAndroidRateDialogListener>(d), s = Ref<GameObject>(star)] {
      if (dl && s) dl->starsClicked(s.get());
    });
    d->stars.emplace_back(img);
  }
  GameObject* final = Group(dim->transform(), "finalPanel");
  Label(final->transform(), "Text", "Thank you! Tell others on the store.", 40, {frame.x - 120, 70}, {0, -60});
  final->SetActive(false);
  d->finalPanel = final;
  const float y = -frame.y / 2 + 110;
  d->rateButton = TextButton(dim->transform(), "rateButton", "Rate", {340, 120}, {200, y});
  d->exitButton = TextButton(dim->transform(), "exitButton", "Later", {340, 120}, {-200, y}, kQuietButtonColor);
  Ref<NativeAndroidRateDialogListener> dl = d;
  d->rateButton->onClick.AddListener([dl] {
    if (dl) dl->rateInStoreClicked();
  });
  d->exitButton->onClick.AddListener([dl] {
    if (dl) dl->laterBtnClicked();
  });
  return root;
}

GameObject* MakeRateLoadingScreen() {
  // Above the rate dialog it follows.
  Canvas* canvas = SceneCanvas(RateDialogResources::kLoadingScreen, 41);
  canvas->sortingOrder = 41;
  GameObject* root = canvas->gameObject();
  auto* m = root->AddComponent<IOSRateMenuSupportManager>();
  GameObject* dim = ScreenPanel(root->transform(), "dim", {0, 0, 0, 0.6f});
  Box(dim->transform(), "Frame", {900, 420}, {0, 0}, {0.16f, 0.2f, 0.32f, 0.98f});
  m->txt_Loading = Label(dim->transform(), "txt_Loading", "Loading...", 56, {800, 90}, {0, 0});
  Text* ok = Label(dim->transform(), "txt_Ok", "Thank you for rating!", 52, {800, 90}, {0, 80});
  m->txt_Ok = ok;
  // The button is a child of txt_Ok, so switching that text on or off takes the button with it.
  Button* okButton = TextButton(ok->transform(), "okButton", "OK", {300, 110}, {0, -150});
  okButton->onClick.AddListener([m = Ref<IOSRateMenuSupportManager>(m)] {
    if (m) m->okButtonCLicked();
  });
  ok->gameObject()->SetActive(false);
  return root;
}

}  // namespace vb
