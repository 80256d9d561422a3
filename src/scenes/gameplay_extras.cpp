// The gameplay scene's settings panel, its sound players (sound_players.h) and its in-game menu.
#include <algorithm>
#include <string>

#include "ads/AdsManager.h"
#include "platform/audio/audio.h"
#include "platform/engine/log.h"
#include "scenes/sound_players.h"
#include "scenes/sound_switches.h"
#include "scenes/ui_kit.h"
#include "scenes/gameplay_parts.h"
#include "shell/AutoDisable.h"
#include "shell/EventManager.h"
#include "shell/GameAudio.h"
#include "shell/Gameplay.h"
#include "shell/Settings.h"
#include "shell/Settings_Panel.h"
#include "shell/levelmanag.h"

namespace vb {

namespace {

// The settings window for its room: the three switches in a row over the
// in-game menu's row where it is wide; narrower, the menu's controls stacked,
// and the switches too where even their row does not fit.
void ArrangeSettings(GameObject* panel, Transform* window) {
  Ref<GameObject> win = window->gameObject();
  panel->GetComponent<TouchFrame>()->arrange = [win](Vector2 room) {
    if (!win) return;
    Transform* w = win->transform();
    const char* switches[3] = {"soundButton", "musicButton", "ToggleSoundBtn"};
    Transform* menu = w->Find("menu");
    const float width = std::min(1100.0f, room.x - 2 * kEdge);
    const bool wide = width >= 940, row = width >= 760;
    const float h = wide ? 740 : row ? 1050 : 1610;
    // The menu's row shares out the width it has.
    const float pitch = std::min(340.0f, (width - 40) / 3);
    Resize(RectTransform::Of(win.get()), {width, h});
    for (int i = 0; i < 3; ++i) {
      Transform* b = w->Find(switches[i]);
      Transform* c = w->Find(std::string(switches[i]) + "Caption");
      const Vector2 at = wide  ? Vector2{(i - 1) * std::min(330.0f, (width - 240) / 3), 90}
                         : row ? Vector2{(i - 1) * 240.0f, h / 2 - 270}
                               : Vector2{0, h / 2 - 270 - i * 280.0f};
      if (b) MoveTo(RectTransform::Of(b->gameObject()), at);
      if (c) MoveTo(RectTransform::Of(c->gameObject()), {at.x, at.y - 140});
    }
    if (!menu) return;
    MoveTo(RectTransform::Of(menu->gameObject()), {0, wide ? 90.0f : 100.0f});
    for (int i = 0; i < static_cast<int>(menu->childCount()); ++i) {
      RectTransform* b = RectTransform::Of(menu->GetChild(i)->gameObject());
      if (!b) continue;
      b->sizeDelta = {wide ? pitch - 20 : 300, kTouch};
      b->anchoredPosition = wide ? Vector2{(i - 1) * pitch, 0} : Vector2{0, (2 - i) * kPitch};
    }
  };
}

}  // namespace

void AddSettingsAndAudio(GameplayContext& ctx) {
  // Whatever scene came before, the stored switches hold from this scene's first frame.
  GameAudio::ApplyStoredSwitches();
  MakeSoundPlayers(ctx.camera);

  if (!ctx.canvas) return;
  Image* shade = CreateImage(ctx.canvas->transform(), "Settings", {0, 0, 0, 0.55f});
  RectTransform::Of(shade)->StretchToParent();
  GameObject* panelGo = shade->gameObject();
  // Touch units, off the MREC it shows.
  panelGo->AddComponent<TouchFrame>();
  panelGo->AddComponent<UncoveredArea>();
  Transform* w = Box(panelGo->transform(), "window", {1100, 760}, {0, 0}, kPanelColor, 36)->transform();
  Anchor(Label(w, "title", "Settings", 72, {700, 100}, {0, 0}), {0.5f, 1}, {0, -30});
  Settings* settings = AddSoundSwitches(panelGo, w, {-330, 0});

  Button* back = TextButton(w, "back", "", {kTouch, kTouch}, {0, 0}, kDangerColor);
  Anchor(back, {1, 1}, {-24, -24});
  SwitchIcon(back, "icon", UiSprite("UI/Close"))->rectTransform()->sizeDelta = {84, 84};
  settings->back = back;

  // Pausing all audio for a moment (not stored) sits beside the two stored switches.
  Button* pause = SettingsSwitch(w, "ToggleSoundBtn", "All audio", 330, {0.55f, 0.42f, 0.82f, 1});
  auto* toggle = pause->gameObject()->AddComponent<Settings_Panel>();
  toggle->Onsprite = UiSprite("UI/SoundOn");
  toggle->OffSprite = UiSprite("UI/SoundOff");
  toggle->SoundTgl_img = SwitchIcon(pause, "SoundTgl_img", toggle->Onsprite);
  pause->onClick.AddListener([t = Ref<Settings_Panel>(toggle)] {
    if (t) t->ToggleSoundBtn();
  });

  // The in-game menu's row; its actions are added with the small behaviours.
  GameObject* menu = CreateUIObject("menu", w, {1000, 120});
  Anchor(RectTransform::Of(menu), {0.5f, 0}, {0, 90});
  Text* toast = Label(w, "toast", "", 40, {1000, 60}, {0, 0});
  Anchor(toast, {0.5f, 0}, {0, 24});
  toast->color = kButtonColor;
  toast->gameObject()->AddComponent<AutoDisable>()->duration = 2;
  toast->gameObject()->SetActive(false);

  ArrangeSettings(panelGo, w);
  panelGo->SetActive(false);
  ctx.panels[static_cast<size_t>(Panels::Settings)] = settings;
}

// Connects the save, delete and menu actions to the HUD and the settings window. It relies on the
// Gameplay slot and the settings window having been made already; whichever is absent is simply
// left unconnected.
void AddSmallBehaviours(GameplayContext& ctx) {
  GameObject* lmGo = GameObject::Create("levelmanag");
  auto* lm = lmGo->AddComponent<levelmanag>();
  // Captured by the listeners and tested on each click, since they can outlive the object.
  Ref<levelmanag> actions(lm);
  // The HUD's save writes the world at once; the popup says whether it could.
  if (auto* hud = dynamic_cast<Gameplay*>(ctx.panels[static_cast<size_t>(Panels::Gameplay)]); hud && hud->save)
    hud->save->onClick.AddListener([actions] {
      if (!actions) return;
      bool saved = actions->SaveProgress();
      // The popup is an optional hook; with none set, the world is saved without a message.
      if (EventManager::ShowPopup) EventManager::ShowPopup(saved ? "World saved" : "World not saved");
    });
  Transform* window = nullptr;
  if (ctx.canvas)
    if (Transform* panel = ctx.canvas->transform()->Find("Settings")) window = panel->Find("window");
  Transform* menu = window ? window->Find("menu") : nullptr;
  Transform* toastT = window ? window->Find("toast") : nullptr;
  // No menu row means no window was built, so only the HUD's save is connected.
  if (!menu) return;
  Ref<Text> toast(toastT ? toastT->gameObject()->GetComponent<Text>() : nullptr);
  // Listeners take a copy of this function, because they run long after this method has returned.
  // A missing toast makes it do nothing.
  auto say = [toast](const std::string& msg) {
    if (!toast) return;
    toast->text = msg;
    // Hidden and shown again, so the countdown starts over.
    toast->gameObject()->SetActive(false);
    toast->gameObject()->SetActive(true);
  };

  struct Action {
    const char* name;
    const char* label;
    float x;
    Color color;
  };
  Button* buttons[3];
  // The order matters: the listeners below are attached by position. With buttons 300 wide and
  // centres 340 apart, the gaps are 40 and the row spans -490 to 490, inside the menu's 1000.
  const Action row[] = {{"SaveProgress", "Save world", -340, kQuietButtonColor},
                        {"DeleteProgress", "Delete save", 0, kDangerColor},
                        {"MainMenu", "Main menu", 340, kButtonColor}};
  for (int i = 0; i < 3; ++i) {
    buttons[i] = TextButton(menu, row[i].name, row[i].label, {300, 110}, {row[i].x, 0}, row[i].color);
    if (Transform* label = buttons[i]->transform()->Find("Text")) {
      Text* text = label->gameObject()->GetComponent<Text>();
      text->fontSize = 40;
      // The first two labels turn white; the main menu button keeps its default text colour.
      if (i < 2) text->color = Color::White();
    }
  }
  buttons[0]->onClick.AddListener([actions, say] {
    if (actions) say(actions->SaveProgress() ? "World saved" : "World not saved");
  });
  buttons[1]->onClick.AddListener([actions, say] {
    if (!actions) return;
    actions->DeleteProgress();
    say("Saved world deleted");
  });
  buttons[2]->onClick.AddListener([actions] {
    if (!actions) return;
    // Hidden before the menu action runs, so the ad is dealt with before that action can change
    // the scene.
    AdsManager::HideMRecAD();
    actions->MainMenu();
  });
}

}  // namespace vb
