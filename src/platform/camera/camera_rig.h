// camera_rig.h: virtual cameras and the brain that drives the real one.
//
//   auto* vcam = go->AddComponent<vb::VirtualCamera>();   // on while its object is active
//   vcam->Follow = target;  vcam->LookAt = target;  vcam->priority = 20;
//   auto* orbit = go->AddComponent<vb::OrbitalFollow>();  // optional
//   orbit->followOffset = {0, 10, -10};  orbit->horizontalAxis.value = 45;
//   auto* comp = go->AddComponent<vb::Composer>();        // optional
//   comp->screenX = 0.35f;
//   mainCamera->AddComponent<vb::CameraBrain>()->fallback = playerController;
//
// Each frame, after every LateUpdate that moved targets, the brain gives the
// engine camera the pose of the active, enabled virtual camera with the
// highest priority (the latest activated wins a tie); with none it takes
// the fallback's follow camera. An orbital follow sits at followOffset from
// its follow target, turned about +y by horizontalAxis.value degrees; a
// composer turns the view so the look-at target sits at (screenX, screenY).
#pragma once

#include "platform/engine/engine.h"
#include "platform/render/render.h"

namespace vb {

class VirtualCamera : public MonoBehaviour {
 public:
  int priority = 10;
  Ref<Transform> Follow;
  Ref<Transform> LookAt;
  float fieldOfView = 60;
  void OnEnable() override;
  void OnDisable() override;
  // The enabled ones on active objects, in the order they went live.
  static const std::vector<VirtualCamera*>& Live();
  // Where it would put the camera now.
  void ComputePose(Vector3& position, Quaternion& rotation) const;
  int64_t activatedOrder() const { return activatedOrder_; }

 private:
  int64_t activatedOrder_ = 0;
};

class OrbitalFollow : public Component {
 public:
  Vector3 followOffset{0, 5, -10};
  struct Axis {
    float value = 0;  // degrees
    float maxSpeed = 300;
  } horizontalAxis;
};

class Composer : public Component {
 public:
  float screenX = 0.5f;
  float screenY = 0.5f;
};

// Something that can place the camera when no virtual camera is live.
class CameraPoseSource {
 public:
  virtual ~CameraPoseSource() = default;
  virtual void FollowCameraPose(Vector3& position, Quaternion& rotation) = 0;
};

class CameraBrain : public MonoBehaviour {
 public:
  CameraPoseSource* fallback = nullptr;
  Ref<Object> fallbackAlive;  // the fallback's object; it is ignored once destroyed
  void Start() override;
  void OnDestroy() override;
  // The live virtual camera, or nullptr.
  VirtualCamera* ActiveVirtualCamera() const;
  // Sets the camera's pose now (the engine does it every frame).
  void Apply();

 private:
  int system_ = 0;
};

}  // namespace vb
