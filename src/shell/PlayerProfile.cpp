/*
 * Fills the profile fields from the stored settings, then on confirmation writes them back, runs
 * the first-run wait if it is due, and returns to the menu with the name label updated.
 */
#include "shell/PlayerProfile.h"

#include "ads/AdsManager.h"
#include "analytics/ZorbRemoteConfig.h"
#include "shell/GamePrefs.h"
#include "shell/StoredIndex.h"
#include "shell/UIMenu.h"

void PlayerProfile::Start() {
  // With no stored name each read draws a new one, so the name shown here lasts only once Confirm
  // stores the field's text.
  if (playerName) playerName->SetTextWithoutNotify(GamePrefs::PlayerName());
  if (playerAge) playerAge->SetTextWithoutNotify(GamePrefs::PlayerAge());
  if (gender) {
    int count = static_cast<int>(gender->options.size());
    gender->SetValueWithoutNotify(StoredIndex(GamePrefs::PLAYER_GENDER_KEY, GamePrefs::PlayerGender(), count));
    gender->RefreshShownValue();
  }
  if (ok)
    ok->onClick.AddListener([this] {
      // Only the first-run wait suspends Confirm; a second press during it is ignored.
      if (!running_.IsRunning()) running_ = StartCoroutine(Confirm());
    });
}

vb::Routine PlayerProfile::Confirm() {
  SetShown(panel, false);
  if (ZorbRemoteConfig::Inter_User_profile) AdsManager::ShowInterstitialAD("Inter_User_profile");
  // Stored before the step: an app killed during the loading that follows keeps the profile it was given.
  std::string name = playerName ? playerName->text() : GamePrefs::PlayerName();
  if (playerName) GamePrefs::PlayerName(name);
  if (playerAge) GamePrefs::PlayerAge(playerAge->text());
  if (gender) GamePrefs::PlayerGender(gender->value());
  if (GamePrefs::FirstTimeCheck() == 2) {
    BeginFirstRunLoading(3);
    // Real time, so a time scale of 0 cannot stall it.
    co_await vb::WaitForSecondsRealtime(5);
    EndFirstRunLoading();
  }
  ReturnToMenu();
  if (playerNameText) {
    playerNameText->supportRichText = false;
    playerNameText->text = name;
  }
}
