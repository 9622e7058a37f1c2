#pragma once
// Handler and HandlerList: the callables the event bus and the input hub call.
//
// A handler is a receiver bound to one of its member operations. Two handlers
// made from the same receiver and operation compare equal, so a component can
// unsubscribe with a handler it builds again in OnDisable. A handler never owns
// its receiver: the receiver takes its handlers off before it goes (components
// do it in OnDisable, which the engine always sends before destruction). One
// that forgets is still never called once destroyed: a receiver that is an
// engine object tells the lists holding its handlers as it goes, and they make
// those handlers inert (dropped at the next raise).

#include <cstddef>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/object.h"

namespace game {

namespace detail {
// What a member operation pointer says about itself.
template <class M>
struct MemberTraits;
template <class C, class... A>
struct MemberTraits<void (C::*)(A...)> {
  using Class = C;
  template <class... Args>
  static constexpr bool kTakes = std::is_same_v<std::tuple<A...>, std::tuple<Args...>>;
};
}  // namespace detail

// The class that declares member operation `Method`.
template <auto Method>
using ClassOf = typename detail::MemberTraits<decltype(Method)>::Class;

// True when `Method` is a void member operation taking exactly `Args...`.
template <auto Method, class... Args>
concept MemberTaking = requires {
  typename ClassOf<Method>;
}
&&detail::MemberTraits<decltype(Method)>::template kTakes<Args...>;

template <class... Args>
class Handler {
 public:
  Handler() = default;

  // `receiver` may be of a class derived from the one that declares `Method`.
  //   Handler<int>::Of<&Upgrader::SetInteractable>(this)
  template <auto Method>
  requires MemberTaking<Method, Args...>
  static Handler Of(ClassOf<Method>* receiver) {
    using C = ClassOf<Method>;
    Handler h;
    h._receiver = receiver;
    if constexpr (std::is_base_of_v<engine::Object, C>) h._object = receiver;
    h._invoke = &CallRun<C, Method>;
    constexpr auto method = Method;
    static_assert(sizeof(method) <= sizeof(h._method), "member pointer too large for a handler");
    std::memcpy(h._method, &method, sizeof(method));
    return h;
  }

  void operator()(Args... args) const { _invoke(this, 1, args...); }

  // Calls handlers[0] and the handlers right after it that share its
  // operation, up to `count`; returns how many it called.
  static size_t CallRun(const Handler* handlers, size_t count, Args... args) {
    return handlers->_invoke(handlers, count, args...);
  }

  // Same receiver, same operation. The operation is compared by its member
  // pointer as well as by its call stub, so that two stubs a linker folded
  // into one still tell two operations apart.
  friend bool operator==(const Handler& a, const Handler& b) {
    return a._receiver == b._receiver && a._invoke == b._invoke &&
           std::memcmp(a._method, b._method, sizeof(a._method)) == 0;
  }

 private:
  template <class...>
  friend class HandlerList;
  using Invoke = size_t (*)(const Handler*, size_t, Args...);

  // What a handler of a destroyed receiver calls: nothing. It breaks a run of
  // one operation, so the live handlers around it cost no extra test.
  static size_t CallNothing(const Handler*, size_t, Args...) { return 1; }
  void MakeInert() {
    _receiver = nullptr;
    _object = nullptr;
    _invoke = &CallNothing;
  }
  bool inert() const { return _invoke == &CallNothing; }

  // The operation is known when the stub is made, so it is a direct call the
  // compiler can inline. Many components of one class usually listen to the
  // same event one after another (every shark to StartGame): the stub goes on
  // through that whole run, one indirect call for all of them.
  template <class C, auto Method>
  static size_t CallRun(const Handler* h, size_t count, Args... args) {
    // Compared with this stub, not with h[0]'s: a receiver destroyed during
    // its own call leaves h[0] inert, and so may be those after it.
    constexpr Invoke self = &CallRun<C, Method>;
    size_t i = 0;
    do {
      (static_cast<C*>(h[i]._receiver)->*Method)(args...);
      ++i;
    } while (i < count && h[i]._invoke == self);
    return i;
  }

  void* _receiver = nullptr;
  Invoke _invoke = nullptr;
  engine::Object* _object = nullptr;  // the receiver, when it is an engine object
  // Member pointers are two words on the ABIs we build for.
  alignas(void*) unsigned char _method[2 * sizeof(void*)] = {};
};

// An ordered list of handlers, oldest first, duplicates allowed.
//
// A raise calls the list as it was when the raise began: handlers added or
// removed meanwhile (by a handler, or by a nested raise) count from the next
// raise on. Raising copies nothing; only a change made while a raise is walking
// the list moves the walked storage aside and continues on a copy.
template <class... Args>
class HandlerList final : engine::BoundCallables {
 public:
  constexpr HandlerList() = default;
  ~HandlerList() override {
    for (const Handler<Args...>& h : _items)
      if (h._object) Unbind(*h._object);
  }

  void Add(const Handler<Args...>& handler) {
    BeforeChange();
    if (handler._object) Bind(*handler._object);
    _items.push_back(handler);
  }
  //   InputManager::OnPointerMove.Add<&SharkMovementController::Turn>(this);
  template <auto Method>
  requires MemberTaking<Method, Args...>
  void Add(ClassOf<Method>* receiver) { Add(Handler<Args...>::template Of<Method>(receiver)); }
  template <auto Method>
  requires MemberTaking<Method, Args...>
  bool Remove(ClassOf<Method>* receiver) { return RemoveLast(Handler<Args...>::template Of<Method>(receiver)); }

  // Removes the newest handler equal to `handler`; false when there is none.
  // Outside a raise the handler is made inert where it stands and the list is
  // closed up at the next raise (or once half of it is inert), so that taking
  // out an old handler shifts nothing.
  bool RemoveLast(const Handler<Args...>& handler) {
    for (size_t i = _items.size(); i-- > 0;) {
      if (!(_items[i] == handler)) continue;
      BeforeChange();
      if (handler._object) Unbind(*handler._object);
      _items[i].MakeInert();
      if (++_inert * 2 > _items.size() && _raising == 0) DropInert();
      return true;
    }
    return false;
  }

  void Invoke(Args... args) {
    if (_inert > 0 && _raising == 0) DropInert();
    if (_items.empty()) return;
    const Handler<Args...>* first = _items.data();
    const size_t count = _items.size();
    RaiseScope scope(*this);
    for (size_t i = 0; i < count;) i += Handler<Args...>::CallRun(first + i, count - i, args...);
  }

  // Live handlers: those of destroyed receivers do not count.
  bool empty() const { return size() == 0; }
  size_t size() const { return _items.size() - _inert; }

 private:
  // Keeps the storage that raises are walking alive until the outermost raise
  // ends, also when a handler throws.
  struct RaiseScope {
    // The depth is restored from the copy taken here rather than counted down,
    // which keeps a raise from waiting on the store of the raise before it.
    explicit RaiseScope(HandlerList& l) : list(l), depth(l._raising) {
      list._raising = depth + 1;
      list._walked = true;
    }
    ~RaiseScope() {
      list._raising = depth;
      if (depth == 0) {
        list._walked = false;
        if (!list._retired.empty()) list._retired.clear();
      }
    }
    RaiseScope(const RaiseScope&) = delete;
    RaiseScope& operator=(const RaiseScope&) = delete;
    HandlerList& list;
    const int depth;
  };

  void BeforeChange() {
    if (!_walked) return;
    // Moving a vector keeps its buffer where it is, so the walk under way
    // goes on over the old handlers while the change lands on a copy.
    std::vector<Handler<Args...>> copy(_items);
    _retired.push_back(std::move(_items));
    _items = std::move(copy);
    _walked = false;
  }

  void DropBoundTo(const engine::Object& object) override {
    // In place, also in storage a raise under way is walking: the walk then
    // passes over them without a copy.
    for (Handler<Args...>& h : _items) {
      if (h._object != &object) continue;
      h.MakeInert();
      ++_inert;
    }
    for (auto& old : _retired)
      for (Handler<Args...>& h : old)
        if (h._object == &object) h.MakeInert();
  }

  // Out of line: the raise that checks for it stays small enough to inline.
  [[gnu::noinline, gnu::cold]] void DropInert() {
    BeforeChange();
    std::erase_if(_items, [](const Handler<Args...>& h) { return h.inert(); });
    _inert = 0;
  }

  std::vector<Handler<Args...>> _items;
  std::vector<std::vector<Handler<Args...>>> _retired;
  size_t _inert = 0;  // handlers in _items whose receiver was destroyed
  int _raising = 0;
  bool _walked = false;  // the current storage is being walked by a raise
};

}  // namespace game
