#include "ads/ZorbAdmobManager.h"

void ZorbAdmobManager::ShowBanner() {
  if (bannerView) bannerView->Show();
}

void ZorbAdmobManager::HideBanner() {
  if (bannerView) bannerView->Hide();
}

void ZorbAdmobManager::DestroyBanner() {
  if (!bannerView) return;
  bannerView->Destroy();
  bannerView.reset();
}
