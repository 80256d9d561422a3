// BillboardText_YAxisOnly.h: turns a label about the vertical axis so it
// faces the main camera; height differences are ignored.
//
//   labelCanvas->AddComponent<BillboardText_YAxisOnly>();   // takes Camera::main() on its first frame
//
// Right above or below the camera (horizontal distance under about 0.032)
// the label keeps its last rotation instead of spinning.
#pragma once

#include "platform/engine/object.h"
#include "platform/render/render.h"

class BillboardText_YAxisOnly : public vb::MonoBehaviour {
 public:
  void Start() override;
  void LateUpdate() override;

 private:
  vb::Ref<vb::Camera> mainCam;
};
