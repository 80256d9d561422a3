// The gameplay scene's touch controls: the voxel engine's default UI as a
// phone has it (the stick, the look drag, the world tap layer, the inventory's
// palette and its control), and the rule that hides them while the inventory is open.
#include "build/VP1_ModelDefinitionBitByBitBuilder.h"
#include "platform/voxel/fly_hold.h"
#include "platform/voxel/look_drag.h"
#include "platform/voxel/move_stick.h"
#include "platform/voxel/world_tap.h"
#include "scenes/gameplay_panels.h"
#include "scenes/gameplay_parts.h"
#include "scenes/ui_kit.h"
#include "shell/DragDrop.h"
#include "shell/Gameplay.h"
#include "shell/ItemSlot.h"
#include "shell/MainManager.h"
#include "shell/othergo.h"

namespace vb {
namespace {

// A label that names keys only for a player who has used the keyboard or mouse.
class KeyHintLabel : public MonoBehaviour {
 public:
  Ref<Text> label;
  std::string withKeys, withoutKeys;
  void Update() override {
    if (!label) return;
    const std::string& want = Input::keyboardOrMouseUsed() ? withKeys : withoutKeys;
    if (label->text != want) label->text = want;
  }
};

// The inventory belongs to play: a panel that takes the HUD's place closes it (no interstitial: not its control).
class InventoryWithHud : public MonoBehaviour {
 public:
  Ref<InventoryWindow> window;
  void OnDisable() override {
    if (window) window->SetVisible(false);
  }
};

GameObject* MakeStick(Transform* hud, ThirdPersonController* player) {
  // Bottom left, beside the movement buttons; a corner anchor keeps it there on any screen.
  Image* pad = AddIcon(hud, "UIMOVE", UiSprite("UI/ButtonRound"), {kStickSide, kStickSide}, {0, 0}, {kStickX, kEdge});
  pad->color = {1, 1, 1, 0.22f};
  pad->raycastTarget = true;  // the pad takes the thumb
  Image* knob = AddIcon(pad->transform(), "knob", UiSprite("UI/ButtonRound"), {130, 130}, {0.5f, 0.5f}, {0, 0});
  knob->color = {1, 1, 1, 0.7f};
  knob->raycastTarget = false;
  auto* stick = pad->gameObject()->AddComponent<MoveStick>();
  stick->player = player;
  stick->knob = RectTransform::Of(knob);
  return pad->gameObject();
}

}  // namespace

void AddTouchControls(GameplayContext& ctx) {
  MainManager* hub = ctx.hub;
  auto* hud = dynamic_cast<Gameplay*>(ctx.panels[static_cast<size_t>(Panels::Gameplay)]);
  if (!hub || !hud || !hub->voxelUIDefault || !ctx.canvas) return;
  InventoryWindow* inventory = hub->voxelUIDefault.get();
  Transform* hudT = hud->gameObject()->transform();
  GameObject* stick = MakeStick(hudT, ctx.player);

  // The world under no control: dragging turns the view, a tap places the build's next voxel.
  GameObject* ui = inventory->gameObject();
  GameObject* dragGo = GameObject::Create("UIDRAG");
  dragGo->transform()->SetParent(ui->transform(), false);
  dragGo->AddComponent<LookDrag>()->player = ctx.player;
  GameObject* touchGo = GameObject::Create("Touch");
  touchGo->transform()->SetParent(ui->transform(), false);
  Ref<VP1_ModelDefinitionBitByBitBuilder> b = ctx.builder;
  touchGo->AddComponent<WorldTap>()->onTap = [b](Vector2) {
    if (b && b->building && b->allowKeyboardInput) b->PlaceNextBit();
  };

  // The inventory: its control on the HUD, the palette in its frame.
  // Under the timer's badge at the top left.
  Button* open = AddButton(hudT, "inventory", "BLOCKS", {200, kTouch}, {0, 1}, {kEdge, -(kEdge + 80)},
                           {0.75f, 0.9f, 1, 1});
  Ref<InventoryWindow> inv = inventory;
  open->onClick.AddListener([inv] {
    if (inv) inv->ToggleVisibility();
  });
  hud->gameObject()->AddComponent<InventoryWithHud>()->window = inventory;
  Transform* frameT = ctx.canvas->transform()->Find("Inventory");
  GameObject* frame = frameT ? frameT->gameObject() : nullptr;
  inventory->env = ctx.env;
  inventory->camera = ctx.camera;
  Ref<Canvas> canvas = ctx.canvas->GetComponent<Canvas>();
  inventory->onCellMade = [canvas](GameObject* cell, std::shared_ptr<Sprite> picture) {
    cell->AddComponent<CanvasGroup>();
    auto* item = cell->AddComponent<DragDrop>();
    item->canvas = canvas;
    item->sprte = std::move(picture);
  };
  inventory->onSlotMade = [](GameObject* slot, RawImage* picture) {
    slot->AddComponent<ItemSlot>()->rawImage = picture;
  };
  inventory->Build(frame);

  auto* rule = ui->AddComponent<othergo>();
  rule->UIMOVE = stick;
  rule->UIDRAG = dragGo;
  rule->Touch = touchGo;
  rule->Inventory = frame;

  // Rise and sink are held, as Space and Left Ctrl are.
  if (Transform* fly = hudT->Find("flyControls"))
    for (auto [name, direction] : {std::pair{"rise", 1.0f}, std::pair{"sink", -1.0f}})
      if (Transform* b = fly->Find(name)) {
        auto* hold = b->gameObject()->AddComponent<FlyHold>();
        hold->player = ctx.player;
        hold->direction = direction;
      }

  // Key names on the HUD only for a player who has used keys.
  if (Transform* fly = hudT->Find("flyControls"))
    if (Transform* t = fly->Find("Text"))
      if (auto* text = t->gameObject()->GetComponent<Text>()) {
        auto* hint = hud->gameObject()->AddComponent<KeyHintLabel>();
        hint->label = text;
        hint->withKeys = text->text;
        hint->withoutKeys = "FLYING";
      }
}

}  // namespace vb
