/*
 * Implements the object model's behaviour on top of the current Engine. Transforms store only
 * local values and compute world values by recursing through their parents, so moving a parent
 * moves its subtree with no update step. Changes of activity, enabling and attachment are made
 * here first and then reported to the engine. Coroutines and delayed calls are handed to it as
 * well. Destroy and the activity setters tolerate having no engine, while creation, lookup,
 * coroutines and delayed calls need one.
 */
#include "platform/engine/object.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace vb {
namespace {
// One counter serves game objects and components alike; numbering starts at 1.
int g_nextInstanceId = 1;
}

Object::Object() : id_(g_nextInstanceId++) {}

void Object::Destroy(Object* obj) { Destroy(obj, 0); }

void Object::Destroy(Object* obj, float delay) {
  if (obj && Engine::Current()) Engine::Current()->Destroy(obj, delay);
}

void Object::DontDestroyOnLoad(Object* obj) {
  if (obj && Engine::Current()) Engine::Current()->DontDestroyOnLoad(obj);
}

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

// Returns a reference, so the empty result for an unattached component must be a static that
// outlives the call.
const std::string& Component::tag() const {
  static const std::string none;
  return gameObject_ ? gameObject_->tag() : none;
}

bool Component::CompareTag(const std::string& t) const { return gameObject_ && gameObject_->CompareTag(t); }

// --- Transform ---------------------------------------------------------------

Vector3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::set_position(Vector3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

Quaternion Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::set_rotation(Quaternion q) {
  // Solves parent * local = q for local. With the parent at 90 degrees about y and q the same,
  // local becomes the identity.
  localRotation_ = parent_ ? parent_->rotation().Inverse() * q : q;
}

// Multiplies scales axis by axis and ignores rotation, so it is only approximate when a turned
// child sits under an unevenly scaled parent.
Vector3 Transform::lossyScale() const {
  return parent_ ? Scale(parent_->lossyScale(), localScale_) : localScale_;
}

// Scale, then rotate, then move, then the same in each parent. With scale 2, 90 degrees about y
// and position (10, 0, 0), local (0, 0, 1) becomes (0, 0, 2), (2, 0, 0), then (12, 0, 0).
Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 p = localRotation_ * Scale(localScale_, local) + localPosition_;
  return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse order, so the outermost parent goes first. An axis scaled to
// zero cannot be recovered and returns 0.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  p = localRotation_.Inverse() * (p - localPosition_);
  auto inv = [](float s) { return std::fabs(s) > 1e-12f ? 1.0f / s : 0.0f; };
  return {p.x * inv(localScale_.x), p.y * inv(localScale_.y), p.z * inv(localScale_.z)};
}

void Transform::LookAt(Vector3 worldTarget, Vector3 up) {
  Vector3 d = worldTarget - position();
  // A target at this position gives no direction, so the rotation is kept.
  if (d.SqrMagnitude() < 1e-12f) return;
  set_rotation(Quaternion::LookRotation(d, up));
}

// Multiplying on the right turns about the transform's own axes, not its parent's.
void Transform::Rotate(Vector3 e) { localRotation_ = localRotation_ * Quaternion::Euler(e); }

// Reorders the parent's child list, so child indices shift; do not call it while iterating
// children(). A root is left alone.
void Transform::SetAsLastSibling() {
  if (!parent_) return;
  auto& c = parent_->children_;
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
  c.push_back(this);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // World values and activity must be read before the relinking, because they are computed through
  // parent_.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  bool wasActive = gameObject()->activeInHierarchy();
  if (parent_) {
    auto& c = parent_->children_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    set_position(wp);
    set_rotation(wr);
    if (parent_) {
      Vector3 ps = parent_->lossyScale();
      auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
      // Divides the old world scale by the new parent's: 2 under a parent of 4 gives 0.5. Where
      // the parent's scale is almost zero, the world value is kept undivided.
      localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    } else {
      localScale_ = ws;
    }
  }
  // A child follows its root into or out of the kept-across-loads set.
  if (parent_) gameObject()->scene_ = parent_->gameObject()->scene_;
  // Joining or leaving an inactive parent can change activity without SetActive, so the engine
  // gets the earlier state to compare.
  if (Engine::Current()) Engine::Current()->OnActiveChanged(gameObject(), wasActive);
}

// Searches direct children only, inactive ones included, and returns the first match.
Transform* Transform::Find(const std::string& childName) const {
  for (Transform* c : children_)
    if (c->gameObject()->name() == childName) return c;
  return nullptr;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// --- Behaviour ---------------------------------------------------------------

void Behaviour::set_enabled(bool on) {
  // Setting the same value again stops here, so OnEnableChanged runs only on a real change.
  if (enabled_ == on) return;
  enabled_ = on;
  OnEnableChanged(on);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

MonoBehaviour::~MonoBehaviour() {
  for (auto& r : routines_) r->Stop();
}

void MonoBehaviour::OnEnableChanged(bool on) {
  if (Engine::Current()) Engine::Current()->OnBehaviourEnabledChanged(this, on);
}

Coroutine MonoBehaviour::StartCoroutine(Routine routine) {
  auto s = Engine::Current()->StartRoutine(this, std::move(routine));
  // A routine that finished during the start call has nothing left to stop and is not kept.
  if (s && !s->done) routines_.push_back(s);
  return Coroutine(s);
}

void MonoBehaviour::StopCoroutine(const Coroutine& c) {
  // A handle to another behaviour's routine is ignored.
  if (auto s = c.State(); s && s->owner == this) s->Stop();
}

void MonoBehaviour::StopAllCoroutines() {
  // Walks a copy, so changes to routines_ during a Stop cannot invalidate the loop.
  auto copy = routines_;
  for (auto& r : copy) r->Stop();
  routines_.clear();
}

void MonoBehaviour::Invoke(const std::string& method, float delay, std::function<void()> fn) {
  // A rate of 0 marks a single call.
  InvokeRepeating(method, delay, 0, std::move(fn));
}

void MonoBehaviour::InvokeRepeating(const std::string& method, float delay, float rate,
                                    std::function<void()> fn) {
  Engine* e = Engine::Current();
  // A negative delay counts as 0. At time 12.5 in frame 300, a delay of 2 is due at 14.5; the
  // frame number holds even a delay of 0 back to frame 301.
  e->AddDelayedCall({this, weak_from_this(), method, e->time() + (delay > 0 ? delay : 0),
                     e->frameCount() + 1, rate, std::move(fn)});
}

void MonoBehaviour::CancelInvoke(const std::string& method) {
  // Passing a name selects matching calls; the overload below passes null for all of this
  // behaviour's calls.
  Engine::Current()->CancelDelayedCalls(this, &method);
}

void MonoBehaviour::CancelInvoke() { Engine::Current()->CancelDelayedCalls(this, nullptr); }

bool MonoBehaviour::IsInvoking(const std::string& method) const {
  return Engine::Current()->HasDelayedCall(this, &method);
}

bool MonoBehaviour::IsInvoking() const { return Engine::Current()->HasDelayedCall(this, nullptr); }

// --- GameObject --------------------------------------------------------------

GameObject* GameObject::Create(const std::string& name) { return Engine::Current()->NewGameObject(name); }

GameObject* GameObject::Find(const std::string& name) { return Engine::Current()->FindByName(name); }

GameObject* GameObject::FindWithTag(const std::string& tag) { return Engine::Current()->FindWithTag(tag); }

bool GameObject::activeInHierarchy() const {
  for (const GameObject* g = this; g; g = g->parentObject())
    if (!g->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  // Read before the flag changes. Under an inactive parent it is false before and after, so
  // effective activity does not change.
  bool was = activeInHierarchy();
  activeSelf_ = on;
  if (Engine::Current()) Engine::Current()->OnActiveChanged(this, was);
}

// Asks the root, so a whole tree shares one answer whatever its children store.
int GameObject::scene() const { return transform_->root()->gameObject()->scene_; }

GameObject* GameObject::parentObject() const {
  return transform_ && transform_->parent() ? transform_->parent()->gameObject() : nullptr;
}

void GameObject::Attach(std::shared_ptr<Component> c) {
  // The owner is set and the component stored before the engine is told, so code run by that call
  // can already use gameObject() and GetComponent.
  c->gameObject_ = this;
  components_.push_back(c);
  if (Engine::Current()) Engine::Current()->OnComponentAttached(this, c.get());
}

}  // namespace vb
