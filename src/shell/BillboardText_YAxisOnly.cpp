/*
 * Looks along the line from camera to label, not towards the camera, so the text is not mirrored;
 * the zero y keeps it upright.
 */
#include "shell/BillboardText_YAxisOnly.h"

void BillboardText_YAxisOnly::Start() { mainCam = vb::Camera::main(); }

void BillboardText_YAxisOnly::LateUpdate() {
  if (!mainCam) return;
  const vb::Vector3 cam = mainCam->transform()->position();
  const vb::Vector3 own = transform()->position();
  const float dx = cam.x - own.x, dz = cam.z - own.z;
  if (dx * dx + dz * dz > 0.001f) transform()->set_rotation(vb::Quaternion::LookRotation({-dx, 0, -dz}, vb::Vector3::Up()));
}
