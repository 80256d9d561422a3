// collider.h: box colliders and trigger volumes.
//
//   auto* box = go->AddComponent<vb::BoxCollider>();
//   box->size = {2, 2, 2};  box->isTrigger = true;
//
// Each frame the engine tests every pair of enabled colliders on active
// objects of which at least one is a trigger, as axis-aligned boxes in world
// space (position and scale; rotation is ignored), and sends
// OnTriggerEnter / OnTriggerExit to the behaviours of both objects with the
// other collider; its tag tells who came in.
#pragma once

#include "platform/engine/object.h"

namespace vb {

class Collider : public Component {
 public:
  bool enabled = true;
  bool isTrigger = false;
  // World-space bounds.
  virtual void Bounds(Vector3& min, Vector3& max) const = 0;
};

class BoxCollider : public Collider {
 public:
  Vector3 center;
  Vector3 size = Vector3::One();
  void Bounds(Vector3& min, Vector3& max) const override;
};

}  // namespace vb
