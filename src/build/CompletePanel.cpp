/*
 * Shows the MREC with the panel; going back requests the interstitial if configured, hides the
 * MREC, closes the panel, then calls the builder's Back() and restores the HUD controls.
 */
#include "build/CompletePanel.h"

#include "ads/AdsManager.h"
#include "analytics/ZorbRemoteConfig.h"
#include "build/PlaceModelManager.h"
#include "build/VP1_ModelDefinitionBitByBitBuilder.h"
#include "shell/MainManager.h"

void CompletePanel::Init() { AdsManager::ShowMRecAD("Complete_mrec"); }

void CompletePanel::Back() {
  if (ZorbRemoteConfig::Inter_House_Cmplt) AdsManager::ShowInterstitialAD("Inter_House_Cmplt");
  AdsManager::HideMRecAD();
  UIPanel::Back();
  if (MainManager::instance && MainManager::instance->modelPlacer) MainManager::instance->modelPlacer->Back();
  ShowHudBuildAndSave(true);
}
