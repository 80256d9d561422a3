/*
 * Moves a player-sized box through a voxel world and works out where its camera goes. Update turns
 * keys, mouse, stick and touch input into a velocity, and Move carries it out in small steps,
 * asking Collides before each one. Move also reports back through grounded and velocity.y, which
 * the next Update uses for jumping and falling. FollowCameraPose only reads the resulting position
 * and view angles, so call it after Update for the current frame's pose.
 */
#include "platform/voxel/character_controller.h"

#include <algorithm>
#include <cmath>

namespace vb {
namespace {
// The box is centred on the position in x and z and rises from it: the position is the feet.
// Collides uses these constants, not the BoxCollider, so resizing the collider doesn't change how
// the player moves.
constexpr float kHalfWidth = 0.3f;
constexpr float kHeight = 1.8f;
}  // namespace

void ThirdPersonController::Awake() {
  gameObject()->set_tag("Player");
  if (!GetComponent<BoxCollider>()) {
    auto* box = gameObject()->AddComponent<BoxCollider>();
    box->size = {kHalfWidth * 2, kHeight, kHalfWidth * 2};
    box->center = {0, kHeight / 2, 0};
  }
}

Quaternion ThirdPersonController::ViewRotation() const { return Quaternion::Euler(pitch, yaw, 0); }

bool ThirdPersonController::Collides(Vector3 feet) const {
  if (!env) return false;
  auto& w = const_cast<VoxelWorld&>(env->world);
  int x0 = static_cast<int>(std::floor(feet.x - kHalfWidth)), x1 = static_cast<int>(std::floor(feet.x + kHalfWidth - 1e-4f));
  int y0 = static_cast<int>(std::floor(feet.y)), y1 = static_cast<int>(std::floor(feet.y + kHeight - 1e-4f));
  int z0 = static_cast<int>(std::floor(feet.z - kHalfWidth)), z1 = static_cast<int>(std::floor(feet.z + kHalfWidth - 1e-4f));
  for (int y = y0; y <= y1; ++y)
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x)
        if (w.HasVoxel({x, y, z})) return true;
  return false;
}

void ThirdPersonController::Move(Vector3 delta) {
  Vector3 p = transform()->position();
  // Small steps so fast moves don't tunnel through a cell.
  int steps = std::max(1, static_cast<int>(std::ceil(delta.Magnitude() / 0.25f)));
  Vector3 d = delta / static_cast<float>(steps);
  // Only a blocked downward step sets this again.
  grounded = false;
  for (int i = 0; i < steps; ++i) {
    // Each axis is tried alone, so a wall that blocks one still lets the player slide along the
    // others.
    for (int axis = 0; axis < 3; ++axis) {
      Vector3 q = p;
      float& c = axis == 0 ? q.x : axis == 1 ? q.y : q.z;
      float dv = axis == 0 ? d.x : axis == 1 ? d.y : d.z;
      if (dv == 0) continue;
      c += dv;
      if (!Collides(q)) {
        p = q;
        continue;
      }
      // Walking into a one-cell step climbs it.
      if (axis != 1 && grounded && !isFlying) {
        Vector3 up = q;
        // The feet go just above the next cell boundary: from 5.0 to 6.001, a rise of 1.001,
        // within the limit. Collides(up) also checks that there is headroom.
        up.y = std::floor(p.y + 1.0f) + 1e-3f;
        if (!Collides(up) && up.y - p.y <= 1.01f) {
          p = up;
          continue;
        }
      }
      if (axis == 1) {
        if (dv < 0) grounded = true;
        // Hitting a ceiling ends the rise at once; landing drops the built-up fall speed.
        velocity.y = 0;
      }
    }
  }
  transform()->set_position(p);
}

void ThirdPersonController::Update() {
  float dt = Time::deltaTime();
  if (dt <= 0) {
    lookInput = {};  // the world stands still; so does the view
    return;
  }
  // Built over: step up out of the voxels rather than stay stuck in them.
  if (Collides(transform()->position())) {
    Vector3 p = transform()->position();
    // Rises to the next cell boundary each time, 5.3 to 6 and then 7, for at most 256 tries.
    for (int i = 0; i < 256 && Collides(p); ++i) p.y = std::floor(p.y) + 1;
    transform()->set_position(p);
    velocity.y = 0;
  }
  Vector3 wish;
  bool run = alwaysRun;
  float tilt = 1;  // the stick's share of full speed
  if (inputEnabled) {
    if (mouseLook) {
      Vector3 md = Input::mouseDelta();
      yaw += md.x * mouseSensitivity;
      pitch = std::clamp(pitch - md.y * mouseSensitivity, -80.0f, 85.0f);
    }
    if (!(lookInput == Vector2{})) {
      // Dragging over the full screen height turns the view by touchLookDegrees at any resolution:
      // with 180 degrees and a height of 1080, 540 pixels turn it by 90.
      float perPixel = touchLookDegrees / static_cast<float>(std::max(1, Screen::height()));
      yaw += lookInput.x * perPixel;
      pitch = std::clamp(pitch - lookInput.y * perPixel, -80.0f, 85.0f);
    }
    float scroll = Input::mouseScrollDelta().y;
    if (scroll != 0) cameraDistance -= scroll;
    // Built from yaw alone, so looking up or down doesn't change walking speed or direction.
    Vector3 fwd = Quaternion::AngleAxis(yaw, Vector3::Up()) * Vector3::Forward();
    Vector3 right = Quaternion::AngleAxis(yaw, Vector3::Up()) * Vector3::Right();
    if (Input::GetKey(KeyCode::W)) wish += fwd;
    if (Input::GetKey(KeyCode::S)) wish -= fwd;
    if (Input::GetKey(KeyCode::D)) wish += right;
    if (Input::GetKey(KeyCode::A)) wish -= right;
    // The stick counts only when the keys add up to no direction.
    if (wish.SqrMagnitude() == 0 && moveInput.SqrMagnitude() > 0) {
      tilt = std::min(1.0f, moveInput.Magnitude());
      wish = fwd * moveInput.y + right * moveInput.x;
    }
    run = run || Input::GetKey(KeyCode::LeftShift);
    if (Input::GetKeyDown(KeyCode::F)) isFlying = !isFlying;
  }
  cameraDistance = std::clamp(cameraDistance, minDistance, maxDistance);
  // Cleared even while input is disabled, so old drags don't pile up and swing the view later.
  lookInput = {};
  // Running needs a tilt of at least kRunTilt and then uses the full runSpeed; below that, walking
  // scales with the tilt. Keys leave the tilt at 1.
  float speed = isFlying ? flySpeed * tilt : (run && tilt >= kRunTilt ? runSpeed : walkSpeed * tilt);
  // Normalized so that two keys together are no faster than one; the stick's strength is already
  // in speed.
  Vector3 horizontal = wish.SqrMagnitude() > 0 ? wish.Normalized() * speed : Vector3{};
  velocity.x = horizontal.x;
  velocity.z = horizontal.z;
  if (isFlying) {
    velocity.y = inputEnabled ? flySpeed * std::clamp(riseInput, -1.0f, 1.0f) : 0;
    // Keys override riseInput, and LeftControl wins over Space when both are held.
    if (inputEnabled && Input::GetKey(KeyCode::Space)) velocity.y = flySpeed;
    if (inputEnabled && Input::GetKey(KeyCode::LeftControl)) velocity.y = -flySpeed;
  } else {
    if (inputEnabled && grounded && Input::GetKeyDown(KeyCode::Space)) velocity.y = jumpSpeed;
    velocity.y = std::max(velocity.y - gravity * dt, -50.0f);
  }
  Move(velocity * dt);
  // The body turns to the view's yaw, not to the walking direction, and only while moving, so the
  // camera can circle a standing player.
  if (wish.SqrMagnitude() > 0) transform()->set_rotation(Quaternion::AngleAxis(yaw, Vector3::Up()));
}

void ThirdPersonController::FollowCameraPose(Vector3& position, Quaternion& rotation) {
  rotation = ViewRotation();
  Vector3 eye = transform()->position() + Vector3{0, eyeHeight, 0};
  if (fpsMode) {
    position = eye;
    return;
  }
  Vector3 back = rotation * Vector3{0, 0, -1};
  float d = std::clamp(cameraDistance, minDistance, maxDistance);
  // Pull in front of voxels between the eye and the camera.
  if (env) {
    RaycastHit hit = env->world.Raycast(Vector3d(eye), back, d, 0.5f);
    // A voxel hit at 3 puts the camera at 2.8. This may go below minDistance, and as only the
    // local d changes, the chosen cameraDistance returns once the way is clear.
    if (hit.hit) d = std::max(0.3f, static_cast<float>(hit.distance) - 0.2f);
  }
  position = eye + back * d;
}

}  // namespace vb
