/*
 * Keeps a process-wide list of enabled virtual cameras and moves the real camera to the pose of
 * the winning one. Enabling and disabling edit the list; the brain's per-frame system scans it,
 * asks the winner for a pose and writes that to its own transform. Poses are computed afresh from
 * the targets on each call, with no smoothing between frames.
 */
#include "platform/camera/camera_rig.h"

#include <algorithm>
#include <cmath>

namespace vb {
namespace {
int64_t g_activations = 0;
std::vector<VirtualCamera*>& LiveList() {
  static std::vector<VirtualCamera*> live;
  return live;
}
constexpr float kDeg = 3.14159265f / 180.0f;
}  // namespace

void VirtualCamera::OnEnable() {
  // A camera that is enabled again gets a new, higher number, so it wins ties over equals that
  // were on before it.
  activatedOrder_ = ++g_activations;
  LiveList().push_back(this);
}

void VirtualCamera::OnDisable() {
  auto& l = LiveList();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

const std::vector<VirtualCamera*>& VirtualCamera::Live() { return LiveList(); }

void VirtualCamera::ComputePose(Vector3& position, Quaternion& rotation) const {
  position = transform()->position();
  rotation = transform()->rotation();
  auto* orbit = GetComponent<OrbitalFollow>();
  if (Follow) {
    // The offset turns with the axis only, not with the target's own rotation. Without an orbit
    // the camera sits exactly on the target.
    Vector3 offset = orbit ? Quaternion::AngleAxis(orbit->horizontalAxis.value, Vector3::Up()) * orbit->followOffset
                           : Vector3{};
    position = Follow->position() + offset;
  }
  if (LookAt) {
    Vector3 dir = LookAt->position() - position;
    // A target at the camera's own position gives no direction, so the transform's rotation
    // stands.
    if (dir.SqrMagnitude() > 1e-8f) {
      // Straight down has no yaw of its own: keep the orbit's heading as up.
      Vector3 up = Vector3::Up();
      Vector3 flat{dir.x, 0, dir.z};
      if (flat.SqrMagnitude() < 1e-6f * dir.SqrMagnitude()) {
        float yaw = orbit ? orbit->horizontalAxis.value : 0;
        up = Quaternion::AngleAxis(yaw, Vector3::Up()) * Vector3::Forward();
      }
      rotation = Quaternion::LookRotation(dir, up);
      if (auto* comp = GetComponent<Composer>()) {
        // Turn the view so the target lands at the composer's screen point.
        float tanHalfV = std::tan(fieldOfView * kDeg / 2);
        Engine* e = Engine::Current();
        float aspect = e->screenHeight > 0 ? static_cast<float>(e->screenWidth) / e->screenHeight : 1.0f;
        // With screenX 0.35, a 60 degree view and aspect 16:9: -0.15 * 2 * 0.577 * 1.78 = -0.308,
        // so yaw is about -17 degrees. The view turns by the opposite, +17, which leaves the
        // target left of centre.
        float yaw = std::atan((comp->screenX - 0.5f) * 2 * tanHalfV * aspect);
        float pitch = std::atan((comp->screenY - 0.5f) * 2 * tanHalfV);
        rotation = rotation * Quaternion::AngleAxis(-yaw / kDeg, Vector3::Up()) *
                   Quaternion::AngleAxis(pitch / kDeg, Vector3::Right());
      }
    }
  }
}

void CameraBrain::Start() {
  // After every LateUpdate: targets have moved by then.
  system_ = Engine::Current()->AddSystem(FramePhase::Tweens, [this] { Apply(); });
}

void CameraBrain::OnDestroy() {
  // The system's lambda holds this brain's pointer, so it has to go before the brain does. Zero
  // means Start never registered one.
  if (system_) Engine::Current()->RemoveSystem(system_);
  system_ = 0;
}

VirtualCamera* CameraBrain::ActiveVirtualCamera() const {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : VirtualCamera::Live()) {
    if (!best || v->priority > best->priority ||
        (v->priority == best->priority && v->activatedOrder() > best->activatedOrder()))
      best = v;
  }
  return best;
}

void CameraBrain::Apply() {
  if (!isActiveAndEnabled()) return;
  Vector3 p = transform()->position();
  Quaternion r = transform()->rotation();
  if (VirtualCamera* v = ActiveVirtualCamera()) {
    v->ComputePose(p, r);
    if (auto* cam = GetComponent<Camera>()) cam->fieldOfView = v->fieldOfView;
  } else if (fallback && fallbackAlive) {
    fallback->FollowCameraPose(p, r);
  }
  // With neither a virtual camera nor a living fallback, this writes back the pose read above, and
  // the camera stays where it is.
  transform()->set_position(p);
  transform()->set_rotation(r);
}

}  // namespace vb
