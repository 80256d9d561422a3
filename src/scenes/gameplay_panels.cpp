#include "scenes/gameplay_panels.h"

namespace vb {
namespace {

constexpr Color kGreen{0.35f, 0.85f, 0.4f, 1};
constexpr Color kBlue{0.45f, 0.7f, 1, 1};
constexpr Color kOrange{1, 0.72f, 0.3f, 1};
constexpr Color kRed{1, 0.45f, 0.4f, 1};
constexpr Color kPale{0.95f, 0.95f, 0.97f, 1};
constexpr Color kInk{0.12f, 0.12f, 0.16f, 1};

GameObject* MakePanel(UiKit& kit, Transform* canvas, const std::string& name) {
  GameObject* go = kit.Group(canvas, name);
  go->SetActive(false);
  return go;
}

// A control with a state light as its child 0 and its label beside it.
Button* LightButton(UiKit& kit, Transform* parent, const std::string& name, const std::string& label,
                    Vector2 anchor, Vector2 pos) {
  Button* b = kit.AddButton(parent, name, "", {190, 100}, anchor, pos, kPale);
  Image* light = CreateImage(b->transform(), "light", Color::White(), {30, 30});
  light->sprite = kit.LoadSprite("UI/ButtonRound");
  light->raycastTarget = false;
  kit.Place(light, {30, 30}, {0, 0.5f}, {18, 0});
  kit.AddLabel(b->transform(), "Text", label, 34, {130, 80}, {1, 0.5f}, {-8, 0}, kInk);
  return b;
}

}  // namespace

Gameplay* MakeHud(UiKit& kit, Transform* canvas, MainManager* hub) {
  GameObject* go = MakePanel(kit, canvas, "Gameplay");
  auto* hud = go->AddComponent<Gameplay>();
  Transform* t = go->transform();
  // Left: how the player moves; right: what the player does.
  hud->run = LightButton(kit, t, "run", "RUN", {0, 0}, {30, 30});
  hud->fly = LightButton(kit, t, "fly", "FLY", {0, 0}, {30, 150});
  hud->fps = kit.AddButton(t, "fps", "VIEW", {190, 100}, {0, 0}, {30, 270}, kPale);
  hud->jump = kit.AddButton(t, "jump", "JUMP", {170, 130}, {1, 0}, {-350, 40}, kPale);
  hud->build = kit.AddButton(t, "build", "BUILD", {280, 130}, {1, 0}, {-40, 40}, kGreen);
  hud->save = kit.AddButton(t, "save", "SAVE", {200, 90}, {1, 0}, {-40, 200}, kBlue);
  hud->setting = kit.AddButton(t, "setting", "", {110, 110}, {1, 1}, {-30, -30}, kPale, "UI/ButtonRound");
  kit.AddLabel(hud->setting->transform(), "Text", "SET", 30, {110, 110}, {0.5f, 0.5f}, {0, 0}, kInk);
  hud->character = kit.AddButton(t, "character", "HERO", {200, 100}, {1, 1}, {-30, -170}, kOrange);
  hud->weapon = kit.AddButton(t, "weapon", "WEAPON", {200, 100}, {1, 1}, {-30, -300}, kOrange);
  GameObject* flying = kit.Group(t, "flyControls");
  kit.AddLabel(flying->transform(), "Text", "FLYING  Space rises, Ctrl sinks", 28, {520, 50}, {0, 0}, {240, 160});
  flying->SetActive(false);
  hud->flyControls = flying;

  hub->settingAdText = kit.Badge(hud->setting->transform(), "settingAdText");
  hub->characterAdText = kit.Badge(hud->character->transform(), "characterAdText");
  hub->weaponAdText = kit.Badge(hud->weapon->transform(), "weaponAdText");
  Image* timer = kit.AddIcon(t, "timerAdText", kit.LoadSprite("UI/AdBadge"), {120, 60}, {0, 1}, {30, -30});
  hub->timerAdText = timer->gameObject();
  return hud;
}

BuildPanelManager* MakeCatalogue(UiKit& kit, Transform* canvas, MainManager* hub,
                                 const std::vector<CatalogueEntry>& entries) {
  GameObject* go = MakePanel(kit, canvas, "BuildModel");
  // The dim backdrop also keeps taps off the world while choosing.
  auto* dim = go->AddComponent<Image>();
  dim->color = {0.05f, 0.07f, 0.12f, 0.82f};
  auto* shop = go->AddComponent<BuildPanelManager>();
  Transform* t = go->transform();
  shop->selected = kit.LoadSprite("UI/SlotSelected");
  shop->unselected = kit.LoadSprite("UI/SlotUnlocked");
  kit.AddLabel(t, "title", "BUILD A SHAPE", 56, {600, 80}, {0, 1}, {50, -70});

  shop->back = kit.AddButton(t, "back", "", {110, 110}, {1, 1}, {-30, -30}, kPale, "UI/Close");
  hub->buildBackAdText = kit.Badge(shop->back->transform(), "buildBackAdText");

  GameObject* grid = CreateUIObject("modelButtons", t, {1180, 540});
  kit.Place(RectTransform::Of(grid), {1180, 540}, {0, 0.5f}, {50, -40});
  auto* layout = grid->AddComponent<GridLayoutGroup>();
  layout->cellSize = {220, 260};
  layout->spacing = {20, 20};
  layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  layout->constraintCount = 5;
  for (const CatalogueEntry& e : entries) {
    Button* b = kit.AddButton(grid->transform(), ShapeFileName(e.shape), "", {220, 260}, {0, 1}, {0, 0}, kPale,
                           "UI/SlotUnlocked");
    Transform* bt = b->transform();
    auto* shape = b->gameObject()->AddComponent<UIShape>();
    shape->shapeName = e.shape;
    shape->videoCouner = e.videos;
    shape->IconSprite = kit.LoadSprite(std::string("Shapes/") + ShapeFileName(e.shape));
    shape->icon = kit.AddIcon(bt, "icon", nullptr, {160, 160}, {0.5f, 1}, {0, -14});
    shape->modelNameTxt = kit.AddLabel(bt, "modelNameTxt", "", 21, {214, 34}, {0.5f, 0}, {0, 46}, kInk);
    shape->videoCounerTxt2 = kit.AddLabel(bt, "videoCounerTxt2", "", 15, {214, 26}, {0.5f, 0}, {0, 18}, kInk);
    GameObject* video = kit.Group(bt, "video");
    kit.AddIcon(video->transform(), "PlayVideo", kit.LoadSprite("UI/PlayVideo"), {44, 44}, {0, 1}, {10, -10});
    shape->videoCounerTxt = kit.AddLabel(video->transform(), "videoCounerTxt", "", 30, {40, 44}, {0, 1}, {56, -10}, kInk);
    video->SetActive(e.videos > 0);
    shape->lockIcon = kit.AddIcon(bt, "lock", kit.LoadSprite("UI/Lock"), {56, 56}, {1, 1}, {-8, -8})->gameObject();
    shop->modelButtons.push_back({b, e.model});
  }

  // The selected shape, large, with its lock state and the build control.
  shop->previewImg = kit.AddIcon(t, "previewImg", nullptr, {256, 256}, {1, 0.5f}, {-230, 110});
  GameObject* locked = kit.Group(t, "locked");
  kit.AddIcon(locked->transform(), "Lock", kit.LoadSprite("UI/Lock"), {70, 70}, {1, 0.5f}, {-520, -80});
  kit.AddLabel(locked->transform(), "Text", "LOCKED: watch videos", 34, {440, 60}, {1, 0.5f}, {-90, -80}, kOrange);
  shop->locked = locked;
  GameObject* open = kit.Group(t, "unlocked");
  kit.AddLabel(open->transform(), "Text", "UNLOCKED", 40, {440, 60}, {1, 0.5f}, {-140, -80}, kGreen);
  shop->unlocked = open;
  shop->build = kit.AddButton(t, "build", "", {400, 130}, {1, 0}, {-160, 60}, kGreen);
  Transform* bb = shop->build->transform();
  kit.AddLabel(bb, "Text", "BUILD", 48, {220, 110}, {0, 0.5f}, {30, 0}, kInk);
  kit.AddIcon(bb, "PlayVideo", kit.LoadSprite("UI/PlayVideo"), {56, 56}, {1, 0.5f}, {-120, 0});
  shop->buildText = kit.AddLabel(bb, "buildText", "", 36, {100, 60}, {1, 0.5f}, {-14, 0}, kInk);
  hub->buildAdText = kit.Badge(bb, "buildAdText");
  return shop;
}

PlaceModelManager* MakePlaceModel(UiKit& kit, Transform* canvas, VP1_ModelDefinitionBitByBitBuilder* builder) {
  GameObject* go = MakePanel(kit, canvas, "PlaceModel");
  auto* place = go->AddComponent<PlaceModelManager>();
  Transform* t = go->transform();
  // Start, cancel and place all are the builder's controls too.
  GameObject* startParent = CreateUIObject("StartParent", t, {300, 130});
  kit.Place(RectTransform::Of(startParent), {300, 130}, {0.5f, 0}, {0, 40});
  place->startBuilding = kit.AddButton(startParent->transform(), "startBuilding", "START", {300, 130}, {0.5f, 0.5f},
                                    {0, 0}, kGreen);
  place->cancel = kit.AddButton(t, "cancel", "CANCEL", {260, 110}, {0.5f, 0}, {-340, 50}, kRed);
  place->placeAll = kit.AddButton(t, "placeAll", "PLACE ALL", {300, 110}, {0.5f, 0}, {360, 50}, kOrange);
  builder->start = place->startBuilding;
  builder->startParent = startParent;
  builder->cancel = place->cancel;
  builder->placeAll = place->placeAll;
  // The blueprint's pad: along the ground, up and down, and the quarter turn.
  builder->forwardBtn = kit.AddButton(t, "forwardBtn", "FWD", {130, 110}, {0, 0}, {180, 300}, kPale);
  builder->backBtn = kit.AddButton(t, "backBtn", "BACK", {130, 110}, {0, 0}, {180, 40}, kPale);
  builder->leftBtn = kit.AddButton(t, "leftBtn", "LEFT", {130, 110}, {0, 0}, {40, 170}, kPale);
  builder->rightBtn = kit.AddButton(t, "rightBtn", "RIGHT", {130, 110}, {0, 0}, {320, 170}, kPale);
  builder->upBtn = kit.AddButton(t, "upBtn", "UP", {130, 110}, {0, 0}, {40, 440}, kPale);
  builder->downBtn = kit.AddButton(t, "downBtn", "DOWN", {130, 110}, {0, 0}, {180, 440}, kPale);
  builder->rotate = kit.AddButton(t, "rotate", "TURN", {130, 110}, {0, 0}, {320, 440}, kBlue);
  return place;
}

CompletePanel* MakeComplete(UiKit& kit, Transform* canvas, MainManager* hub) {
  GameObject* go = MakePanel(kit, canvas, "Complete");
  auto* done = go->AddComponent<CompletePanel>();
  Transform* t = go->transform();
  kit.AddLabel(t, "title", "BUILD COMPLETE!", 72, {900, 100}, {0.5f, 1}, {0, -60}, {1, 0.92f, 0.35f, 1});
  done->back = kit.AddButton(t, "back", "CONTINUE", {380, 130}, {0.5f, 0}, {0, 60}, kGreen);
  hub->completeAdText = kit.Badge(done->back->transform(), "completeAdText");
  return done;
}

GameObject* MakeNotification(UiKit& kit, Transform* canvas) {
  GameObject* go = CreateUIObject("notification", canvas, {900, 110});
  auto* bg = go->AddComponent<Image>();
  bg->color = {0.08f, 0.1f, 0.16f, 0.88f};
  bg->cornerRadius = 24;
  bg->raycastTarget = false;
  kit.Place(bg, {900, 110}, {0.5f, 1}, {0, -110});
  kit.AddLabel(go->transform(), "message", "", 40, {860, 100}, {0.5f, 0.5f}, {0, 0});
  kit.AddIcon(go->transform(), "icon", kit.LoadSprite("UI/StarOn"), {70, 70}, {0, 0.5f}, {20, 0});
  go->SetActive(false);
  return go;
}

GameObject* MakeInventory(UiKit& kit, Transform* canvas, MainManager* hub) {
  GameObject* go = CreateUIObject("Inventory", canvas, {900, 600});
  auto* bg = go->AddComponent<Image>();
  bg->color = {0.08f, 0.1f, 0.16f, 0.9f};
  bg->cornerRadius = 24;
  Transform* t = go->transform();
  kit.AddLabel(t, "title", "INVENTORY", 48, {600, 80}, {0.5f, 1}, {0, -20});
  Button* close = kit.AddButton(t, "close", "", {100, 100}, {1, 1}, {-20, -20}, kPale, "UI/Close");
  Button* previous = kit.AddButton(t, "previous", "<", {120, 100}, {0, 0}, {30, 30}, kPale);
  Button* next = kit.AddButton(t, "next", ">", {120, 100}, {1, 0}, {-30, 30}, kPale);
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
  hub->inventoryAdText = kit.Badge(close->transform(), "inventoryAdText");
  go->SetActive(false);
  return go;
}

}  // namespace vb
