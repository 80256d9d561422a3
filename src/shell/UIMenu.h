// UIMenu.h: the main-menu scene's hub: its screens and their open and close
// controls, the fake loading screen, the character stand, the player's
// name label and avatar picture.
//
// The scene sets every field. On creation the menu opens the screen of the
// stored first-run step (privacy, avatar, profile, else the menu); Play
// shows the character screen behind five seconds of fake loading. The
// menu of the loaded scene registers itself as `instance` when none is
// live; other screens test `instance` before using it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

class UIMenu : public vb::MonoBehaviour {
 public:
  static inline vb::Ref<UIMenu> instance;

  vb::Ref<vb::Text> playerName;
  vb::Ref<vb::GameObject> privacy, profile, avatar, menuPanel, exit, setting, characterPanel;
  vb::Ref<vb::Button> privacyBtn, profileBtn, avatarBtn, settingBtn, settingCloseBtn, exitBtn, exitYes, exitNo,
      playBtn, characterBack;
  vb::Ref<vb::Image> playerAvatar;
  std::vector<std::shared_ptr<vb::Sprite>> avatarSprites;
  vb::Ref<vb::GameObject> fakeLaoding;
  vb::Ref<vb::GameObject> characterStand;
  vb::Ref<vb::Canvas> playerCanvas;
  vb::Ref<vb::Camera> mainCam;
  vb::Ref<vb::GameObject> playerAdText, privacyAdText, profileAdText, avatarAdText, settingAdText,
      characterBackAdText, characterAdText;

  // The picture of avatar `id`; an unknown number shows avatar 0.
  void CurrentAvatar(int id);
  // Hides the character screen and loads the gameplay scene after five seconds of fake loading.
  void LoadScene();

  // The main menu again, without the stand.
  void BackToMenu();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Open(vb::GameObject* screen, const char* mrec);
  void HideStand();
  bool standHook_ = false;
  vb::Routine PlayRoutine();
  vb::Routine LoadSceneRoutine();
  vb::Coroutine play_, load_;
};

// Shows or hides an object that may be missing.
void SetShown(const vb::Ref<vb::GameObject>& go, bool on);

// A first-run step between two screens: stores `nextStep` first (so a run
// killed during the loading resumes at the next screen), then shows the fake
// loading screen with the "Loading_mrec" medium rectangle; the caller waits
// its five seconds of real time and calls EndFirstRunLoading.
void BeginFirstRunLoading(int nextStep);
void EndFirstRunLoading();
// The menu of the loaded scene, when there is one, and no medium rectangle.
void ReturnToMenu();
