// The ads of play: the timer ad's countdown and ad-break panel, the rate-us
// popup, a native ad on a board in the world with its trigger volume, and
// the ad callbacks and connectivity check every scene carries.
#include "ads/GameplayTimerAd.h"
#include "ads/NativeAdExitHandler.h"
#include "ads/RateUsPopup.h"
#include "platform/ads/native_ads.h"
#include "platform/render/render.h"
#include "platform/voxel/voxel_environment.h"
#include "scenes/ads_parts.h"
#include "scenes/gameplay_parts.h"
#include "scenes/ui_kit.h"

namespace vb {
namespace {

constexpr Color kDialogColor{0.16f, 0.2f, 0.32f, 0.98f};

// Lays out the counter and the panel and hands them to a timer component on an object of its own,
// outside the canvas. It adds no listener to ok and sets neither object's visibility.
void AddTimerAd(Transform* canvas) {
  auto* timer = GameObject::Create("GameplayTimerAd")->AddComponent<GameplayTimerAd>();

  Image* counter = Box(canvas, "adCounter", {640, 110}, {0, 380}, kDialogColor);
  timer->adCounter = counter->gameObject();
  timer->adCounterText = Label(counter->transform(), "adCounterText", "", 48, {600, 100}, {0, 0});

  // In touch units; the title and OK keep to the part the MREC it shows leaves
  // (above and below it in portrait, beside it on a short landscape screen).
  GameObject* panel = ScreenPanel(canvas, "adBreakPanel", {0, 0, 0, 0.75f});
  panel->AddComponent<TouchFrame>();
  panel->AddComponent<UncoveredArea>();
  // Anchoring replaces the {0, 0} given to the builder. The title hangs from the panel's top edge
  // and OK stands on its bottom edge, so both follow when the panel's area changes.
  Anchor(Label(panel->transform(), "Title", "Ad break", 72, {700, 100}, {0, 0}), {0.5f, 1}, {0, -kEdge});
  timer->ok = TextButton(panel->transform(), "ok", "OK", {360, kTouch}, {0, 0});
  Anchor(timer->ok.get(), {0.5f, 0}, {0, kEdge});
  timer->adBreakPanel = panel;
}

void AddRatePopup(Transform* canvas) {
  // The component lives on the holder, which stays active, while rateUsBG below it is what gets
  // shown and hidden. Were the component on rateUsBG, it would be inactive along with it.
  GameObject* holder = Group(canvas, "RateUsPopup");
  auto* popup = holder->AddComponent<RateUsPopup>();
  GameObject* bg = ScreenPanel(holder->transform(), "rateUsBG", {0, 0, 0, 0.6f});
  Ref<GameObject> bgRef = bg;

  Image* panel = Box(bg->transform(), "rateUsPanel", {1200, 600}, {0, 0}, kDialogColor);
  Label(panel->transform(), "Title", "Enjoying the game?", 64, {1100, 90}, {0, 200});
  GameObject* row = Group(panel->transform(), "stars");
  Ref<RateUsPopup> p = popup;
  for (int i = 0; i < 5; ++i) {
    // The button itself is fully transparent and serves as the tap area: 170 wide at steps of 200,
    // so neighbours stay 30 apart. Names count from 1, while the index given to StarClick counts
    // from 0.
    Button* b = TextButton(row->transform(), "star" + std::to_string(i + 1), "", {170, 170}, {(i - 2) * 200.0f, 10},
                           {1, 1, 1, 0});
    SpriteImage(b->transform(), "empty", UiSprite("UI/StarOff"), {150, 150});
    // The filled star has the empty one's size and is added after it, so it covers it when active;
    // lighting a star only means switching this object on. popup->stars keeps these objects in the
    // same order as the click index.
    Image* on = SpriteImage(b->transform(), "filled", UiSprite("UI/StarOn"), {150, 150});
    on->gameObject()->SetActive(false);
    popup->stars.emplace_back(on->gameObject());
    b->onClick.AddListener([p, i] {
      if (p) p->StarClick(i);
    });
  }
  Button* later = TextButton(panel->transform(), "later", "Later", {320, 110}, {0, -210}, kQuietButtonColor);
  later->onClick.AddListener([bgRef] {
    if (bgRef) bgRef->SetActive(false);
  });
  popup->rateUsPanel = panel->gameObject();

  Image* thanks = Box(bg->transform(), "thankYouPanel", {1000, 420}, {0, 0}, kDialogColor);
  Label(thanks->transform(), "Text", "Thank you! We will do better.", 52, {900, 90}, {0, 80});
  Button* close = TextButton(thanks->transform(), "close", "OK", {320, 110}, {0, -110});
  Ref<GameObject> thanksRef = thanks->gameObject();
  // Both are switched off because a child keeps its own active flag while its parent is hidden:
  // with only rateUsBG off, the thank-you panel would still be there the next time the background
  // is shown.
  close->onClick.AddListener([thanksRef, bgRef] {
    if (thanksRef) thanksRef->SetActive(false);
    if (bgRef) bgRef->SetActive(false);
  });
  thanks->gameObject()->SetActive(false);
  popup->thankYouPanel = thanks->gameObject();
  bg->SetActive(false);
  popup->rateUsBG = bg;
}

// A board beside the start, on the ground, its volume a little wider than the board.
void AddNativeAdBoard(VoxelEnvironment* env) {
  // Scans the column down from y 63 and takes the top face of the first voxel met: one at y 10
  // gives ground 11. With no environment or an empty column the height stays 1.
  float ground = 1;
  if (env)
    for (int y = 63; y >= 0; --y)
      if (env->world.HasVoxel({-6, y, 3})) {
        ground = static_cast<float>(y + 1);
        break;
      }
  GameObject* go = GameObject::Create("NativeAd");
  // The middle of the scanned cell: x -6 and z 3 become -5.5 and 3.5. The object's origin is at
  // ground level, so the children's heights below are measured from the ground.
  go->transform()->set_position({-5.5f, ground, 3.5f});
  auto* box = go->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = {4, 3, 4};
  // Half the height of 3, so the volume starts at the ground instead of reaching 1.5 below it.
  box->center = {0, 1.5f, 0};
  go->AddComponent<NativeAdHolder>()->placement = "native_gameplay";
  go->AddComponent<NativeAdExitHandler>();

  GameObject* board = CreatePrimitive(PrimitiveType::Cube);
  board->set_name("Board");
  board->transform()->SetParent(go->transform(), false);
  // At 1.1 high and centred on 1.4, the board spans 0.85 to 1.95. The post spans 0 to 0.9, so the
  // two overlap by 0.05 and no gap shows; change these numbers together.
  board->transform()->set_localPosition({0, 1.4f, 0});
  board->transform()->set_localScale({1.8f, 1.1f, 0.1f});
  if (auto* col = board->GetComponent<BoxCollider>()) col->enabled = false;  // only the volume counts
  board->GetComponent<MeshRenderer>()->sharedMaterial()->set_color({0.95f, 0.95f, 0.9f, 1});
  GameObject* post = CreatePrimitive(PrimitiveType::Cube);
  post->set_name("Post");
  post->transform()->SetParent(go->transform(), false);
  post->transform()->set_localPosition({0, 0.45f, 0});
  post->transform()->set_localScale({0.15f, 0.9f, 0.15f});
  if (auto* col = post->GetComponent<BoxCollider>()) col->enabled = false;
  post->GetComponent<MeshRenderer>()->sharedMaterial()->set_color({0.45f, 0.32f, 0.2f, 1});
}

}  // namespace

// The canvas is optional: without one the timer ad, the popup and the connectivity check are left
// out, while the callbacks and the board are still made. The board also accepts a null
// environment.
void AddGameplayAds(GameplayContext& ctx) {
  ConnectAdsToScenes();
  AddAdCallbacks();
  if (ctx.canvas) {
    Transform* ct = ctx.canvas->transform();
    AddTimerAd(ct);
    AddRatePopup(ct);
    AddInternetCheck(ct);
  }
  AddNativeAdBoard(ctx.env);
}

}  // namespace vb
