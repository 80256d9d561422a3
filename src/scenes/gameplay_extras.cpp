// The gameplay scene's settings panel, its sound players and its in-game menu.
#include "ads/AdsManager.h"
#include "platform/audio/audio.h"
#include "platform/engine/log.h"
#include "scenes/extras_ui.h"
#include "scenes/gameplay_parts.h"
#include "shell/AutoDisable.h"
#include "shell/GameAudio.h"
#include "shell/Settings.h"
#include "shell/Settings_Panel.h"
#include "shell/SoundHandler.h"
#include "shell/Sound_Manager.h"
#include "shell/levelmanag.h"

namespace vb {
namespace {

using namespace extras;

constexpr Color kLabel{0.93f, 0.95f, 1, 1};

AudioSource* MakeSource(Transform* parent, const std::string& name, std::shared_ptr<AudioMixerGroup> group) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent, false);
  auto* src = go->AddComponent<AudioSource>();
  src->playOnAwake = false;
  src->outputAudioMixerGroup = std::move(group);
  return src;
}

std::shared_ptr<AudioClip> Clip(const std::string& path) {
  auto clip = Resources::Load<AudioClip>(path);
  if (!clip) Debug::LogWarning("Sound not found: " + path);
  return clip;
}

void MakeSoundPlayers() {
  GameObject* handlerGo = GameObject::Create("SoundHandler");
  auto* handler = handlerGo->AddComponent<SoundHandler>();
  handler->sfxSource = MakeSource(handlerGo->transform(), "sfxSource", GameAudio::SfxGroup());
  AudioSource* bg = MakeSource(handlerGo->transform(), "bgSource", GameAudio::MusicGroup());
  bg->set_clip(Clip("Sounds/BG/BG1"));
  bg->loop = true;
  handler->bgSource = bg;

  // Made in every gameplay scene; only the first one lives on (the rest destroy themselves).
  GameObject* musicGo = GameObject::Create("Sound_Manager");
  auto* music = musicGo->AddComponent<Sound_Manager>();
  music->BG_audioSource = MakeSource(musicGo->transform(), "BG_audioSource", GameAudio::MusicGroup());
  for (const char* track : {"Sounds/BG/BG1", "Sounds/BG/BG2", "Sounds/BG/BG3"})
    if (auto clip = Clip(track)) music->BG_AudioClips.push_back(clip);
  music->Player_Sfx_audioSource = MakeSource(musicGo->transform(), "Player_Sfx_audioSource", GameAudio::SfxGroup());
  music->Hit_Sfx = Clip("Sounds/HitBat");
  music->SwingWeapon = Clip("Sounds/Whoosh");
  music->GrabSfx = Clip("Sounds/GrabBat");
  music->CollectCashSfx = Clip("Sounds/CollectCash");
}

// A square switch with a picture for each state over it, and its caption below.
Button* MakeSwitch(Transform* parent, const std::string& name, const std::string& caption, float x,
                   Color color = kNeutral) {
  Button* b = RoundedButton(parent, name, "", {200, 200}, color);
  Place(b, {0.5f, 0.5f}, {x, 110});
  Text* t = CreateText(parent, name + "Caption", caption, 44, {300, 60});
  Place(t, {0.5f, 0.5f}, {x, -30});
  t->alignment = TextAnchor::MiddleCenter;
  t->color = kLabel;
  t->raycastTarget = false;
  return b;
}

Image* MakeIcon(Button* on, const std::string& name, std::shared_ptr<Sprite> sprite) {
  Image* img = CreateImage(on->transform(), name, Color::White(), {128, 128});
  img->sprite = std::move(sprite);
  img->raycastTarget = false;
  return img;
}

}  // namespace

void AddSettingsAndAudio(GameplayContext& ctx) {
  // Whatever scene came before, the stored switches hold from this scene's first frame.
  GameAudio::ApplyStoredSwitches();
  MakeSoundPlayers();
  if (ctx.camera && !ctx.camera->GetComponent<AudioListener>()) ctx.camera->gameObject()->AddComponent<AudioListener>();

  Canvas* canvas = EnsureScreenCanvas(ctx.canvas);
  if (!canvas) return;
  Image* shade = CreateImage(canvas->transform(), "Settings", {0, 0, 0, 0.55f});
  RectTransform::Of(shade)->StretchToParent();
  GameObject* panelGo = shade->gameObject();
  auto* settings = panelGo->AddComponent<Settings>();
  settings->audioMixer = GameAudio::Mixer();

  Image* window = RoundedPanel(panelGo->transform(), "window", {1100, 760}, kPanelColor, 36);
  Transform* w = window->transform();
  Text* title = CreateText(w, "title", "Settings", 72, {700, 100});
  Place(title, {0.5f, 1}, {0, -30});
  title->alignment = TextAnchor::MiddleCenter;
  title->color = kLabel;
  title->raycastTarget = false;

  Button* back = RoundedButton(w, "back", "", {120, 120}, kDanger);
  Place(back, {1, 1}, {-24, -24});
  MakeIcon(back, "icon", UISprite(ctx.settings, "UI/Close"))->rectTransform()->sizeDelta = {84, 84};
  settings->back = back;

  Button* sound = MakeSwitch(w, "soundButton", "Sound", -330);
  settings->soundButton = sound;
  settings->soundOnImg = MakeIcon(sound, "soundOnImg", UISprite(ctx.settings, "UI/SoundOn"));
  settings->soundOffImg = MakeIcon(sound, "soundOffImg", UISprite(ctx.settings, "UI/SoundOff"));
  Button* musicBtn = MakeSwitch(w, "musicButton", "Music", 0);
  settings->musicButton = musicBtn;
  settings->musicOnImg = MakeIcon(musicBtn, "musicOnImg", UISprite(ctx.settings, "UI/MusicOn"));
  settings->musicOffImg = MakeIcon(musicBtn, "musicOffImg", UISprite(ctx.settings, "UI/MusicOff"));

  // Pausing all audio for a moment (not stored) sits beside the two stored switches.
  Button* pause = MakeSwitch(w, "ToggleSoundBtn", "All audio", 330, {0.55f, 0.42f, 0.82f, 1});
  auto* toggle = pause->gameObject()->AddComponent<Settings_Panel>();
  toggle->Onsprite = UISprite(ctx.settings, "UI/SoundOn");
  toggle->OffSprite = UISprite(ctx.settings, "UI/SoundOff");
  toggle->SoundTgl_img = MakeIcon(pause, "SoundTgl_img", toggle->Onsprite);
  pause->onClick.AddListener([t = Ref<Settings_Panel>(toggle)] {
    if (t) t->ToggleSoundBtn();
  });

  // The in-game menu's row; its actions are added with the small behaviours.
  GameObject* menu = CreateUIObject("menu", w, {1000, 120});
  Place(RectTransform::Of(menu), {0.5f, 0}, {0, 90});
  Text* toast = CreateText(w, "toast", "", 40, {1000, 60});
  Place(toast, {0.5f, 0}, {0, 24});
  toast->alignment = TextAnchor::MiddleCenter;
  toast->color = kAccent;
  toast->raycastTarget = false;
  toast->gameObject()->AddComponent<AutoDisable>()->duration = 2;
  toast->gameObject()->SetActive(false);

  panelGo->SetActive(false);
  ctx.panels[static_cast<size_t>(Panels::Settings)] = settings;
}

void AddSmallBehaviours(GameplayContext& ctx) {
  GameObject* lmGo = GameObject::Create("levelmanag");
  auto* lm = lmGo->AddComponent<levelmanag>();
  Transform* window = nullptr;
  if (ctx.canvas)
    if (Transform* panel = ctx.canvas->transform()->Find("Settings")) window = panel->Find("window");
  Transform* menu = window ? window->Find("menu") : nullptr;
  Transform* toastT = window ? window->Find("toast") : nullptr;
  if (!menu) return;
  Ref<levelmanag> actions(lm);
  Ref<Text> toast(toastT ? toastT->gameObject()->GetComponent<Text>() : nullptr);
  auto say = [toast](const std::string& msg) {
    if (!toast) return;
    toast->text = msg;
    // Hidden and shown again, so the countdown starts over.
    toast->gameObject()->SetActive(false);
    toast->gameObject()->SetActive(true);
  };

  Button* save = RoundedButton(menu, "SaveProgress", "Save world", {300, 110}, kNeutral);
  Place(save, {0.5f, 0.5f}, {-340, 0});
  save->onClick.AddListener([actions, say] {
    if (actions) say(actions->SaveProgress() ? "World saved" : "World not saved");
  });
  Button* del = RoundedButton(menu, "DeleteProgress", "Delete save", {300, 110}, kDanger);
  Place(del, {0.5f, 0.5f}, {0, 0});
  del->onClick.AddListener([actions, say] {
    if (!actions) return;
    actions->DeleteProgress();
    say("Saved world deleted");
  });
  Button* mainMenu = RoundedButton(menu, "MainMenu", "Main menu", {300, 110}, kAccent);
  Place(mainMenu, {0.5f, 0.5f}, {340, 0});
  mainMenu->onClick.AddListener([actions] {
    if (!actions) return;
    AdsManager::HideMRecAD();
    actions->MainMenu();
  });
  for (Button* b : {save, del})
    if (auto* label = b->transform()->Find("Text")) label->gameObject()->GetComponent<Text>()->color = Color::White();
}

}  // namespace vb
