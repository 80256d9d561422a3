#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "platform/voxel/character_controller.h"
#include "scenes/figures.h"
#include "scenes/gameplay_parts.h"
#include "scenes/selection_screens.h"
#include "shell/GamePrefs.h"
#include "shell/PlayerFigure.h"

namespace vb {

// The chosen figure and weapon on the player, and the in-play Character and
// Weapon panels; the character panel previews on the player itself, seen
// through the world's camera beside the screen.
void AddSelectionPanels(GameplayContext& ctx) {
  // Entry 0 is always there, also when play starts without the menu.
  GamePrefs::SetCharacterStatus(0);
  GamePrefs::SetWeaponStatus(0);
  std::vector<Ref<GameObject>> figures, weapons;
  if (ctx.player) {
    Transform* body = ctx.player->transform();
    // The renderer's box figure gives way to the chosen one.
    if (auto* box = ctx.player->GetComponent<MeshRenderer>()) box->enabled = false;
    GameObject* hand = FigureHand(body);
    for (int i = 0; i < 10; ++i) figures.push_back(MakeFigure(body, ctx.settings, i));
    for (int i = 0; i < 6; ++i) weapons.push_back(MakeWeapon(hand->transform(), ctx.settings, i));
    auto* figure = ctx.player->gameObject()->AddComponent<PlayerFigure>();
    figure->figures = figures;
    figure->weapons = weapons;
    figure->player = ctx.player;
  }
  if (!ctx.canvas) return;
  // The screens need a scaled canvas to lay out and take taps; the scene's HUD canvas usually is one.
  if (!ctx.canvas->GetComponent<Canvas>()) {
    ctx.canvas->AddComponent<Canvas>();
    auto* scaler = ctx.canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    scaler->matchWidthOrHeight = 1;
  }
  CharacterSelection* cs = BuildCharacterScreen(ctx.canvas->transform(), ctx.settings, "Character", "OK");
  cs->playerMeshes = figures;
  cs->weapons = weapons;
  if (ctx.player)
    if (auto* figure = ctx.player->GetComponent<PlayerFigure>()) figure->previewPanel = cs->gameObject();
  WeaponSelection* ws = BuildWeaponScreen(ctx.canvas->transform(), ctx.settings, "Weapon", "OK");
  ctx.panels[static_cast<size_t>(Panels::Character)] = cs;
  ctx.panels[static_cast<size_t>(Panels::Weapon)] = ws;
}

}  // namespace vb
