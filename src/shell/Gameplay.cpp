/*
 * Connects the HUD's buttons to their actions. Build, Setting, Character and Weapon raise a panel
 * through EventManager, while Running, Fly and FPS work on the player that Start takes from
 * MainManager. Opening the character screen also turns the canvas and cameras over and stops time,
 * which CharacterSelectionGameplay::Back later reverts.
 */
#include "shell/Gameplay.h"

#include "platform/ui/image.h"
#include "shell/CharacterSelectionGameplay.h"
#include "shell/EventManager.h"
#include "shell/MainManager.h"

using namespace vb;

namespace {
constexpr Color kOn{0, 1, 0, 1};
constexpr Color kOff{1, 1, 1, 1};

// Child 0 of the control is its state light.
void SetLight(const Ref<Button>& b, bool on) {
  if (!b || b->transform()->childCount() == 0) return;
  // A control without children, or whose first child has no Image, simply shows no light.
  if (auto* img = b->transform()->GetChild(0)->gameObject()->GetComponent<Image>()) img->color = on ? kOn : kOff;
}

void Raise(bool deactivate, Panels p) {
  if (EventManager::HandlePanel) EventManager::HandlePanel(deactivate, p);
}

// A button the scene left out is skipped. The handlers capture this, so the panel must live as
// long as its buttons can be clicked.
void Bind(const Ref<Button>& b, std::function<void()> fn) {
  if (b) b->onClick.AddListener(std::move(fn));
}
}  // namespace

void Gameplay::Start() {
  UIPanel::Start();
  if (MainManager::instance) player = MainManager::instance->player;
  Bind(run, [this] { Running(); });
  Bind(build, [this] { Build(); });
  Bind(setting, [this] { Setting(); });
  Bind(character, [this] { Character(); });
  Bind(weapon, [this] { Weapon(); });
  Bind(fly, [this] { Fly(); });
  Bind(fps, [this] { FPS(); });
}

void Gameplay::Running() {
  shouldRun = !shouldRun;
  // The choice is kept in shouldRun, so the light follows it even without a player.
  if (player) player->alwaysRun = shouldRun;
  SetLight(run, shouldRun);
}

void Gameplay::Build() { Raise(true, Panels::BuildModel); }

void Gameplay::Setting() { Raise(true, Panels::Settings); }

void Gameplay::Character() {
  // Without the screen nothing could start the world again.
  if (!MainManager::instance || !MainManager::instance->Panel(Panels::Character)) return;
  Raise(true, Panels::Character);
  if (MainManager::instance->characterSelectionGameplay)
    MainManager::instance->characterSelectionGameplay->SetCanvasModeToScreenSpaceCamera(true);
  Time::set_timeScale(0);
}

void Gameplay::Weapon() { Raise(true, Panels::Weapon); }

// Only mirrors player->isFlying onto the controls and doesn't change it: while flying, the fly
// controls replace the jump button.
void Gameplay::Fly() {
  if (!player) return;
  bool flying = player->isFlying;
  if (flyControls) flyControls->SetActive(flying);
  if (jump) jump->gameObject()->SetActive(!flying);
  SetLight(fly, flying);
}

void Gameplay::FPS() {
  if (!player) return;
  // The mode is switched first, so the figure's visibility below follows the new value.
  // SelectCharacter applies the same rule when a figure is chosen later.
  player->SetFPSMode(!player->fpsMode);
  if (!MainManager::instance || !MainManager::instance->characterSelectionGameplay) return;
  if (GameObject* body = MainManager::instance->characterSelectionGameplay->activePlayer.get())
    body->SetActive(!player->fpsMode);
}

void Gameplay::ShowBuildAndSave(bool on) {
  if (build) build->gameObject()->SetActive(on);
  if (save) save->gameObject()->SetActive(on);
}
