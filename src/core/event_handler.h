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

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

  // Inlined, so that the handler a caller builds goes into the list without
  // a trip through the stack.
  [[gnu::always_inline]] void Add(const Handler<Args...>& handler) {
    BeforeChange();
    if (handler._object) Bind(*handler._object);
    _items.push_back(handler);
    Index(_items.size() - 1);
  }
  //   InputManager::OnPointerMove.Add<&SharkMovementController::Turn>(this);
  template <auto Method>
  requires MemberTaking<Method, Args...>
  void Add(ClassOf<Method>* receiver) { Add(Handler<Args...>::template Of<Method>(receiver)); }
  template <auto Method>
  requires MemberTaking<Method, Args...>
  bool Remove(ClassOf<Method>* receiver) { return RemoveLast(Handler<Args...>::template Of<Method>(receiver)); }

  // Removes the newest handler equal to `handler`; false when there is none.
  // The handler is found through its receiver's handlers alone (see
  // _byReceiver). The newest handler of the list is simply dropped; any other
  // is made inert where it stands and the list is closed up at the next raise,
  // so that taking out an old handler neither searches nor shifts the rest.
  // Lists that change many times between raises close up once seven eighths
  // of them are inert: a raise never walks the inert ones, so the room they
  // take matters less than closing up seldom.
  bool RemoveLast(const Handler<Args...>& handler) {
    if (!handler._receiver) return false;  // inert handlers have none, and no other is without
    const int32_t place = Unlink(handler);
    if (place < 0) return false;
    BeforeChange();
    if (handler._object) Unbind(*handler._object);
    if (static_cast<size_t>(place) + 1 == _items.size() && _raising == 0) {
      _items.pop_back();
      _olderSame.pop_back();
      return true;
    }
    _items[static_cast<size_t>(place)].MakeInert();
    if (++_inert * 8 > _items.size() * 7 && _raising == 0) DropInert();
    return true;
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
      Unlink(h);
      h.MakeInert();
      ++_inert;
    }
    for (auto& old : _retired)
      for (Handler<Args...>& h : old)
        if (h._object == &object) h.MakeInert();
  }

  // Out of line: the raise that checks for it stays small enough to inline.
  // The index follows the handlers to their new places: no inert handler is
  // in it, so every place it names has one.
  [[gnu::noinline, gnu::cold]] void DropInert() {
    BeforeChange();
    _newPlace.resize(_items.size());
    size_t kept = 0;
    for (size_t i = 0; i < _items.size(); ++i) {
      if (_items[i].inert()) continue;
      _newPlace[i] = static_cast<int32_t>(kept);
      if (kept != i) MoveHandler(_items[kept], _items[i]);
      _olderSame[kept] = _olderSame[i];
      ++kept;
    }
    _items.resize(kept);
    _olderSame.resize(kept);
    for (int32_t& older : _olderSame)
      if (older >= 0) older = _newPlace[static_cast<size_t>(older)];
    for (Bucket& bucket : _byReceiver)
      if (bucket.newest >= 0) bucket.newest = _newPlace[static_cast<size_t>(bucket.newest)];
    _inert = 0;
  }

  // Word by word: compilers make a plain assignment (the member pointer's
  // bytes) a string move, whose start-up costs more than the rest of the loop.
  // The words are as wide as the handler allows: 8 bytes here, 4 in the page,
  // whose pointers are 4 bytes.
  static void MoveHandler(Handler<Args...>& to, const Handler<Args...>& from) {
    using Word = std::conditional_t<sizeof(Handler<Args...>) % 8 == 0, uint64_t, uint32_t>;
    static_assert(std::is_trivially_copyable_v<Handler<Args...>> && sizeof(Handler<Args...>) % sizeof(Word) == 0);
    auto* out = reinterpret_cast<unsigned char*>(&to);
    const auto* in = reinterpret_cast<const unsigned char*>(&from);
    for (size_t k = 0; k < sizeof(Handler<Args...>); k += sizeof(Word)) {
      Word word;
      std::memcpy(&word, in + k, sizeof(Word));
      std::memcpy(out + k, &word, sizeof(Word));
    }
  }

  // The receivers' handlers, found without a search of the list: a table
  // (open addressing, linear probing) from each receiver to the place of its
  // newest handler, and from each place to the next older handler of the
  // same receiver. Inert handlers are never in it. A receiver stays in the
  // table after its last handler goes, until the table is next built.
  struct Bucket {
    const void* receiver = nullptr;  // none: the bucket is free
    int32_t newest = -1;             // -1: the receiver has no handler now
  };

  size_t BucketOf(const void* receiver) const {
    const auto bits = reinterpret_cast<uintptr_t>(receiver);
    return static_cast<size_t>((bits >> 4) * 0x9E3779B97F4A7C15ull >> 32) & (_byReceiver.size() - 1);
  }

  Bucket* Find(const void* receiver) {
    if (_byReceiver.empty()) return nullptr;
    for (size_t b = BucketOf(receiver);; b = (b + 1) & (_byReceiver.size() - 1)) {
      Bucket& bucket = _byReceiver[b];
      if (bucket.receiver == receiver) return &bucket;
      if (!bucket.receiver) return nullptr;
    }
  }

  // Takes the newest handler equal to `handler` out of the index; its place,
  // or -1 when there is none.
  int32_t Unlink(const Handler<Args...>& handler) {
    Bucket* bucket = Find(handler._receiver);
    if (!bucket) return -1;
    int32_t newer = -1;
    for (int32_t i = bucket->newest; i >= 0; newer = i, i = _olderSame[static_cast<size_t>(i)]) {
      if (!(_items[static_cast<size_t>(i)] == handler)) continue;
      (newer < 0 ? bucket->newest : _olderSame[static_cast<size_t>(newer)]) = _olderSame[static_cast<size_t>(i)];
      return i;
    }
    return -1;
  }

  // Files the handler just added at the end as its receiver's newest.
  void Index(size_t place) {
    _olderSame.push_back(-1);
    // The table is kept at most half full.
    if ((_receivers + 1) * 2 > _byReceiver.size()) {
      Reindex();
      return;
    }
    Link(place);
  }

  void Link(size_t place) {
    const void* receiver = _items[place]._receiver;
    if (!receiver) return;
    size_t b = BucketOf(receiver);
    while (_byReceiver[b].receiver && _byReceiver[b].receiver != receiver) b = (b + 1) & (_byReceiver.size() - 1);
    Bucket& bucket = _byReceiver[b];
    if (!bucket.receiver) ++_receivers;
    bucket.receiver = receiver;
    _olderSame[place] = bucket.newest;
    bucket.newest = static_cast<int32_t>(place);
  }

  // Builds the index afresh for the handlers there are, with room for as
  // many receivers again before the next build.
  void Reindex() {
    size_t buckets = 16;
    while (buckets < _items.size() * 4) buckets *= 2;
    _byReceiver.assign(buckets, Bucket{});
    _receivers = 0;
    for (size_t place = 0; place < _items.size(); ++place) {
      _olderSame[place] = -1;
      if (!_items[place].inert()) Link(place);
    }
  }

  std::vector<Handler<Args...>> _items;
  std::vector<std::vector<Handler<Args...>>> _retired;
  size_t _inert = 0;  // handlers in _items whose receiver was destroyed
  int _raising = 0;
  bool _walked = false;  // the current storage is being walked by a raise
  std::vector<Bucket> _byReceiver;  // a power of two long, or empty
  std::vector<int32_t> _olderSame;  // per place in _items; -1 past the oldest
  std::vector<int32_t> _newPlace;   // DropInert's work space, kept for its room
  size_t _receivers = 0;            // receivers in _byReceiver
};

}  // namespace game
