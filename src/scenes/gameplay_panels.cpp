#include "scenes/gameplay_panels.h"

namespace vb {
namespace {

constexpr Color kGreen{0.35f, 0.85f, 0.4f, 1};
constexpr Color kBlue{0.45f, 0.7f, 1, 1};
constexpr Color kOrange{1, 0.72f, 0.3f, 1};
constexpr Color kRed{1, 0.45f, 0.4f, 1};
constexpr Color kPale{0.95f, 0.95f, 0.97f, 1};
constexpr Color kInk{0.12f, 0.12f, 0.16f, 1};

GameObject* MakePanel(Transform* canvas, const std::string& name) {
  GameObject* go = Group(canvas, name);
  go->SetActive(false);
  return go;
}

// A control with a state light as its child 0 and its label beside it.
Button* LightButton(Transform* parent, const std::string& name, const std::string& label,
                    Vector2 anchor, Vector2 pos) {
  Button* b = AddButton(parent, name, "", {190, 100}, anchor, pos, kPale);
  Image* light = CreateImage(b->transform(), "light", Color::White(), {30, 30});
  light->sprite = UiSprite("UI/ButtonRound");
  light->raycastTarget = false;
  Place(light, {30, 30}, {0, 0.5f}, {18, 0});
  AddLabel(b->transform(), "Text", label, 34, {130, 80}, {1, 0.5f}, {-8, 0}, kInk);
  return b;
}

}  // namespace

Gameplay* MakeHud(Transform* canvas, MainManager* hub) {
  GameObject* go = MakePanel(canvas, "Gameplay");
  auto* hud = go->AddComponent<Gameplay>();
  Transform* t = go->transform();
  // Left: how the player moves; right: what the player does.
  hud->run = LightButton(t, "run", "RUN", {0, 0}, {30, 30});
  hud->fly = LightButton(t, "fly", "FLY", {0, 0}, {30, 150});
  hud->fps = AddButton(t, "fps", "VIEW", {190, 100}, {0, 0}, {30, 270}, kPale);
  hud->jump = AddButton(t, "jump", "JUMP", {170, 130}, {1, 0}, {-350, 40}, kPale);
  hud->build = AddButton(t, "build", "BUILD", {280, 130}, {1, 0}, {-40, 40}, kGreen);
  hud->save = AddButton(t, "save", "SAVE", {200, 90}, {1, 0}, {-40, 200}, kBlue);
  hud->setting = AddButton(t, "setting", "", {110, 110}, {1, 1}, {-30, -30}, kPale, "UI/ButtonRound");
  AddLabel(hud->setting->transform(), "Text", "SET", 30, {110, 110}, {0.5f, 0.5f}, {0, 0}, kInk);
  hud->character = AddButton(t, "character", "HERO", {200, 100}, {1, 1}, {-30, -170}, kOrange);
  hud->weapon = AddButton(t, "weapon", "WEAPON", {200, 100}, {1, 1}, {-30, -300}, kOrange);
  GameObject* flying = Group(t, "flyControls");
  AddLabel(flying->transform(), "Text", "FLYING  Space rises, Ctrl sinks", 28, {520, 50}, {0, 0}, {240, 160});
  flying->SetActive(false);
  hud->flyControls = flying;

  hub->settingAdText = AdBadge(hud->setting->transform(), "settingAdText");
  hub->characterAdText = AdBadge(hud->character->transform(), "characterAdText");
  hub->weaponAdText = AdBadge(hud->weapon->transform(), "weaponAdText");
  Image* timer = AddIcon(t, "timerAdText", UiSprite("UI/AdBadge"), {120, 60}, {0, 1}, {30, -30});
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
  AddLabel(t, "title", "BUILD A SHAPE", 56, {600, 80}, {0, 1}, {50, -70});

  shop->back = AddButton(t, "back", "", {110, 110}, {1, 1}, {-30, -30}, kPale, "UI/Close");
  hub->buildBackAdText = AdBadge(shop->back->transform(), "buildBackAdText");

  GameObject* grid = CreateUIObject("modelButtons", t, {1180, 540});
  Place(RectTransform::Of(grid), {1180, 540}, {0, 0.5f}, {50, -40});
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
  AddIcon(locked->transform(), "Lock", UiSprite("UI/Lock"), {70, 70}, {1, 0.5f}, {-520, -80});
  AddLabel(locked->transform(), "Text", "LOCKED: watch videos", 34, {440, 60}, {1, 0.5f}, {-90, -80}, kOrange);
  shop->locked = locked;
  GameObject* open = Group(t, "unlocked");
  AddLabel(open->transform(), "Text", "UNLOCKED", 40, {440, 60}, {1, 0.5f}, {-140, -80}, kGreen);
  shop->unlocked = open;
  shop->build = AddButton(t, "build", "", {400, 130}, {1, 0}, {-160, 60}, kGreen);
  Transform* bb = shop->build->transform();
  AddLabel(bb, "Text", "BUILD", 48, {220, 110}, {0, 0.5f}, {30, 0}, kInk);
  AddIcon(bb, "PlayVideo", UiSprite("UI/PlayVideo"), {56, 56}, {1, 0.5f}, {-120, 0});
  shop->buildText = AddLabel(bb, "buildText", "", 36, {100, 60}, {1, 0.5f}, {-14, 0}, kInk);
  hub->buildAdText = AdBadge(bb, "buildAdText");
  return shop;
}

PlaceModelManager* MakePlaceModel(Transform* canvas, VP1_ModelDefinitionBitByBitBuilder* builder) {
  GameObject* go = MakePanel(canvas, "PlaceModel");
  auto* place = go->AddComponent<PlaceModelManager>();
  Transform* t = go->transform();
  // Start, cancel and place all are the builder's controls too.
  GameObject* startParent = CreateUIObject("StartParent", t, {300, 130});
  Place(RectTransform::Of(startParent), {300, 130}, {0.5f, 0}, {0, 40});
  place->startBuilding = AddButton(startParent->transform(), "startBuilding", "START", {300, 130}, {0.5f, 0.5f},
                                    {0, 0}, kGreen);
  place->cancel = AddButton(t, "cancel", "CANCEL", {260, 110}, {0.5f, 0}, {-340, 50}, kRed);
  place->placeAll = AddButton(t, "placeAll", "PLACE ALL", {300, 110}, {0.5f, 0}, {360, 50}, kOrange);
  builder->start = place->startBuilding;
  builder->startParent = startParent;
  builder->cancel = place->cancel;
  builder->placeAll = place->placeAll;
  // The blueprint's pad: along the ground, up and down, and the quarter turn.
  builder->forwardBtn = AddButton(t, "forwardBtn", "FWD", {130, 110}, {0, 0}, {180, 300}, kPale);
  builder->backBtn = AddButton(t, "backBtn", "BACK", {130, 110}, {0, 0}, {180, 40}, kPale);
  builder->leftBtn = AddButton(t, "leftBtn", "LEFT", {130, 110}, {0, 0}, {40, 170}, kPale);
  builder->rightBtn = AddButton(t, "rightBtn", "RIGHT", {130, 110}, {0, 0}, {320, 170}, kPale);
  builder->upBtn = AddButton(t, "upBtn", "UP", {130, 110}, {0, 0}, {40, 440}, kPale);
  builder->downBtn = AddButton(t, "downBtn", "DOWN", {130, 110}, {0, 0}, {180, 440}, kPale);
  builder->rotate = AddButton(t, "rotate", "TURN", {130, 110}, {0, 0}, {320, 440}, kBlue);
  return place;
}

CompletePanel* MakeComplete(Transform* canvas, MainManager* hub) {
  GameObject* go = MakePanel(canvas, "Complete");
  auto* done = go->AddComponent<CompletePanel>();
  // The title and the control keep off the MREC the panel shows.
  go->AddComponent<UncoveredArea>();
  Transform* t = go->transform();
  AddLabel(t, "title", "BUILD COMPLETE!", 72, {900, 100}, {0.5f, 1}, {0, -60}, {1, 0.92f, 0.35f, 1});
  done->back = AddButton(t, "back", "CONTINUE", {380, 130}, {0.5f, 0}, {0, 60}, kGreen);
  hub->completeAdText = AdBadge(done->back->transform(), "completeAdText");
  return done;
}

GameObject* MakeNotification(Transform* canvas) {
  GameObject* go = CreateUIObject("notification", canvas, {900, 110});
  auto* bg = go->AddComponent<Image>();
  bg->color = {0.08f, 0.1f, 0.16f, 0.88f};
  bg->cornerRadius = 24;
  bg->raycastTarget = false;
  Place(bg, {900, 110}, {0.5f, 1}, {0, -110});
  AddLabel(go->transform(), "message", "", 40, {860, 100}, {0.5f, 0.5f}, {0, 0});
  AddIcon(go->transform(), "icon", UiSprite("UI/StarOn"), {70, 70}, {0, 0.5f}, {20, 0});
  go->SetActive(false);
  return go;
}

GameObject* MakeInventory(Transform* canvas, MainManager* hub) {
  GameObject* go = CreateUIObject("Inventory", canvas, {900, 600});
  auto* bg = go->AddComponent<Image>();
  bg->color = {0.08f, 0.1f, 0.16f, 0.9f};
  bg->cornerRadius = 24;
  Transform* t = go->transform();
  AddLabel(t, "title", "INVENTORY", 48, {600, 80}, {0.5f, 1}, {0, -20});
  Button* close = AddButton(t, "close", "", {100, 100}, {1, 1}, {-20, -20}, kPale, "UI/Close");
  Button* previous = AddButton(t, "previous", "<", {120, 100}, {0, 0}, {30, 30}, kPale);
  Button* next = AddButton(t, "next", ">", {120, 100}, {1, 0}, {-30, 30}, kPale);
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
