// GenericSingletonClass.h: a base for components that exist once per
// process. The first one made keeps itself across scene loads; a later
// duplicate destroys its own object.
//
//   class AnalyticsManager : public GenericSingletonClass<AnalyticsManager> { ... };
//   AnalyticsManager* m = AnalyticsManager::Instance();   // found or made
//
// Instance() gives the stored one, else a live T found in the loaded scenes,
// else a new object named after T with a T on it. A derived class that
// overrides Awake calls GenericSingletonClass<T>::Awake() first.
#pragma once

#include <string>
#include <typeinfo>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"

template <class T>
class GenericSingletonClass : public vb::MonoBehaviour {
 public:
  static T* Instance() {
    if (stored_) return stored_.get();
    if (T* found = vb::FindObjectOfType<T>()) {
      stored_ = found;
      return found;
    }
    vb::GameObject* go = vb::GameObject::Create(TypeName());
    T* made = go->AddComponent<T>();
    stored_ = made;
    return made;
  }

  void Awake() override {
    vb::Object::DontDestroyOnLoad(gameObject());
    if (stored_ && stored_.get() != static_cast<T*>(this)) {
      vb::Object::Destroy(gameObject());
      return;
    }
    stored_ = static_cast<T*>(this);
  }

 protected:
  // The class's own name, without the compiler's decoration where it can tell.
  static std::string TypeName() {
    std::string n = typeid(T).name();
    size_t i = 0;
    while (i < n.size() && n[i] >= '0' && n[i] <= '9') ++i;
    return i > 0 && i < n.size() ? n.substr(i) : n;
  }

 private:
  static inline vb::Ref<T> stored_;
};
