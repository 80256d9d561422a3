// object.h: game objects, components, transforms and behaviours.
//
//   GameObject* go = GameObject::Create("Player");        // in the active scene
//   auto* mover = go->AddComponent<Mover>();              // Awake, OnEnable now
//   go->transform()->SetParent(other->transform());       // keeps world position
//   vb::Ref<Mover> ref = mover;                           // weak handle
//   Object::Destroy(go);                                  // at the end of the frame
//   if (!ref) { /* destroyed */ }
//
// Objects are owned by the engine and components by their object; every
// long-lived reference is a Ref<T>, which tests false once its target is
// destroyed (never a dangling pointer). Raw pointers are for the moment.
//
// Lifecycle of a MonoBehaviour: Awake (when its object first is active),
// OnEnable, Start (once, before its first Update; a behaviour added during
// a frame starts in the next frame), Update, LateUpdate, OnDisable,
// OnDestroy; OnApplicationPause(bool), OnApplicationQuit, OnTriggerEnter and
// OnTriggerExit. Destroy is deferred to the end of the frame, where
// OnDisable runs before OnDestroy.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/routine.h"

namespace vb {

class Engine;
class GameObject;
class Transform;
class Collider;

class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;
  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  bool destroyed() const { return destroyed_; }
  bool destroyPending() const { return destroyPending_; }
  int GetInstanceID() const { return id_; }

  // Deferred: runs at the end of the frame (or of the scene load).
  static void Destroy(Object* obj);
  // Destroys after a delay in scaled game time.
  static void Destroy(Object* obj, float delay);
  // Roots (and their children) kept across scene loads.
  static void DontDestroyOnLoad(Object* obj);

 protected:
  Object();

 private:
  friend class Engine;
  friend class GameObject;
  std::string name_;
  int id_;
  bool destroyed_ = false;
  bool destroyPending_ = false;
};

// A weak handle: false once the target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) ctl_ = static_cast<Object*>(p)->weak_from_this();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const { return alive() ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return alive(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { *this = Ref(); }

 private:
  bool alive() const {
    return ptr_ && !ctl_.expired() && !static_cast<const Object*>(ptr_)->destroyed();
  }
  T* ptr_ = nullptr;
  std::weak_ptr<Object> ctl_;
};

class Component : public Object {
 public:
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& t) const;

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInParent(bool includeInactive = false) const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* gameObject_ = nullptr;
};

class Transform : public Component {
 public:
  Vector3 localPosition() const { return localPosition_; }
  void set_localPosition(Vector3 p) { localPosition_ = p; }
  Quaternion localRotation() const { return localRotation_; }
  void set_localRotation(Quaternion q) { localRotation_ = q; }
  Vector3 localScale() const { return localScale_; }
  void set_localScale(Vector3 s) { localScale_ = s; }
  Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void set_localEulerAngles(Vector3 e) { localRotation_ = Quaternion::Euler(e); }

  Vector3 position() const;
  void set_position(Vector3 p);
  Quaternion rotation() const;
  void set_rotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  void set_eulerAngles(Vector3 e) { set_rotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3::Forward(); }
  Vector3 right() const { return rotation() * Vector3::Right(); }
  Vector3 up() const { return rotation() * Vector3::Up(); }
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  void LookAt(Vector3 worldTarget, Vector3 up = Vector3::Up());
  void Rotate(Vector3 eulerDegrees);

  Transform* parent() const { return parent_; }
  // Keeps the world position, rotation and (approximately) scale by default.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  const std::vector<Transform*>& children() const { return children_; }
  Transform* Find(const std::string& childName) const;
  Transform* root();
  // Last among its siblings: drawn over them in UI.
  void SetAsLastSibling();

 private:
  friend class GameObject;
  friend class Engine;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::One();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  bool isActiveAndEnabled() const;

 protected:
  virtual void OnEnableChanged(bool) {}

 private:
  friend class Engine;
  bool enabled_ = true;
};

class MonoBehaviour : public Behaviour {
 public:
  ~MonoBehaviour() override;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool) {}
  virtual void OnApplicationQuit() {}
  virtual void OnTriggerEnter(Collider*) {}
  virtual void OnTriggerExit(Collider*) {}

  // Runs the routine up to its first wait now; the frame loop does the rest.
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(const Coroutine& c);
  void StopAllCoroutines();

  // Delayed calls by name in scaled game time; a delay of 0 runs next frame.
  void Invoke(const std::string& method, float delay, std::function<void()> fn);
  void InvokeRepeating(const std::string& method, float delay, float rate, std::function<void()> fn);
  void CancelInvoke(const std::string& method);
  void CancelInvoke();
  bool IsInvoking(const std::string& method) const;
  bool IsInvoking() const;

 private:
  friend class Engine;
  void OnEnableChanged(bool on) override;
  bool awoken_ = false;
  bool started_ = false;
  std::vector<std::shared_ptr<RoutineState>> routines_;
};

class GameObject : public Object {
 public:
  // A new object at the root of the active scene (or of the scene being built).
  static GameObject* Create(const std::string& name = "GameObject");
  // Finds an active object by name among the loaded scenes.
  static GameObject* Find(const std::string& name);
  static GameObject* FindWithTag(const std::string& tag);

  Transform* transform() const { return transform_; }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(const std::string& t) const { return tag_ == t; }
  int layer = 0;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool on);
  // Which scene (build index) the object belongs to; -1 = kept across loads.
  int scene() const;

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto c = std::make_shared<T>(std::forward<A>(args)...);
    T* raw = c.get();
    Attach(c);
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const GameObject* g = this; g; g = g->parentObject())
      if (includeInactive || g->activeInHierarchy())
        if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* ch : transform_->children())
      if (T* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
  GameObject* parentObject() const;
  int behaviourCount() const { return behaviourCount_; }

 private:
  friend class Engine;
  friend class Object;
  friend class Transform;
  GameObject() = default;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* ch : transform_->children())
      ch->gameObject()->CollectInChildren(out, includeInactive);
  }
  void Attach(std::shared_ptr<Component> c);

  Transform* transform_ = nullptr;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  int scene_ = 0;
  int behaviourCount_ = 0;  // lifecycle walks skip objects without behaviours
  std::vector<std::shared_ptr<Component>> components_;
};

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInParent(bool i) const { return gameObject_->GetComponentInParent<T>(i); }
template <class T> T* Component::GetComponentInChildren(bool i) const { return gameObject_->GetComponentInChildren<T>(i); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool i) const {
  return gameObject_->GetComponentsInChildren<T>(i);
}

}  // namespace vb
