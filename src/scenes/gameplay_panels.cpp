#include "scenes/gameplay_panels.h"

#include <algorithm>

namespace vb {
namespace {

// The catalogue's choice (preview, lock state, BUILD): the room it takes
// beside the cards, and under them (with the margins).
constexpr float kChoiceWidth = 630;
constexpr float kChoiceHeight = 320;

// Components run from 0 to 1 with alpha last. Green is for go-ahead actions and the UNLOCKED text,
// red for CANCEL, and ink is the dark lettering used on the light button faces.
constexpr Color kGreen{0.35f, 0.85f, 0.4f, 1};
constexpr Color kBlue{0.45f, 0.7f, 1, 1};
constexpr Color kOrange{1, 0.72f, 0.3f, 1};
constexpr Color kRed{1, 0.45f, 0.4f, 1};
constexpr Color kPale{0.95f, 0.95f, 0.97f, 1};
constexpr Color kInk{0.12f, 0.12f, 0.16f, 1};

// A panel in touch units (TouchFrame): its controls are kTouch on their short side.
GameObject* MakePanel(Transform* canvas, const std::string& name) {
  GameObject* go = TouchGroup(canvas, name);
  go->SetActive(false);
  return go;
}

// A control with a state light as its child 0 and its label beside it.
Button* LightButton(Transform* parent, const std::string& name, const std::string& label,
                    Vector2 anchor, Vector2 pos) {
  Button* b = AddButton(parent, name, "", {kHudSide, kTouch}, anchor, pos, kPale);
  Image* light = CreateImage(b->transform(), "light", Color::White(), {30, 30});
  light->sprite = UiSprite("UI/ButtonRound");
  light->raycastTarget = false;
  Place(light, {30, 30}, {0, 0.5f}, {18, 0});
  AddLabel(b->transform(), "Text", label, 40, {130, 80}, {1, 0.5f}, {-8, 0}, kInk);
  return b;
}

}  // namespace

Gameplay* MakeHud(Transform* canvas, MainManager* hub) {
  GameObject* go = MakePanel(canvas, "Gameplay");
  auto* hud = go->AddComponent<Gameplay>();
  Transform* t = go->transform();
  // Left: how the player moves (the stick beside them); right: what the player
  // does, the thumb's controls at the bottom, the menus along the top. The
  // bottom row is exactly a portrait phone's width, so one arrangement fits all.
  hud->run = LightButton(t, "run", "RUN", {0, 0}, {kEdge, kEdge});
  hud->fly = LightButton(t, "fly", "FLY", {0, 0}, {kEdge, kEdge + kPitch});
  hud->fps = AddButton(t, "fps", "VIEW", {kHudSide, kTouch}, {0, 0}, {kEdge, kEdge + 2 * kPitch}, kPale);
  hud->jump = AddButton(t, "jump", "JUMP", {kHudSide, kTouch}, {1, 0}, {-kThumbColumn, kEdge}, kPale);
  hud->build = AddButton(t, "build", "BUILD", {kWide, kTouch}, {1, 0}, {-kEdge, kEdge}, kGreen);
  hud->save = AddButton(t, "save", "SAVE", {kWide, kTouch}, {1, 0}, {-kEdge, kEdge + kPitch}, kBlue);
  hud->setting = AddButton(t, "setting", "", {kTouch, kTouch}, {1, 1}, {-kEdge, -kEdge}, kPale, "UI/ButtonRound");
  AddLabel(hud->setting->transform(), "Text", "SET", 40, {kTouch, kTouch}, {0.5f, 0.5f}, {0, 0}, kInk);
  hud->character = AddButton(t, "character", "HERO", {200, kTouch}, {1, 1}, {-(kEdge + kPitch), -kEdge}, kOrange);
  hud->weapon = AddButton(t, "weapon", "WEAPON", {200, kTouch}, {1, 1}, {-(kEdge + kPitch + 216), -kEdge}, kOrange);
  // Flying: rise and sink where the jump was (the scene makes them held controls).
  GameObject* flying = Group(t, "flyControls");
  AddButton(flying->transform(), "rise", "RISE", {kHudSide, kTouch}, {1, 0}, {-kThumbColumn, kEdge + kPitch}, kPale);
  AddButton(flying->transform(), "sink", "SINK", {kHudSide, kTouch}, {1, 0}, {-kThumbColumn, kEdge}, kPale);
  // Over them, growing to the left when it names the keys.
  AddLabel(flying->transform(), "Text", "FLYING  Space rises, Ctrl sinks", 34, {700, 50}, {1, 0},
           {-kThumbColumn, kEdge + 2 * kPitch})
      ->alignment = TextAnchor::MiddleRight;
  flying->SetActive(false);
  hud->flyControls = flying;

  hub->settingAdText = AdBadge(hud->setting->transform(), "settingAdText");
  hub->characterAdText = AdBadge(hud->character->transform(), "characterAdText");
  hub->weaponAdText = AdBadge(hud->weapon->transform(), "weaponAdText");
  Image* timer = AddIcon(t, "timerAdText", UiSprite("UI/AdBadge"), {120, 60}, {0, 1}, {kEdge, -kEdge});
  hub->timerAdText = timer->gameObject();
  return hud;
}

BuildPanelManager* MakeCatalogue(Transform* canvas, MainManager* hub,
                                 const std::vector<CatalogueEntry>& entries) {
  GameObject* go = MakePanel(canvas, "BuildModel");
  // The dim backdrop also keeps taps off the world while choosing.
  auto* dim = go->AddComponent<Image>();
  dim->color = {0.05f, 0.07f, 0.12f, 0.82f};
  auto* shop = go->AddComponent<BuildPanelManager>();
  Transform* t = go->transform();
  shop->selected = UiSprite("UI/SlotSelected");
  shop->unselected = UiSprite("UI/SlotUnlocked");
  AddLabel(t, "title", "BUILD A SHAPE", 56, {600, 80}, {0, 1}, {50, -50});

  shop->back = AddButton(t, "back", "", {kTouch, kTouch}, {1, 1}, {-kEdge, -kEdge}, kPale, "UI/Close");
  hub->buildBackAdText = AdBadge(shop->back->transform(), "buildBackAdText");

  GameObject* grid = CreateUIObject("modelButtons", t, {1180, 540});
  Place(RectTransform::Of(grid), {1180, 540}, {0, 1}, {50, -200});
  auto* layout = grid->AddComponent<GridLayoutGroup>();
  layout->cellSize = {220, 260};
  layout->spacing = {20, 20};
  layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  layout->constraintCount = 5;
  for (const CatalogueEntry& e : entries) {
    Button* b = AddButton(grid->transform(), ShapeFileName(e.shape), "", {220, 260}, {0, 1}, {0, 0}, kPale,
                           "UI/SlotUnlocked");
    Transform* bt = b->transform();
    auto* shape = b->gameObject()->AddComponent<UIShape>();
    shape->shapeName = e.shape;
    shape->videoCouner = e.videos;
    shape->IconSprite = UiSprite(std::string("Shapes/") + ShapeFileName(e.shape));
    shape->icon = AddIcon(bt, "icon", nullptr, {160, 160}, {0.5f, 1}, {0, -14});
    shape->modelNameTxt = AddLabel(bt, "modelNameTxt", "", 21, {214, 34}, {0.5f, 0}, {0, 46}, kInk);
    shape->videoCounerTxt2 = AddLabel(bt, "videoCounerTxt2", "", 15, {214, 26}, {0.5f, 0}, {0, 18}, kInk);
    GameObject* video = Group(bt, "video");
    AddIcon(video->transform(), "PlayVideo", UiSprite("UI/PlayVideo"), {44, 44}, {0, 1}, {10, -10});
    shape->videoCounerTxt = AddLabel(video->transform(), "videoCounerTxt", "", 30, {40, 44}, {0, 1}, {56, -10}, kInk);
    video->SetActive(e.videos > 0);
    shape->lockIcon = AddIcon(bt, "lock", UiSprite("UI/Lock"), {56, 56}, {1, 1}, {-8, -8})->gameObject();
    shop->modelButtons.push_back({b, e.model});
  }

  // The selected shape, large, with its lock state and the build control.
  shop->previewImg = AddIcon(t, "previewImg", nullptr, {256, 256}, {1, 0.5f}, {-230, 110});
  GameObject* locked = Group(t, "locked");
  Image* lock = AddIcon(locked->transform(), "Lock", UiSprite("UI/Lock"), {70, 70}, {1, 0.5f}, {-520, -80});
  Text* lockText = AddLabel(locked->transform(), "Text", "LOCKED: watch videos", 34, {440, 60}, {1, 0.5f},
                            {-90, -80}, kOrange);
  shop->locked = locked;
  GameObject* open = Group(t, "unlocked");
  Text* openText = AddLabel(open->transform(), "Text", "UNLOCKED", 40, {440, 60}, {1, 0.5f}, {-140, -80}, kGreen);
  shop->unlocked = open;
  shop->build = AddButton(t, "build", "", {400, kTouch}, {1, 0}, {-160, 60}, kGreen);
  Transform* bb = shop->build->transform();
  AddLabel(bb, "Text", "BUILD", 48, {220, 110}, {0, 0.5f}, {30, 0}, kInk);
  AddIcon(bb, "PlayVideo", UiSprite("UI/PlayVideo"), {56, 56}, {1, 0.5f}, {-120, 0});
  shop->buildText = AddLabel(bb, "buildText", "", 36, {100, 60}, {1, 0.5f}, {-14, 0}, kInk);
  hub->buildAdText = AdBadge(bb, "buildAdText");

  // The cards under the title, five a row; the choice (preview, lock state,
  // BUILD) beside them where the screen is wide enough, else under them. On a
  // small screen the cards shrink to fit, never below a finger's size.
  struct Spot {
    Ref<RectTransform> rt;
    Vector2 beside, under;  // anchored at the right (BUILD: bottom right), or at the top left
  };
  const std::vector<Spot> spots = {
      {RectTransform::Of(shop->previewImg.get()), {-230, 110}, {50, 0}},
      {RectTransform::Of(lock), {-520, -80}, {350, -20}},
      {RectTransform::Of(lockText), {-90, -80}, {430, -25}},
      {RectTransform::Of(openText), {-140, -80}, {350, -25}},
      {RectTransform::Of(shop->build.get()), {-160, 60}, {350, -110}},
  };
  Ref<RectTransform> cards = RectTransform::Of(grid);
  go->GetComponent<TouchFrame>()->arrange = [spots, cards](Vector2 size) {
    constexpr float kCardsW = 1180, kCardsH = 540, kTop = 200;
    const bool beside = size.x - 50 - kCardsW >= kChoiceWidth;
    float f = beside ? (size.y - kTop - 60) / kCardsH
                     : std::min((size.x - 100) / kCardsW, (size.y - kTop - kChoiceHeight) / kCardsH);
    f = std::clamp(f, kTouch / 220, 1.0f);
    if (cards) {
      Anchor(cards.get(), {0, 1}, {50, -kTop});
      cards->transform()->set_localScale({f, f, 1});
    }
    const float under = kTop + kCardsH * f + 30;
    for (size_t i = 0; i < spots.size(); ++i) {
      if (!spots[i].rt) continue;
      const bool build = i + 1 == spots.size();
      if (beside)
        Anchor(spots[i].rt.get(), build ? Vector2{1, 0} : Vector2{1, 0.5f}, spots[i].beside);
      else
        Anchor(spots[i].rt.get(), {0, 1}, spots[i].under - Vector2{0, under});
    }
  };
  return shop;
}

PlaceModelManager* MakePlaceModel(Transform* canvas, VP1_ModelDefinitionBitByBitBuilder* builder) {
  GameObject* go = MakePanel(canvas, "PlaceModel");
  auto* place = go->AddComponent<PlaceModelManager>();
  Transform* t = go->transform();
  // Start, cancel and place all are the builder's controls too. The HUD stays
  // under this panel without BUILD and SAVE: these take their column, the
  // pad stands over the stick, clear of the jump and the flight controls.
  GameObject* startParent = CreateUIObject("StartParent", t, {kWide, kTouch});
  Place(RectTransform::Of(startParent), {kWide, kTouch}, {1, 0}, {-kEdge, kEdge});
  place->startBuilding = AddButton(startParent->transform(), "startBuilding", "START", {kWide, kTouch},
                                    {0.5f, 0.5f}, {0, 0}, kGreen);
  place->placeAll = AddButton(t, "placeAll", "PLACE ALL", {kWide, kTouch}, {1, 0}, {-kEdge, kEdge + kPitch}, kOrange);
  place->cancel = AddButton(t, "cancel", "CANCEL", {kWide, kTouch}, {1, 0}, {-kEdge, kEdge + 2 * kPitch}, kRed);
  builder->start = place->startBuilding;
  builder->startParent = startParent;
  builder->cancel = place->cancel;
  builder->placeAll = place->placeAll;
  // The blueprint's pad: along the ground, up and down, and the quarter turn.
  // A three by three block: along the ground in the cross, up and down and the turn at its corners.
  auto pad = [t](const char* name, const char* label, int col, int row, Color c = kPale) {
    return AddButton(t, name, label, {kTouch, kTouch}, {0, 0},
                     {kStickX + col * kPitch, kEdge + kStickSide + 20 + row * kPitch}, c);
  };
  builder->upBtn = pad("upBtn", "UP", 0, 2);
  builder->forwardBtn = pad("forwardBtn", "FWD", 1, 2);
  builder->rotate = pad("rotate", "TURN", 2, 2, kBlue);
  builder->leftBtn = pad("leftBtn", "LEFT", 0, 1);
  builder->rightBtn = pad("rightBtn", "RIGHT", 2, 1);
  builder->downBtn = pad("downBtn", "DOWN", 0, 0);
  builder->backBtn = pad("backBtn", "BACK", 1, 0);
  return place;
}

CompletePanel* MakeComplete(Transform* canvas, MainManager* hub) {
  GameObject* go = MakePanel(canvas, "Complete");
  auto* done = go->AddComponent<CompletePanel>();
  // The title and the control keep off the MREC the panel shows.
  go->AddComponent<UncoveredArea>();
  Transform* t = go->transform();
  AddLabel(t, "title", "BUILD COMPLETE!", 72, {900, 100}, {0.5f, 1}, {0, -60}, {1, 0.92f, 0.35f, 1});
  done->back = AddButton(t, "back", "CONTINUE", {380, kTouch}, {0.5f, 0}, {0, 60}, kGreen);
  hub->completeAdText = AdBadge(done->back->transform(), "completeAdText");
  return done;
}

// Has no behaviour of its own here. The scene adds NotificationTimeout, whose countdown restarts
// in OnEnable, so the popup must be inactive before it can be shown with a full count.
GameObject* MakeNotification(Transform* canvas) {
  GameObject* go = CreateUIObject("notification", canvas, {900, 110});
  auto* bg = go->AddComponent<Image>();
  bg->color = {0.08f, 0.1f, 0.16f, 0.88f};
  bg->cornerRadius = 24;
  // The popup lies over other panels, so its background must not catch taps meant for them.
  bg->raycastTarget = false;
  Place(bg, {900, 110}, {0.5f, 1}, {0, -110});
  AddLabel(go->transform(), "message", "", 40, {860, 100}, {0.5f, 0.5f}, {0, 0});
  AddIcon(go->transform(), "icon", UiSprite("UI/StarOn"), {70, 70}, {0, 0.5f}, {20, 0});
  go->SetActive(false);
  return go;
}

GameObject* MakeInventory(Transform* canvas, MainManager* hub) {
  // A box in touch units (its palette's cells are 150): as big in dp on any screen.
  // The page turns stand beside the palette, clear of its cells.
  GameObject* go = CreateUIObject("Inventory", canvas, {1000, 600});
  go->AddComponent<TouchFrame>();
  auto* bg = go->AddComponent<Image>();
  bg->color = {0.08f, 0.1f, 0.16f, 0.9f};
  bg->cornerRadius = 24;
  Transform* t = go->transform();
  AddLabel(t, "title", "INVENTORY", 48, {600, 80}, {0.5f, 1}, {0, -20});
  Button* close = AddButton(t, "close", "", {kTouch, kTouch}, {1, 1}, {-16, -16}, kPale, "UI/Close");
  Button* previous = AddButton(t, "previous", "<", {kTouch, kTouch}, {0, 0.5f}, {16, -10}, kPale);
  Button* next = AddButton(t, "next", ">", {kTouch, kTouch}, {1, 0.5f}, {-16, -10}, kPale);
  Ref<MainManager> h = hub;
  close->onClick.AddListener([h] {
    if (h) h->InventoryClose();
  });
  previous->onClick.AddListener([h] {
    if (h) h->InventoryChange(true);
  });
  next->onClick.AddListener([h] {
    if (h) h->InventoryChange(false);
  });
  hub->inventoryAdText = AdBadge(close->transform(), "inventoryAdText");
  go->SetActive(false);
  return go;
}

}  // namespace vb
