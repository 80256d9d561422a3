#include "platform/ui/ui.h"
#include "platform/voxel/character_controller.h"
#include "scenes/figures.h"
#include "scenes/gameplay_parts.h"
#include "scenes/selection_screens.h"
#include "shell/CharacterSelectionGameplay.h"
#include "shell/GamePrefs.h"
#include "shell/MainManager.h"

namespace vb {

// Every figure and weapon on the player, shown by the hub's character
// display, and the in-play Character and Weapon panels; the character panel
// previews on the player itself, seen through the world's camera beside the screen.
void AddSelectionPanels(GameplayContext& ctx) {
  // Entry 0 is always there, also when play starts without the menu.
  GamePrefs::SetCharacterStatus(0);
  GamePrefs::SetWeaponStatus(0);
  std::vector<Ref<GameObject>> figures, weapons;
  if (ctx.player) {
    Transform* body = ctx.player->transform();
    GameObject* hand = FigureHand(body);
    for (int i = 0; i < 10; ++i) figures.push_back(MakeFigure(body, ctx.settings, i));
    for (int i = 0; i < 6; ++i) weapons.push_back(MakeWeapon(hand->transform(), ctx.settings, i));
  }
  if (ctx.hub)
    if (CharacterSelectionGameplay* csg = ctx.hub->characterSelectionGameplay.get()) {
      csg->playerMeshes = figures;
      csg->weapons = weapons;
    }
  if (!ctx.canvas) return;
  CharacterSelection* cs = BuildCharacterScreen(ctx.canvas->transform(), "Character", "OK");
  cs->playerMeshes = figures;
  cs->weapons = weapons;
  WeaponSelection* ws = BuildWeaponScreen(ctx.canvas->transform(), "Weapon", "OK");
  ctx.panels[static_cast<size_t>(Panels::Character)] = cs;
  ctx.panels[static_cast<size_t>(Panels::Weapon)] = ws;
}

}  // namespace vb
