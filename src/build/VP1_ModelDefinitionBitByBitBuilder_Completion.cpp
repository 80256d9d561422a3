// The completion marker and the shape camera's framing, reveal and orbit.
#include <algorithm>

#include "build/VP1_ModelDefinitionBitByBitBuilder.h"

using namespace vb;

// Once a build is done, puts a marker above the highest queued voxel and points the shape camera
// at the middle of the finished shape. The voxel queue and buildOriginCenter are the only source
// for both, so they must still be in place when the marker is spawned. The camera part follows the
// marker part in one call: with markers off or an empty queue, neither happens. The reveal and
// orbit then run as coroutines that write to the same OrbitalFollow, one to its offset and the
// other to its horizontal axis.
void VP1_ModelDefinitionBitByBitBuilder::SpawnCompletionMarker() {
  if (!spawnMarkerOnComplete || !queue || queue->empty()) return;
  const StepBit* top = nullptr;
  float topY = 0;
  for (const StepBit& s : *queue) {
    float y = static_cast<float>((buildOriginCenter + s.localOffset).y);
    // The strict comparison keeps the first queued voxel when several share the top height.
    if (!top || y > topY) {
      top = &s;
      topY = y;
    }
  }
  Vector3 S = SnapToVoxelCenter(buildOriginCenter + top->localOffset);
  GameObject* marker;
  if (spawnCubeMarker) {
    marker = CreatePrimitive(PrimitiveType::Cube);
    if (auto* col = marker->GetComponent<BoxCollider>()) Object::Destroy(col);
  } else {
    marker = GameObject::Create();
  }
  marker->set_name(markerName);
  activeMarker = marker->transform();
  marker->transform()->set_position({S.x + markerOffset.x, S.y + 1 + markerOffset.y, S.z + markerOffset.z});
  marker->transform()->set_localScale(markerScale);
  if (markerParent) marker->transform()->SetParent(markerParent.get(), true);

  if (!ShapeCam) return;
  // An orbit left from an earlier build must stop first, or both loops would add to the axis and
  // double the speed.
  if (camOrbitRoutine) StopCoroutine(camOrbitRoutine);
  Vector3 min, max;
  TryGetBuiltBounds(min, max);
  Transform* target = GetOrCreateShapeCamTarget((min + max) * 0.5f);
  ShapeCam->gameObject()->SetActive(true);
  float distance = ComputeSuggestedDistance(min, max);
  SetupShapeCam(target, distance, startFromTopDown);
  if (startFromTopDown) StartCoroutine(Co_RevealTopToAngled(distance, revealDuration));
  if (orbitAfterComplete) camOrbitRoutine = StartCoroutine(Co_OrbitForever());
}

// Measures voxel centres, not outer faces, so a row of five voxels gives a span of 4. With no
// queue it returns false and leaves min above max.
bool VP1_ModelDefinitionBitByBitBuilder::TryGetBuiltBounds(Vector3& min, Vector3& max) const {
  min = {kFloatMax, kFloatMax, kFloatMax};
  max = {-kFloatMax, -kFloatMax, -kFloatMax};
  if (!queue || queue->empty()) return false;
  for (const StepBit& s : *queue) {
    Vector3 p = SnapToVoxelCenter(buildOriginCenter + s.localOffset);
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
  }
  return true;
}

float VP1_ModelDefinitionBitByBitBuilder::ComputeSuggestedDistance(Vector3 min, Vector3 max) const {
  float height = std::max(max.y - min.y, 1.0f);
  float width = std::max(max.x - min.x, max.z - min.z);
  // With padding 2, height 10 and width 6 this gives 2 + 8 + 6.6 = 16.6. Small shapes are held at
  // 8.
  float d = extraPadding + height * 0.8f + width * 0.5f * 2.2f;
  return d < 8 ? 8 : d;
}

Transform* VP1_ModelDefinitionBitByBitBuilder::GetOrCreateShapeCamTarget(Vector3 centre) {
  if (!shapeCamTarget) shapeCamTarget = GameObject::Create("ShapeCamTarget")->transform();
  shapeCamTarget->set_position(centre);
  return shapeCamTarget.get();
}

void VP1_ModelDefinitionBitByBitBuilder::SetupShapeCam(Transform* target, float distance, bool topDown) {
  if (!ShapeCam) return;
  ShapeCam->Follow = target;
  ShapeCam->LookAt = target;
  if (auto* orbit = ShapeCam->GetComponent<OrbitalFollow>()) {
    orbit->followOffset = topDown ? Vector3{0, distance, 0} : Vector3{0, 0.75f * distance, -distance};
    orbit->horizontalAxis.maxSpeed = 0;
  }
  if (auto* comp = ShapeCam->GetComponent<Composer>()) {
    comp->screenX = screenXOffset;
    comp->screenY = 0.5f;
  }
}

Routine VP1_ModelDefinitionBitByBitBuilder::Co_RevealTopToAngled(float distance, float duration) {
  OrbitalFollow* orbit = ShapeCam ? ShapeCam->GetComponent<OrbitalFollow>() : nullptr;
  if (!orbit) co_return;
  Ref<OrbitalFollow> ref = orbit;
  Vector3 from{0, distance, 0};
  Vector3 to{0, 0.75f * distance, -distance};
  float t = 0;
  do {
    // The lower limit on duration avoids a division by zero.
    t += Time::deltaTime() / std::max(duration, 0.01f);
    float s = std::clamp(t, 0.0f, 1.0f);
    // Smoothstep easing: a quarter of the way through, s is about 0.16, so the move starts and
    // ends gently.
    s = 3 * s * s - 2 * s * s * s;
    ref->followOffset = from + (to - from) * s;
    co_await NextFrame();
    if (!ref) co_return;
  } while (t < 1);
  ref->followOffset = to;
}

Routine VP1_ModelDefinitionBitByBitBuilder::Co_OrbitForever() {
  OrbitalFollow* orbit = ShapeCam ? ShapeCam->GetComponent<OrbitalFollow>() : nullptr;
  if (!orbit) co_return;
  Ref<OrbitalFollow> ref = orbit;
  for (;;) {
    ref->horizontalAxis.value += orbitSpeed * Time::deltaTime();
    co_await NextFrame();
    if (!ref) co_return;
  }
}

void VP1_ModelDefinitionBitByBitBuilder::Back() {
  HandleCamZoom(false);
  if (ShapeCam) ShapeCam->gameObject()->SetActive(false);
}
