// IOSRateMenuSupportManager.h: the rate flow's loading screen, shown while
// the store's review sheet is on its way after a high rating in the rate
// dialog. It stops the game while it is up: "Loading" for about 0.83 s of
// real time, then the thanks with an OK control that closes it.
//
//   auto* m = root->AddComponent<IOSRateMenuSupportManager>();
//   m->txt_Loading = loadingText;  m->txt_Ok = okText;   // okText's object holds the OK button
//   okButton->onClick.AddListener([m = vb::Ref(m)] { if (m) m->okButtonCLicked(); });
//
// The screen is the resource RateDialogResources::kLoadingScreen, made by the scenes.
#pragma once

#include "platform/engine/object.h"
#include "platform/ui/ui.h"

class IOSRateMenuSupportManager : public vb::MonoBehaviour {
 public:
  vb::Ref<vb::Text> txt_Loading;
  vb::Ref<vb::Text> txt_Ok;
  float timer = 1;

  void Start() override;
  void Update() override;
  void okButtonCLicked();

 private:
  bool closed_ = false;
};
