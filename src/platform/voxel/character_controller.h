// character_controller.h: the third-person character controller.
//
//   auto* player = go->AddComponent<vb::ThirdPersonController>();
//   player->env = environment;      // collides with its voxels
//   player->cameraDistance = 6;     // the follow camera's distance (min/max clamp it)
//   player->isFlying = true;  player->alwaysRun = true;  player->SetFPSMode(true);
//
// Keys: W A S D walk (relative to the view), LeftShift runs, Space jumps (or
// rises while flying; LeftControl sinks), F toggles flight, the mouse turns
// the view while looking is on (the game switches it with the pointer
// capture), the wheel zooms. The object gets a box collider tagged "Player"
// (0.6 x 1.8 x 0.6, feet at the object's position).
//
// Touch: the default UI's stick writes moveInput (x right, y forward, length
// 0..1): the player walks at that fraction of the walking speed, flies at
// that fraction of the flying speed, and runs when running is on (alwaysRun
// or Shift) and the stick is at kRunTilt or more. The look drag adds its
// pixels to lookInput, which the next Update turns into yaw and pitch
// (touchLookDegrees per screen height) and clears. Keys win over the stick.
// While flying, riseInput (held rise and sink controls: 1 rises, -1 sinks)
// moves up or down at the flying speed, as Space and Left Ctrl do.
#pragma once

#include "platform/camera/camera_rig.h"
#include "platform/engine/engine.h"
#include "platform/voxel/voxel_environment.h"

namespace vb {

constexpr float kRunTilt = 0.9f;

class ThirdPersonController : public MonoBehaviour, public CameraPoseSource {
 public:
  Ref<VoxelEnvironment> env;
  float cameraDistance = 6;
  float minDistance = 2;
  float maxDistance = 20;
  bool alwaysRun = false;
  bool isFlying = false;
  bool fpsMode = false;
  bool inputEnabled = true;
  bool mouseLook = true;
  float walkSpeed = 4.5f;
  float runSpeed = 9;
  float flySpeed = 12;
  float jumpSpeed = 8;
  float gravity = 24;
  float mouseSensitivity = 0.15f;  // degrees per pixel
  float touchLookDegrees = 180;    // per screen height of drag
  Vector2 moveInput;               // the stick, this frame
  Vector2 lookInput;               // drag pixels not yet turned
  float riseInput = 0;             // while flying: 1 rises, -1 sinks
  float yaw = 0;     // degrees about +y; 0 looks along +z
  float pitch = 20;  // degrees, positive looks down
  float eyeHeight = 1.6f;
  Vector3 velocity;
  bool grounded = false;

  void Awake() override;
  void Update() override;
  void SetFPSMode(bool on) { fpsMode = on; }
  // Moves by delta, stopping at voxels axis by axis.
  void Move(Vector3 delta);
  bool Collides(Vector3 feet) const;
  void FollowCameraPose(Vector3& position, Quaternion& rotation) override;
  Quaternion ViewRotation() const;
};

}  // namespace vb
