// event.h: static multicast events with comparable handlers.
//
//   static vb::Event<bool, Panels> HandlePanel;
//   HandlePanel += vb::Bind<&MainManager::HandlePanel>(this);  // member handler
//   HandlePanel += &FreeFunction;                              // free function
//   if (HandlePanel) HandlePanel(true, Panels::Gameplay);      // raise
//   HandlePanel -= vb::Bind<&MainManager::HandlePanel>(this);  // removes one
//
// Like C# delegates: a handler added twice runs twice; removal takes out the
// last occurrence added; raising runs a snapshot of the list in
// subscription order, so handlers may subscribe or unsubscribe while it runs;
// raising an empty event does nothing.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace vb {

template <class... Args>
class Delegate {
 public:
  using Fn = std::function<void(Args...)>;

  Delegate(void (*fn)(Args...)) : target_(nullptr), key_(reinterpret_cast<const void*>(fn)), fn_(fn) {}
  // A handler with an explicit identity: same (target, key) compares equal.
  Delegate(const void* target, const void* key, Fn fn) : target_(target), key_(key), fn_(std::move(fn)) {}

  void operator()(Args... args) const { fn_(args...); }
  bool operator==(const Delegate& o) const { return target_ == o.target_ && key_ == o.key_; }

 private:
  const void* target_;
  const void* key_;
  Fn fn_;
};

namespace detail {
template <auto M>
struct MethodTag {
  static constexpr char id = 0;
};
template <class M>
struct MethodTraits;
template <class C, class... A>
struct MethodTraits<void (C::*)(A...)> {
  using Class = C;
  using Delegate = vb::Delegate<A...>;
  template <auto M>
  static Delegate Make(C* obj) {
    return Delegate(obj, &MethodTag<M>::id, [obj](A... a) { (obj->*M)(a...); });
  }
};
}  // namespace detail

// A member-function handler; two binds of the same method on the same
// object compare equal, so `-=` finds what `+=` added.
template <auto M>
auto Bind(typename detail::MethodTraits<decltype(M)>::Class* obj) {
  return detail::MethodTraits<decltype(M)>::template Make<M>(obj);
}

template <class... Args>
class Event {
 public:
  using Handler = Delegate<Args...>;

  Event& operator+=(Handler h) {
    handlers_.push_back(std::move(h));
    return *this;
  }
  Event& operator-=(const Handler& h) {
    for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
      if (*it == h) {
        handlers_.erase(std::next(it).base());
        break;
      }
    }
    return *this;
  }
  explicit operator bool() const { return !handlers_.empty(); }
  size_t Count() const { return handlers_.size(); }
  void Clear() { handlers_.clear(); }

  void Invoke(Args... args) const {
    if (handlers_.empty()) return;
    auto snapshot = handlers_;
    for (const auto& h : snapshot) h(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace vb
