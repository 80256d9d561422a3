/*
 * Computes a box collider's world bounds from its scaled size around its transformed centre.
 */
#include "platform/engine/collider.h"

namespace vb {

void BoxCollider::Bounds(Vector3& min, Vector3& max) const {
  Vector3 s = transform()->lossyScale();
  Vector3 c = transform()->TransformPoint(center);
  // A negative scale mustn't swap min and max: size 2 at scale -3 gives half 3.
  Vector3 half{std::fabs(size.x * s.x) / 2, std::fabs(size.y * s.y) / 2, std::fabs(size.z * s.z) / 2};
  min = c - half;
  max = c + half;
}

}  // namespace vb
