// camera.h: the virtual-camera rig: shots that take over the real camera.
//
//   auto* vcam = go->AddComponent<vb::VirtualCamera>();   // live while its object is active
//   vcam->Follow = target;  vcam->LookAt = target;        // see camera_rig.h for the body and aim
//
// The brain on the main camera picks the live virtual camera of highest
// priority each frame, in the tween phase, and blends to it.
#pragma once

#include "platform/camera/camera_rig.h"
