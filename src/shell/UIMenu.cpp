/*
 * Runs the main menu: Awake opens the screen that the stored first-run step calls for, and Start
 * connects the buttons. Opening a screen also puts the character stand away and requests that
 * screen's medium rectangle. The two five-second waits are coroutines whose handles, play_ and
 * load_, block a second start. The free functions reach the menu through `instance` and skip it
 * when none is registered.
 */
#include "shell/UIMenu.h"

#include "ads/AdsManager.h"
#include "ads/MyAdsManager.h"
#include "ads/RateUsMenu.h"
#include "analytics/ZorbRemoteConfig.h"
#include "platform/audio/audio_listener.h"
#include "shell/CharacterSelection.h"
#include "shell/GamePrefs.h"
#include "shell/StoredIndex.h"

using vb::GameObject;
using vb::Ref;

void SetShown(const Ref<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

void BeginFirstRunLoading(int nextStep) {
  GamePrefs::FirstTimeCheck(nextStep);
  if (UIMenu* menu = UIMenu::instance.get()) SetShown(menu->fakeLaoding, true);
  AdsManager::ShowMRecAD("Loading_mrec");
}

void EndFirstRunLoading() {
  if (UIMenu* menu = UIMenu::instance.get()) SetShown(menu->fakeLaoding, false);
}

void ReturnToMenu() {
  if (UIMenu* menu = UIMenu::instance.get()) menu->BackToMenu();
  AdsManager::HideMRecAD();
}

void UIMenu::Awake() {
  GamePrefs::SetCharacterStatus(0);
  GamePrefs::SetWeaponStatus(0);
  // A menu created while another is registered neither replaces it nor subscribes to the hook.
  // standHook_ remembers which case applied, so OnDestroy removes only what was added.
  if (!instance) instance = this;
  // The rate-us panel (ads layer) puts the stand away through this hook.
  if (instance == this) {
    RateUsMenu::HideCharacterStand += vb::Bind<&UIMenu::HideStand>(this);
    standHook_ = true;
  }

  // Steps 0, 1 and 2 each name a screen still to be completed; any other stored number, such as 3,
  // lands on the menu.
  switch (GamePrefs::FirstTimeCheck()) {
    case 0: Open(privacy.get(), "Privacy_mrec"); break;
    case 1: Open(avatar.get(), "Avatar_mrec"); break;
    case 2: Open(profile.get(), "Profile_mrec"); break;
    default:
      SetShown(menuPanel, true);
      SetShown(characterStand, false);
      AdsManager::HideMRecAD();
      break;
  }

  if (playerCanvas) {
    playerCanvas->renderMode = vb::RenderMode::ScreenSpaceCamera;
    playerCanvas->worldCamera = mainCam.get();
  }
  if (characterPanel)
    if (auto* cs = characterPanel->GetComponent<CharacterSelection>()) cs->HandleCharacter(GamePrefs::CurrentCharacter());

  // The labels take these flags once, when the menu is created; the Play, settings-close and
  // character-back handlers read theirs again at each press.
  SetShown(playerAdText, ZorbRemoteConfig::Inter_Play_btn);
  SetShown(privacyAdText, ZorbRemoteConfig::Inter_Privacy_Ok);
  SetShown(profileAdText, ZorbRemoteConfig::Inter_User_profile);
  SetShown(avatarAdText, ZorbRemoteConfig::Inter_Avatar);
  SetShown(settingAdText, ZorbRemoteConfig::Inter_Setting);
  SetShown(characterBackAdText, ZorbRemoteConfig::Inter_Char_Select_pnl);
  SetShown(characterAdText, ZorbRemoteConfig::Inter_Char_Select_screen);
}

void UIMenu::OnDestroy() {
  if (standHook_) RateUsMenu::HideCharacterStand -= vb::Bind<&UIMenu::HideStand>(this);
  standHook_ = false;
  if (instance == this) instance.reset();
}

void UIMenu::HideStand() { SetShown(characterStand, false); }

// Leaves menuPanel as it is, so the button handlers hide that first. A missing screen still hides
// the stand and requests the rectangle.
void UIMenu::Open(GameObject* screen, const char* mrec) {
  if (screen) screen->SetActive(true);
  SetShown(characterStand, false);
  AdsManager::ShowMRecAD(mrec);
}

// Does not touch the medium rectangle; callers that want it gone hide it themselves.
void UIMenu::BackToMenu() {
  SetShown(characterStand, false);
  SetShown(menuPanel, true);
}

void UIMenu::Start() {
  auto bind = [](const Ref<vb::Button>& b, std::function<void()> fn) {
    if (b) b->onClick.AddListener(std::move(fn));
  };
  // Captures the address of the field, not its value, so a click opens whatever object the field
  // holds at that moment.
  auto opener = [this](Ref<GameObject>* screen, const char* mrec) {
    return [this, screen, mrec] {
      SetShown(menuPanel, false);
      Open(screen->get(), mrec);
    };
  };
  bind(privacyBtn, opener(&privacy, "Privacy_mrec"));
  bind(profileBtn, opener(&profile, "Profile_mrec"));
  bind(avatarBtn, opener(&avatar, "Avatar_mrec"));
  bind(settingBtn, opener(&setting, "Setting_mrec"));
  bind(exitBtn, opener(&exit, "Exit_mrec"));
  bind(settingCloseBtn, [this] {
    SetShown(setting, false);
    BackToMenu();
    if (ZorbRemoteConfig::Inter_Setting) AdsManager::ShowInterstitialAD("Inter_Setting");
    AdsManager::HideMRecAD();
  });
  bind(exitNo, [this] {
    SetShown(exit, false);
    BackToMenu();
    AdsManager::HideMRecAD();
  });
  bind(exitYes, [] { vb::Application::Quit(); });
  // The stand is hidden on every press, even when the running routine makes the press start
  // nothing.
  bind(playBtn, [this] {
    SetShown(characterStand, false);
    // A second press while the loading runs would start a second one.
    if (!play_.IsRunning()) play_ = StartCoroutine(PlayRoutine());
  });
  bind(characterBack, [this] {
    SetShown(characterPanel, false);
    BackToMenu();
    if (ZorbRemoteConfig::Inter_Char_Select_pnl) AdsManager::ShowInterstitialAD("Inter_Char_Select_pnl");
  });

  if (playerName) playerName->text = GamePrefs::PlayerName();
  CurrentAvatar(GamePrefs::PlayerAvatar());
  // Undoes a pause or mute left by an earlier scene; at time scale 0 the game-time waits below
  // would not end.
  vb::Time::set_timeScale(1);
  vb::AudioListener::set_volume(1);
  MyAdsManager::ShowBanner();
}

void UIMenu::CurrentAvatar(int id) {
  // The empty list must be caught here, because StoredIndex would still answer 0 for it. With four
  // sprites, id 7 logs a warning and shows sprite 0.
  if (!playerAvatar || avatarSprites.empty()) return;
  id = StoredIndex(GamePrefs::AVATAR_KEY, id, static_cast<int>(avatarSprites.size()));
  playerAvatar->sprite = avatarSprites[static_cast<size_t>(id)];
}

// The menu panel stays active behind the loading screen and is swapped for the character screen
// only after the wait.
vb::Routine UIMenu::PlayRoutine() {
  SetShown(fakeLaoding, true);
  if (ZorbRemoteConfig::Inter_Play_btn) AdsManager::ShowInterstitialAD("Inter_Play_btn");
  AdsManager::ShowMRecAD("Loading_mrec");
  co_await vb::WaitForSeconds(5);
  SetShown(fakeLaoding, false);
  SetShown(menuPanel, false);
  SetShown(characterPanel, true);
  SetShown(characterStand, true);
  AdsManager::HideMRecAD();
}

void UIMenu::LoadScene() {
  if (!load_.IsRunning()) load_ = StartCoroutine(LoadSceneRoutine());
}

// The loading screen is not hidden at the end, since the scene load replaces this menu.
vb::Routine UIMenu::LoadSceneRoutine() {
  SetShown(characterPanel, false);
  SetShown(fakeLaoding, true);
  AdsManager::ShowMRecAD("Loading_mrec");
  co_await vb::WaitForSeconds(5);
  vb::SceneManager::LoadScene(2);
}
