// AvatarSelection.h: the avatar screen: one button per avatar number, each
// locked one unlocked by a rewarded video, or all of them by two videos.
//
// Each avatar button's own image is its selection highlight, child 0 an
// image hidden on the selected button, child 1 the lock icon; unlockAll's
// child 0 is its "n/2" label. ok confirms: on a first run it stores step 2
// and shows the profile after five seconds (real time) of fake loading.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

class AvatarSelection : public vb::MonoBehaviour {
 public:
  vb::Ref<vb::Button> ok;
  vb::Ref<vb::Button> unlockAll;
  std::vector<vb::Ref<vb::Button>> avatarBtns;
  vb::Ref<vb::GameObject> panel;

  void UnlockAllAvatar();
  void SelectAvatar(int id);
  // What an earned "Avatars_Unlock" video does: it unlocks avatar `id` even
  // when it runs after the player chose another one or left the screen.
  std::function<void()> MakeAvatarReward(int id);

  void Awake() override;
  void Start() override;

 private:
  void Choose(int id);
  void RefreshLocks();
  void SetUnlockAllLabel();
  vb::Routine Confirm();
  vb::Coroutine running_;
};
